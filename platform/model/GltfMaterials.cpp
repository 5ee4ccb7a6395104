// Images decoded once, and the materials that use them: glTF's metallic-roughness maps and
// occlusion converted to the channels the lit shader reads, and its sampler's wrap and filter.
#include <algorithm>
#include <cmath>

#include "platform/model/GltfBuilder.h"
#include "platform/model/GltfTextures.h"

namespace gltf {

// Decodes the model's images into decoded_, then builds materials whose slots ask TextureFor for
// textures made from them. decoded_ keeps the model's image order, so a texture's source indexes
// it directly, and Images has to run before Materials. TextureFor works on a copy of the pixels,
// remembers each result in made_ so that slots can share it, and lists it in out_.textures. An
// image that fails to decode stops the load with a message, while a slot whose texture or source
// index is out of range is left unset.
std::string Builder::Images() {
    decoded_.resize(m_.images.size());
    for (size_t i = 0; i < m_.images.size(); ++i) {
        const tg::Image& img = m_.images[i];
        // KeepImageBytes fills this only for data URIs; an image stored in a buffer view arrives
        // empty and is copied below once its range is checked.
        std::vector<unsigned char> bytes = img.image;
        if (bytes.empty() && img.bufferView >= 0 &&
            static_cast<size_t>(img.bufferView) < m_.bufferViews.size()) {
            const tg::BufferView& v = m_.bufferViews[static_cast<size_t>(img.bufferView)];
            // The offset is tested before the length, because the unsigned subtraction would wrap
            // round if the offset lay past the end. In a 100-byte buffer with offset 90, a length
            // of 10 passes and 11 is refused.
            if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size() ||
                v.byteOffset > m_.buffers[static_cast<size_t>(v.buffer)].data.size() ||
                v.byteLength > m_.buffers[static_cast<size_t>(v.buffer)].data.size() - v.byteOffset)
                return "image " + std::to_string(i) + " reaches past the end of its buffer";
            const auto& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
            bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(v.byteOffset),
                         data.begin() + static_cast<std::ptrdiff_t>(v.byteOffset + v.byteLength));
        }
        std::string error;
        if (!ImageCodec::Decode(bytes, decoded_[i], &error))
            return "image " + std::to_string(i) + " ('" + img.name + "'): " + error;
    }
    return {};
}

std::shared_ptr<Texture2D> Builder::TextureFor(int index, bool metalRough, float metallic,
                                               float roughness) {
    if (index < 0) return nullptr;
    if (static_cast<size_t>(index) >= m_.textures.size()) return nullptr;
    // Both factors are baked into a metal-rough texture, so they belong to the key: one map used
    // with roughness 1 and with 0.5 makes two textures. Plain uses have an empty string here and
    // share one per index.
    const auto key = std::make_pair(
        index,
        std::string(metalRough ? "mr" + std::to_string(metallic) + "/" + std::to_string(roughness)
                               : ""));
    if (auto it = made_.find(key); it != made_.end()) return it->second;
    const tg::Texture& t = m_.textures[static_cast<size_t>(index)];
    if (t.source < 0 || static_cast<size_t>(t.source) >= decoded_.size()) return nullptr;
    // A copy, since other textures and other factors may start from the same decoded image.
    ImageData image = decoded_[static_cast<size_t>(t.source)];
    if (metalRough) {
        for (size_t p = 0; p + 3 < image.rgba.size(); p += 4) {
            // glTF keeps roughness in green and metalness in blue; the result has metalness in red
            // and smoothness in alpha. With roughness factor 1, green 51 is roughness 0.2 and
            // alpha becomes 204; with metallic factor 0.5, blue 255 gives red 128. Both are read
            // first because green and blue are then cleared in place.
            const float rough = image.rgba[p + 1] / 255.0f * roughness,
                        metal = image.rgba[p + 2] / 255.0f * metallic;
            image.rgba[p] = static_cast<uint8_t>(std::lround(std::clamp(metal, 0.0f, 1.0f) * 255));
            image.rgba[p + 1] = image.rgba[p + 2] = 0;
            image.rgba[p + 3] =
                static_cast<uint8_t>(std::lround(std::clamp(1 - rough, 0.0f, 1.0f) * 255));
        }
    }
    auto tex = Texture2D::FromImage(std::move(image));
    tex->name = (m_.images[static_cast<size_t>(t.source)].name.empty()
                     ? std::string("texture") + std::to_string(index)
                     : m_.images[static_cast<size_t>(t.source)].name) +
                (metalRough ? "_MetallicGloss" : "");
    if (t.sampler >= 0 && static_cast<size_t>(t.sampler) < m_.samplers.size()) {
        const tg::Sampler& s = m_.samplers[static_cast<size_t>(t.sampler)];
        auto mode = [](int wrap) {
            return wrap == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE     ? TextureWrapMode::Clamp
                   : wrap == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? TextureWrapMode::Mirror
                                                                   : TextureWrapMode::Repeat;
        };
        tex->wrapMode = {mode(s.wrapS), mode(s.wrapT)};
        // Only the magnifying filter decides; an unset one gives bilinear.
        tex->filterMode = s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? FilterMode::Point
                                                                         : FilterMode::Bilinear;
    } else {
        tex->wrapMode = TextureWrapMode::Repeat;  // glTF's default sampler
    }
    tex->Apply();
    out_.textures.push_back(tex);
    made_[key] = tex;
    return tex;
}

// Appends one material per glTF material in file order, because primitives name their material by
// index and Meshes checks that index against out_.materials.
std::string Builder::Materials() {
    for (size_t i = 0; i < m_.materials.size(); ++i) {
        const tg::Material& g = m_.materials[i];
        const auto& pbr = g.pbrMetallicRoughness;
        auto mat = std::make_shared<Material>("Lit");
        mat->name = g.name.empty() ? "material" + std::to_string(i) : g.name;
        glm::vec4 base(1);
        // Channels the file leaves out stay at 1, opaque white.
        for (size_t c = 0; c < 4 && c < pbr.baseColorFactor.size(); ++c)
            base[static_cast<int>(c)] = static_cast<float>(pbr.baseColorFactor[c]);
        mat->SetColor("_Color", base);
        mat->SetColor("_BaseColor", base);
        const float metallic = static_cast<float>(pbr.metallicFactor),
                    roughness = static_cast<float>(pbr.roughnessFactor);
        mat->SetFloat("_Metallic", metallic);
        // Smoothness is the complement of roughness: a factor of 0.3 gives 0.7 under both names.
        mat->SetFloat("_Smoothness", 1 - roughness);
        mat->SetFloat("_Glossiness", 1 - roughness);
        // Each map's texture, and which uv set it reads (the shader has two).
        auto uvSet = [&](const char* property, int texCoord) {
            mat->SetFloat(property, texCoord == 1 ? 1.0f : 0.0f);
        };
        if (auto t = TextureFor(pbr.baseColorTexture.index, false)) {
            mat->SetTexture("_MainTex", t);
            uvSet("_MainTexUV", pbr.baseColorTexture.texCoord);
        }
        if (auto t = TextureFor(pbr.metallicRoughnessTexture.index, true, metallic, roughness)) {
            mat->SetTexture("_MetallicGlossMap", t);
            uvSet("_MetallicGlossUV", pbr.metallicRoughnessTexture.texCoord);
        }
        if (auto t = TextureFor(g.normalTexture.index, false)) {
            mat->SetTexture("_BumpMap", t);
            mat->SetFloat("_BumpScale", static_cast<float>(g.normalTexture.scale));
            uvSet("_BumpUV", g.normalTexture.texCoord);
        }
        // TextureFor lists only the textures it makes itself, so the converted one is added to
        // out_.textures here.
        if (auto t = OcclusionFromRed(TextureFor(g.occlusionTexture.index, false))) {
            out_.textures.push_back(t);
            mat->SetTexture("_AmbientOcclusionMap", t);
            mat->SetFloat("_OcclusionStrength", static_cast<float>(g.occlusionTexture.strength));
            uvSet("_OcclusionUV", g.occlusionTexture.texCoord);
        }
        if (auto t = TextureFor(g.emissiveTexture.index, false)) {
            mat->SetTexture("_EmissionMap", t);
            uvSet("_EmissionUV", g.emissiveTexture.texCoord);
        }
        glm::vec4 emission(0, 0, 0, 1);
        for (size_t c = 0; c < 3 && c < g.emissiveFactor.size(); ++c)
            emission[static_cast<int>(c)] = static_cast<float>(g.emissiveFactor[c]);
        // The strength scales the three colour channels and not alpha, so emission can go above 1:
        // a factor of 0.5 with strength 4 gives 2.
        if (auto ext = g.extensions.find("KHR_materials_emissive_strength");
            ext != g.extensions.end() && ext->second.Has("emissiveStrength")) {
            const float strength =
                static_cast<float>(ext->second.Get("emissiveStrength").GetNumberAsDouble());
            for (int c = 0; c < 3; ++c) emission[c] *= strength;
        }
        mat->SetColor("_EmissionColor", emission);
        mat->SetFloat("_Cull", g.doubleSided ? 0.0f : 2.0f);
        // Numbers in the material's extras are shader floats by name: how a pack marks
        // the materials that take part in an effect ("_Hologram", "_TerrainMask").
        if (g.extras.IsObject())
            for (const std::string& key : g.extras.Keys())
                if (const tg::Value& v = g.extras.Get(key); v.IsNumber())
                    mat->SetFloat(key, static_cast<float>(v.GetNumberAsDouble()));
        // This comes after the extras, so for BLEND and MASK the values set here win over extras
        // of the same name. Other modes leave the extras' values standing.
        if (g.alphaMode == "BLEND") {
            mat->SetFloat("_Surface", 1);
            mat->SetRenderQueue(3000);
        } else if (g.alphaMode == "MASK") {
            mat->SetFloat("_AlphaClip", 1);
            mat->SetFloat("_Cutoff", static_cast<float>(g.alphaCutoff));
            mat->SetRenderQueue(2450);
        }
        out_.materials.push_back(std::move(mat));
    }
    // Made even for a file without materials, and kept out of the list so that indexes there still
    // match the file's.
    out_.defaultMaterial = std::make_shared<Material>("Lit");
    out_.defaultMaterial->name = "Default";
    return {};
}

}  // namespace gltf
