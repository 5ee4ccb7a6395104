// Reading .glb files with tinygltf: its parser checks the container and the JSON; every
// accessor is bounds-checked here before it is read, and nothing outside the file is opened.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/engine/LoadBudget.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/model/DracoMeshes.h"
#include "platform/model/GlbExtensions.h"
#include "platform/model/GltfTextures.h"
#include "platform/model/ModelAsset.h"

namespace {

namespace tg = tinygltf;

constexpr size_t kMaxFloats = size_t{1} << 24;  // per accessor

// glTF -> engine axes: mirror X.
glm::vec3 Flip(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}
glm::quat Flip(glm::quat q) {
    return {q.w, q.x, -q.y, -q.z};
}
glm::mat4 Flip(const glm::mat4& m) {
    const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
    return mirror * m * mirror;
}

// Keeps encoded image bytes for the engine's own decoder. The parser hands over a buffer
// view's bytes unchecked, so those are left for the builder, which copies them only once it has
// checked that the view lies inside its buffer; only a data URI's decoded bytes are kept here.
bool KeepImageBytes(tg::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
bool Finite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "a .glb must be self-contained; it names the outside file '" + path + "'\n";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

int ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

float ReadComponent(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            int8_t v;
            std::memcpy(&v, p, 1);
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0f : *p;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
        default: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

class Reader {
public:
    Reader(const tg::Model& m, LoadBudget& budget) : m_(m), budget_(budget) {}

    // `width` floats per element; error text or empty.
    std::string Floats(int index, int width, std::vector<float>& out) const {
        const tg::Accessor* a = nullptr;
        const unsigned char* base = nullptr;
        size_t stride = 0;
        if (std::string e = Locate(index, a, base, stride); !e.empty()) return e;
        if (ComponentCount(a->type) != width)
            return "accessor " + std::to_string(index) + " holds " +
                   std::to_string(ComponentCount(a->type)) + " values per element, " +
                   std::to_string(width) + " expected";
        const size_t size = static_cast<size_t>(ComponentSize(a->componentType));
        if (std::string e =
                budget_.Take(LoadBudget::ModelValues, a->count * static_cast<size_t>(width));
            !e.empty())
            return "accessor " + std::to_string(index) + ": " + e;
        out.resize(a->count * static_cast<size_t>(width));
        if (!base) {  // no buffer view: zeros
            std::fill(out.begin(), out.end(), 0.0f);
        } else {
            for (size_t i = 0; i < a->count; ++i)
                for (int c = 0; c < width; ++c)
                    out[i * static_cast<size_t>(width) + static_cast<size_t>(c)] =
                        ReadComponent(base + i * stride + static_cast<size_t>(c) * size,
                                      a->componentType, a->normalized);
        }
        if (a->sparse.isSparse)
            if (std::string e = Sparse(index, *a, width, out); !e.empty()) return e;
        for (float v : out)
            if (!std::isfinite(v))
                return "accessor " + std::to_string(index) + " holds a value that is not finite";
        return {};
    }

    std::string Indices(int index, std::vector<uint32_t>& out) const {
        const tg::Accessor* a = nullptr;
        const unsigned char* base = nullptr;
        size_t stride = 0;
        if (std::string e = Locate(index, a, base, stride); !e.empty()) return e;
        if (a->sparse.isSparse)
            return "accessor " + std::to_string(index) +
                   " is a sparse list of indices, which is not supported";
        // Only unsigned types: a negative index would turn into a huge one.
        if (a->type != TINYGLTF_TYPE_SCALAR ||
            (a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
             a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
             a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) ||
            !base)
            return "accessor " + std::to_string(index) +
                   " is not a list of indices (unsigned byte, short or int)";
        if (std::string e = budget_.Take(LoadBudget::ModelValues, a->count); !e.empty())
            return "accessor " + std::to_string(index) + ": " + e;
        out.resize(a->count);
        for (size_t i = 0; i < a->count; ++i)
            out[i] =
                static_cast<uint32_t>(ReadComponent(base + i * stride, a->componentType, false));
        // Four-byte indices above 2^24 lose precision through float; read them exactly.
        if (a->componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            for (size_t i = 0; i < a->count; ++i) std::memcpy(&out[i], base + i * stride, 4);
        return {};
    }

    size_t Count(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_.accessors.size()
                   ? m_.accessors[static_cast<size_t>(index)].count
                   : 0;
    }
    int ComponentType(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_.accessors.size()
                   ? m_.accessors[static_cast<size_t>(index)].componentType
                   : -1;
    }
    LoadBudget& budget() const { return budget_; }

private:
    // `bytes` bytes at `offset` into a buffer view, or none when they are not all inside it.
    const unsigned char* ViewBytes(int view, size_t offset, size_t bytes) const {
        if (view < 0 || static_cast<size_t>(view) >= m_.bufferViews.size()) return nullptr;
        const tg::BufferView& v = m_.bufferViews[static_cast<size_t>(view)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size()) return nullptr;
        const auto& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
        const size_t end = offset + bytes;
        if (end < offset || end > v.byteLength || v.byteOffset + v.byteLength > data.size())
            return nullptr;
        return data.data() + v.byteOffset + offset;
    }

    // Sparse accessors (exporters write morph targets this way): listed elements replace the base.
    std::string Sparse(int index, const tg::Accessor& a, int width, std::vector<float>& out) const {
        const std::string name = "accessor " + std::to_string(index);
        const size_t count = a.sparse.count > 0 ? static_cast<size_t>(a.sparse.count) : 0;
        const int indexType = a.sparse.indices.componentType;
        const size_t indexSize = static_cast<size_t>(ComponentSize(indexType));
        if (count == 0 || count > a.count || indexType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
            indexSize == 0 || indexType == TINYGLTF_COMPONENT_TYPE_BYTE ||
            indexType == TINYGLTF_COMPONENT_TYPE_SHORT)
            return name + " has a bad sparse part";
        const size_t valueSize = static_cast<size_t>(ComponentSize(a.componentType));
        const size_t element = valueSize * static_cast<size_t>(width);
        const unsigned char* indices = ViewBytes(
            a.sparse.indices.bufferView,
            static_cast<size_t>(std::max(0, a.sparse.indices.byteOffset)), count * indexSize);
        const unsigned char* values = ViewBytes(
            a.sparse.values.bufferView,
            static_cast<size_t>(std::max(0, a.sparse.values.byteOffset)), count * element);
        if (!indices || !values) return name + "'s sparse part reaches past the end of its buffer";
        for (size_t k = 0; k < count; ++k) {
            uint32_t target = 0;
            if (indexSize == 1) target = indices[k];
            if (indexSize == 2) {
                uint16_t v;
                std::memcpy(&v, indices + 2 * k, 2);
                target = v;
            }
            if (indexSize == 4) std::memcpy(&target, indices + 4 * k, 4);
            if (target >= a.count)
                return name + "'s sparse part names element " + std::to_string(target) + " of " +
                       std::to_string(a.count);
            for (int c = 0; c < width; ++c)
                out[target * static_cast<size_t>(width) + static_cast<size_t>(c)] =
                    ReadComponent(values + k * element + static_cast<size_t>(c) * valueSize,
                                  a.componentType, a.normalized);
        }
        return {};
    }

    std::string Locate(int index, const tg::Accessor*& a, const unsigned char*& base,
                       size_t& stride) const {
        const std::string name = "accessor " + std::to_string(index);
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            return name + " does not exist";
        a = &m_.accessors[static_cast<size_t>(index)];
        const int components = ComponentCount(a->type), size = ComponentSize(a->componentType);
        if (components == 0 || size == 0) return name + " has an unsupported type";
        if (a->count == 0) return name + " is empty";
        // Bounded here too: an accessor without a buffer view reads as zeros of any count.
        if (a->count > kMaxFloats / static_cast<size_t>(components)) return name + " is too large";
        const size_t element = static_cast<size_t>(components) * static_cast<size_t>(size);
        if (a->bufferView < 0) {
            base = nullptr;
            stride = element;
            return {};
        }
        if (static_cast<size_t>(a->bufferView) >= m_.bufferViews.size())
            return name + " names a missing buffer view";
        const tg::BufferView& v = m_.bufferViews[static_cast<size_t>(a->bufferView)];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
            return name + " names a missing buffer";
        const std::vector<unsigned char>& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
        stride = v.byteStride ? v.byteStride : element;
        if (stride < element) return name + " has a stride shorter than its elements";
        const size_t viewEnd = v.byteOffset + v.byteLength;
        const size_t first = v.byteOffset + a->byteOffset;
        const size_t last =
            first + stride * (a->count - 1) + element;  // one past the last byte read
        if (viewEnd > data.size() || viewEnd < v.byteOffset || last > viewEnd || last < first)
            return name + " reaches past the end of its buffer";
        base = data.data() + first;
        return {};
    }

    const tg::Model& m_;
    LoadBudget& budget_;
};

// Names taken among siblings, and per wanted name the next number to try, so that many
// siblings of one name cost one try each.
struct NameSet {
    std::set<std::string> taken;
    std::unordered_map<std::string, int> next;
};

std::string Uniquify(const std::string& wanted, NameSet& names) {
    if (names.taken.insert(wanted).second) return wanted;
    int& i = names.next.try_emplace(wanted, 1).first->second;
    std::string name;
    do name = wanted + " (" + std::to_string(i++) + ")";
    while (!names.taken.insert(name).second);
    return name;
}

class Builder {
public:
    Builder(const tg::Model& m, ModelAsset& out, LoadBudget& budget)
        : m_(m), read_(m, budget), out_(out) {}

    std::string Run() {
        if (std::string e = Images(); !e.empty()) return e;
        if (std::string e = Materials(); !e.empty()) return e;
        if (std::string e = Meshes(); !e.empty()) return e;
        if (std::string e = Nodes(); !e.empty()) return e;
        if (std::string e = Skins(); !e.empty()) return e;
        return Animations();
    }

private:
    std::string Images() {
        decoded_.resize(m_.images.size());
        for (size_t i = 0; i < m_.images.size(); ++i) {
            const tg::Image& img = m_.images[i];
            std::vector<unsigned char> bytes = img.image;
            if (bytes.empty() && img.bufferView >= 0 &&
                static_cast<size_t>(img.bufferView) < m_.bufferViews.size()) {
                const tg::BufferView& v = m_.bufferViews[static_cast<size_t>(img.bufferView)];
                if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size() ||
                    v.byteOffset > m_.buffers[static_cast<size_t>(v.buffer)].data.size() ||
                    v.byteLength >
                        m_.buffers[static_cast<size_t>(v.buffer)].data.size() - v.byteOffset)
                    return "image " + std::to_string(i) + " reaches past the end of its buffer";
                const auto& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
                bytes.assign(
                    data.begin() + static_cast<std::ptrdiff_t>(v.byteOffset),
                    data.begin() + static_cast<std::ptrdiff_t>(v.byteOffset + v.byteLength));
            }
            std::string error;
            if (!ImageCodec::Decode(bytes, decoded_[i], &error))
                return "image " + std::to_string(i) + " ('" + img.name + "'): " + error;
        }
        return {};
    }

    // The texture a material slot names, decoded (and converted) once per use.
    std::shared_ptr<Texture2D> TextureFor(int index, bool metalRough, float metallic = 1,
                                          float roughness = 1) {
        if (index < 0) return nullptr;
        if (static_cast<size_t>(index) >= m_.textures.size()) return nullptr;
        const auto key =
            std::make_pair(index, std::string(metalRough ? "mr" + std::to_string(metallic) + "/" +
                                                               std::to_string(roughness)
                                                         : ""));
        if (auto it = made_.find(key); it != made_.end()) return it->second;
        const tg::Texture& t = m_.textures[static_cast<size_t>(index)];
        if (t.source < 0 || static_cast<size_t>(t.source) >= decoded_.size()) return nullptr;
        ImageData image = decoded_[static_cast<size_t>(t.source)];
        if (metalRough) {
            for (size_t p = 0; p + 3 < image.rgba.size(); p += 4) {
                const float rough = image.rgba[p + 1] / 255.0f * roughness,
                            metal = image.rgba[p + 2] / 255.0f * metallic;
                image.rgba[p] =
                    static_cast<uint8_t>(std::lround(std::clamp(metal, 0.0f, 1.0f) * 255));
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

    std::string Materials() {
        for (size_t i = 0; i < m_.materials.size(); ++i) {
            const tg::Material& g = m_.materials[i];
            const auto& pbr = g.pbrMetallicRoughness;
            auto mat = std::make_shared<Material>("Lit");
            mat->name = g.name.empty() ? "material" + std::to_string(i) : g.name;
            glm::vec4 base(1);
            for (size_t c = 0; c < 4 && c < pbr.baseColorFactor.size(); ++c)
                base[static_cast<int>(c)] = static_cast<float>(pbr.baseColorFactor[c]);
            mat->SetColor("_Color", base);
            mat->SetColor("_BaseColor", base);
            const float metallic = static_cast<float>(pbr.metallicFactor),
                        roughness = static_cast<float>(pbr.roughnessFactor);
            mat->SetFloat("_Metallic", metallic);
            mat->SetFloat("_Smoothness", 1 - roughness);
            mat->SetFloat("_Glossiness", 1 - roughness);
            if (auto t = TextureFor(pbr.baseColorTexture.index, false))
                mat->SetTexture("_MainTex", t);
            if (auto t = TextureFor(pbr.metallicRoughnessTexture.index, true, metallic, roughness))
                mat->SetTexture("_MetallicGlossMap", t);
            if (auto t = TextureFor(g.normalTexture.index, false)) {
                mat->SetTexture("_BumpMap", t);
                mat->SetFloat("_BumpScale", static_cast<float>(g.normalTexture.scale));
            }
            if (auto t = OcclusionFromRed(TextureFor(g.occlusionTexture.index, false))) {
                out_.textures.push_back(t);
                mat->SetTexture("_AmbientOcclusionMap", t);
                mat->SetFloat("_OcclusionStrength",
                              static_cast<float>(g.occlusionTexture.strength));
                mat->SetFloat("_OcclusionUV", g.occlusionTexture.texCoord == 1 ? 1.0f : 0.0f);
            }
            if (auto t = TextureFor(g.emissiveTexture.index, false)) {
                mat->SetTexture("_EmissionMap", t);
                mat->SetFloat("_EmissionUV", g.emissiveTexture.texCoord == 1 ? 1.0f : 0.0f);
            }
            glm::vec4 emission(0, 0, 0, 1);
            for (size_t c = 0; c < 3 && c < g.emissiveFactor.size(); ++c)
                emission[static_cast<int>(c)] = static_cast<float>(g.emissiveFactor[c]);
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
        out_.defaultMaterial = std::make_shared<Material>("Lit");
        out_.defaultMaterial->name = "Default";
        return {};
    }

    std::string Attribute(const tg::Primitive& p, const char* name, int width,
                          std::vector<float>& out, size_t vertices) const {
        auto it = p.attributes.find(name);
        if (it == p.attributes.end()) {
            out.clear();
            return {};
        }
        if (std::string e = read_.Floats(it->second, width, out); !e.empty())
            return std::string(name) + ": " + e;
        if (out.size() != vertices * static_cast<size_t>(width))
            return std::string(name) + " has " +
                   std::to_string(out.size() / static_cast<size_t>(width)) + " entries for " +
                   std::to_string(vertices) + " vertices";
        return {};
    }

    int AccessorWidth(const tg::Primitive& p, const char* attribute) const {
        auto it = p.attributes.find(attribute);
        if (it == p.attributes.end() || it->second < 0 ||
            static_cast<size_t>(it->second) >= m_.accessors.size())
            return 0;
        return ComponentCount(m_.accessors[static_cast<size_t>(it->second)].type);
    }

    std::string Meshes() {
        for (size_t mi = 0; mi < m_.meshes.size(); ++mi) {
            const tg::Mesh& gm = m_.meshes[mi];
            const std::string where = "mesh " + std::to_string(mi) + " ('" + gm.name + "')";
            ModelMesh mm;
            auto mesh = std::make_shared<Mesh>();
            mesh->name = gm.name.empty() ? "mesh" + std::to_string(mi) : gm.name;
            std::vector<glm::vec3> pos, nrm;
            std::vector<glm::vec2> uv, uv1;
            std::vector<glm::vec4> col, tan;
            std::vector<BoneWeights> skin;
            bool hasNormals = false, hasUV = false, hasUV1 = false, hasColors = false,
                 hasTangents = false, hasSkin = false;
            std::vector<std::vector<uint32_t>> submeshes;
            size_t targets = 0;
            std::vector<BlendShape> shapes;
            for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
                const tg::Primitive& p = gm.primitives[pi];
                const std::string at = where + " primitive " + std::to_string(pi);
                if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                    p.mode != TINYGLTF_MODE_TRIANGLE_FAN && p.mode != -1)
                    continue;  // points and lines are not drawn
                auto position = p.attributes.find("POSITION");
                if (position == p.attributes.end()) return at + " has no POSITION";
                const size_t n = read_.Count(position->second), first = pos.size();
                if (n == 0) return at + " has no vertices";
                if (std::string e = read_.budget().Take(LoadBudget::Vertices, n); !e.empty())
                    return at + ": " + e;
                std::vector<float> f;
                if (std::string e = Attribute(p, "POSITION", 3, f, n); !e.empty())
                    return at + ": " + e;
                for (size_t i = 0; i < n; ++i)
                    pos.push_back(Flip(glm::vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));

                if (std::string e = Attribute(p, "NORMAL", 3, f, n); !e.empty())
                    return at + ": " + e;
                hasNormals |= !f.empty();
                for (size_t i = 0; i < n; ++i)
                    nrm.push_back(f.empty()
                                      ? glm::vec3(0, 1, 0)
                                      : Flip(glm::vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));
                for (auto [name, set, has] : {std::tuple{"TEXCOORD_0", &uv, &hasUV},
                                              std::tuple{"TEXCOORD_1", &uv1, &hasUV1}}) {
                    if (std::string e = Attribute(p, name, 2, f, n); !e.empty())
                        return at + ": " + e;
                    *has |= !f.empty();
                    for (size_t i = 0; i < n; ++i)
                        set->push_back(f.empty() ? glm::vec2(0)
                                                 : glm::vec2(f[2 * i], 1 - f[2 * i + 1]));
                }
                const int colourWidth = AccessorWidth(p, "COLOR_0") == 3 ? 3 : 4;  // RGB or RGBA
                if (std::string e = Attribute(p, "COLOR_0", colourWidth, f, n); !e.empty())
                    return at + ": " + e;
                hasColors |= !f.empty();
                for (size_t i = 0; i < n; ++i) {
                    glm::vec4 c(1);
                    for (int k = 0; k < colourWidth && !f.empty(); ++k)
                        c[k] = f[i * static_cast<size_t>(colourWidth) + static_cast<size_t>(k)];
                    col.push_back(c);
                }
                if (std::string e = Attribute(p, "TANGENT", 4, f, n); !e.empty())
                    return at + ": " + e;
                hasTangents |= !f.empty();
                for (size_t i = 0; i < n; ++i)
                    tan.push_back(f.empty() ? glm::vec4(0)
                                            : glm::vec4(-f[4 * i], f[4 * i + 1], f[4 * i + 2],
                                                        -f[4 * i + 3]));
                std::vector<float> joints, weights;
                if (std::string e = Attribute(p, "JOINTS_0", 4, joints, n); !e.empty())
                    return at + ": " + e;
                if (std::string e = Attribute(p, "WEIGHTS_0", 4, weights, n); !e.empty())
                    return at + ": " + e;
                if (joints.empty() != weights.empty())
                    return at + " needs both JOINTS_0 and WEIGHTS_0";
                if (const int type = read_.ComponentType(
                        p.attributes.count("JOINTS_0") ? p.attributes.at("JOINTS_0") : -1);
                    !joints.empty() && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                    type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
                    return at + ": JOINTS_0 must hold unsigned bytes or shorts";
                hasSkin |= !joints.empty();
                for (size_t i = 0; i < n; ++i) {
                    BoneWeights b;
                    if (!joints.empty()) {
                        float total = 0;
                        for (int k = 0; k < 4; ++k) {
                            const float j = joints[4 * i + static_cast<size_t>(k)];
                            if (!(j >= 0 && j <= 65535))
                                return at + ": a joint index is out of range";
                            b.joints[k] = static_cast<uint16_t>(j);
                            b.weights[k] = std::max(0.0f, weights[4 * i + static_cast<size_t>(k)]);
                            total += b.weights[k];
                        }
                        if (total > 0) b.weights /= total;
                    }
                    skin.push_back(b);
                }

                std::vector<uint32_t> idx;
                if (p.indices >= 0) {
                    if (std::string e = read_.Indices(p.indices, idx); !e.empty())
                        return at + ": " + e;
                } else {
                    idx.resize(n);
                    for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
                }
                for (uint32_t i : idx)
                    if (i >= n)
                        return at + " names vertex " + std::to_string(i) + " of " +
                               std::to_string(n);
                std::vector<uint32_t> tris;
                auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
                    // Mirroring X turns counter-clockwise into the engine's winding: swap two
                    // corners.
                    tris.insert(tris.end(),
                                {static_cast<uint32_t>(first) + a, static_cast<uint32_t>(first) + c,
                                 static_cast<uint32_t>(first) + b});
                };
                if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                    for (size_t i = 2; i < idx.size(); ++i)
                        i % 2 ? add(idx[i - 1], idx[i - 2], idx[i])
                              : add(idx[i - 2], idx[i - 1], idx[i]);
                } else if (p.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
                    for (size_t i = 2; i < idx.size(); ++i) add(idx[0], idx[i - 1], idx[i]);
                } else {
                    if (idx.size() % 3)
                        return at + " has an index count that is not a multiple of 3";
                    for (size_t i = 0; i + 2 < idx.size(); i += 3)
                        add(idx[i], idx[i + 1], idx[i + 2]);
                }
                submeshes.push_back(std::move(tris));
                mm.materials.push_back(p.material >= 0 && static_cast<size_t>(p.material) <
                                                              out_.materials.size()
                                           ? p.material
                                           : -1);

                // Morph targets: every primitive of a mesh has the same number.
                if (submeshes.size() == 1) {  // the first one drawn
                    targets = p.targets.size();
                    shapes.resize(targets);
                } else if (p.targets.size() != targets) {
                    return at + " has " + std::to_string(p.targets.size()) +
                           " morph targets, the first primitive " + std::to_string(targets);
                }
                if (std::string e =
                        read_.budget().Take(LoadBudget::MorphDeltas, uint64_t{n} * targets);
                    !e.empty())
                    return at + ": " + e;
                for (size_t t = 0; t < targets; ++t) {
                    for (const char* attr : {"POSITION", "NORMAL"}) {
                        auto it = p.targets[t].find(attr);
                        auto& deltas =
                            attr[0] == 'P' ? shapes[t].deltaVertices : shapes[t].deltaNormals;
                        deltas.resize(first, glm::vec3(0));
                        if (it == p.targets[t].end()) {
                            deltas.resize(first + n, glm::vec3(0));
                            continue;
                        }
                        if (std::string e = read_.Floats(it->second, 3, f); !e.empty())
                            return at + " morph target: " + e;
                        if (f.size() != 3 * n)
                            return at + " morph target " + std::to_string(t) +
                                   " has the wrong length";
                        for (size_t i = 0; i < n; ++i)
                            deltas.push_back(Flip(glm::vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));
                    }
                }
            }
            mesh->SetVertices(std::move(pos));
            if (hasUV) mesh->SetUVs(std::move(uv));
            if (hasUV1) mesh->SetUV2(std::move(uv1));
            if (hasColors) mesh->SetColors(std::move(col));
            if (hasTangents) mesh->SetTangents(std::move(tan));
            if (hasSkin) mesh->SetBoneWeights(std::move(skin));
            mesh->SetSubMeshCount(std::max<int>(1, static_cast<int>(submeshes.size())));
            for (size_t s = 0; s < submeshes.size(); ++s)
                mesh->SetTriangles(std::move(submeshes[s]), static_cast<int>(s));
            if (hasNormals)
                mesh->SetNormals(std::move(nrm));
            else
                mesh->RecalculateNormals();
            for (size_t t = 0; t < shapes.size(); ++t) {
                // Exporters keep the target names in the mesh's extras.
                const tg::Value& names = gm.extras.Get("targetNames");
                shapes[t].name = gm.extras.Has("targetNames") && names.IsArray() &&
                                         t < names.ArrayLen() &&
                                         names.Get(static_cast<int>(t)).IsString()
                                     ? names.Get(static_cast<int>(t)).Get<std::string>()
                                     : "target" + std::to_string(t);
                if (std::all_of(shapes[t].deltaNormals.begin(), shapes[t].deltaNormals.end(),
                                [](glm::vec3 d) { return d == glm::vec3(0); }))
                    shapes[t].deltaNormals.clear();
                mesh->AddBlendShape(std::move(shapes[t]));
            }
            for (double w : gm.weights) mm.weights.push_back(static_cast<float>(w));
            mm.weights.resize(targets, 0.0f);
            mm.mesh = std::move(mesh);
            out_.meshes.push_back(std::move(mm));
        }
        return {};
    }

    std::string Nodes() {
        const size_t count = m_.nodes.size();
        if (count > LoadBudget::kMaxObjects)
            return "it has " + std::to_string(count) + " nodes, more than the limit of " +
                   std::to_string(LoadBudget::kMaxObjects);
        out_.nodes.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const tg::Node& g = m_.nodes[i];
            ModelNode& n = out_.nodes[i];
            if (!Finite(g.matrix) || !Finite(g.translation) || !Finite(g.rotation) ||
                !Finite(g.scale) || !Finite(g.weights))
                return "node " + std::to_string(i) + " ('" + g.name +
                       "') has a transform or weight that is not finite";
            n.mesh = g.mesh >= 0 && static_cast<size_t>(g.mesh) < out_.meshes.size() ? g.mesh : -1;
            if (g.mesh >= 0 && n.mesh < 0)
                return "node " + std::to_string(i) + " names a missing mesh";
            n.skin = g.skin;
            if (g.skin >= 0 && static_cast<size_t>(g.skin) >= m_.skins.size())
                return "node " + std::to_string(i) + " names a missing skin";
            for (double w : g.weights) n.weights.push_back(static_cast<float>(w));
            if (g.matrix.size() == 16) {
                glm::mat4 m;
                for (int k = 0; k < 16; ++k)
                    m[k / 4][k % 4] = static_cast<float>(g.matrix[static_cast<size_t>(k)]);
                glm::vec3 skew;
                glm::vec4 perspective;
                glm::quat r;
                if (!glm::decompose(Flip(m), n.scale, r, n.position, skew, perspective))
                    return "node " + std::to_string(i) + " ('" + g.name +
                           "') has a matrix that cannot be decomposed";
                n.rotation = glm::normalize(r);
            } else {
                if (g.translation.size() == 3)
                    n.position =
                        Flip(glm::vec3(g.translation[0], g.translation[1], g.translation[2]));
                if (g.rotation.size() == 4)
                    n.rotation = Flip(glm::normalize(glm::quat(
                        static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                        static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]))));
                if (g.scale.size() == 3) n.scale = glm::vec3(g.scale[0], g.scale[1], g.scale[2]);
            }
            // Large finite doubles turn infinite as floats; a zero quaternion normalises to NaN.
            if (!Finite({n.position.x, n.position.y, n.position.z, n.scale.x, n.scale.y, n.scale.z,
                         n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w}))
                return "node " + std::to_string(i) + " ('" + g.name +
                       "') has a transform that is not finite";
            for (int c : g.children) {
                if (c < 0 || static_cast<size_t>(c) >= count)
                    return "node " + std::to_string(i) + " names a missing child";
                if (out_.nodes[static_cast<size_t>(c)].parent >= 0)
                    return "node " + std::to_string(c) + " has two parents";
                out_.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
                n.children.push_back(c);
            }
        }
        // Depths from the top nodes down, level by level: a node never reached sits in a loop
        // (a child naming its ancestor); a chain deeper than the limit is refused.
        std::vector<int> depth(count, -1), level;
        for (size_t i = 0; i < count; ++i)
            if (out_.nodes[i].parent < 0) depth[i] = 0, level.push_back(static_cast<int>(i));
        for (int d = 1; !level.empty(); ++d) {
            std::vector<int> below;
            for (int p : level)
                for (int c : out_.nodes[static_cast<size_t>(p)].children) {
                    depth[static_cast<size_t>(c)] = d;
                    below.push_back(c);
                }
            if (!below.empty() && d > LoadBudget::kMaxDepth)
                return "node " + std::to_string(below.front()) + " lies more than " +
                       std::to_string(LoadBudget::kMaxDepth) + " levels deep, the limit";
            level = std::move(below);
        }
        for (size_t i = 0; i < count; ++i)
            if (depth[i] < 0) return "node " + std::to_string(i) + " is its own ancestor";
        const int scene = m_.defaultScene >= 0 ? m_.defaultScene : (m_.scenes.empty() ? -1 : 0);
        if (scene >= 0 && static_cast<size_t>(scene) < m_.scenes.size()) {
            for (int r : m_.scenes[static_cast<size_t>(scene)].nodes) {
                if (r < 0 || static_cast<size_t>(r) >= count ||
                    out_.nodes[static_cast<size_t>(r)].parent >= 0)
                    return "the scene names node " + std::to_string(r) +
                           ", which is missing or not a root";
                out_.roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < count; ++i)
                if (out_.nodes[i].parent < 0) out_.roots.push_back(static_cast<int>(i));
        }
        // Names: unique among siblings, so that paths find one node. One family at a time.
        std::vector<const std::vector<int>*> families{&out_.roots};
        for (size_t f = 0; f < families.size(); ++f) {
            NameSet names;
            for (int node : *families[f]) {
                const tg::Node& g = m_.nodes[static_cast<size_t>(node)];
                std::string wanted = g.name.empty() ? "node" + std::to_string(node) : g.name;
                std::replace(wanted.begin(), wanted.end(), '/', '_');
                out_.nodes[static_cast<size_t>(node)].name = Uniquify(wanted, names);
                if (!out_.nodes[static_cast<size_t>(node)].children.empty())
                    families.push_back(&out_.nodes[static_cast<size_t>(node)].children);
            }
        }
        return {};
    }

    std::string Skins() {
        for (size_t si = 0; si < m_.skins.size(); ++si) {
            const tg::Skin& g = m_.skins[si];
            const std::string where = "skin " + std::to_string(si);
            ModelSkin s;
            s.name = g.name;
            s.skeleton = g.skeleton;
            for (int j : g.joints) {
                if (j < 0 || static_cast<size_t>(j) >= out_.nodes.size())
                    return where + " names a missing joint";
                s.joints.push_back(j);
            }
            if (s.joints.empty()) return where + " has no joints";
            s.inverseBindMatrices.assign(s.joints.size(), glm::mat4(1));
            if (g.inverseBindMatrices >= 0) {
                std::vector<float> f;
                if (std::string e = read_.Floats(g.inverseBindMatrices, 16, f); !e.empty())
                    return where + ": " + e;
                if (f.size() != 16 * s.joints.size())
                    return where + " has one inverse bind matrix per joint too few or many";
                for (size_t j = 0; j < s.joints.size(); ++j) {
                    glm::mat4 m;
                    for (int k = 0; k < 16; ++k)
                        m[k / 4][k % 4] = f[16 * j + static_cast<size_t>(k)];
                    s.inverseBindMatrices[j] = Flip(m);
                }
            }
            out_.skins.push_back(std::move(s));
        }
        // Every skinned vertex must name a joint its skin has.
        for (const ModelNode& n : out_.nodes) {
            if (n.mesh < 0 || n.skin < 0) continue;
            const size_t joints = out_.skins[static_cast<size_t>(n.skin)].joints.size();
            for (const BoneWeights& b :
                 out_.meshes[static_cast<size_t>(n.mesh)].mesh->boneWeights())
                for (int k = 0; k < 4; ++k)
                    if (b.weights[k] > 0 && b.joints[k] >= joints)
                        return "mesh " + std::to_string(n.mesh) + " names joint " +
                               std::to_string(b.joints[k]) + " of a skin with " +
                               std::to_string(joints);
        }
        return {};
    }

    std::string Animations() {
        NameSet names;
        for (size_t ai = 0; ai < m_.animations.size(); ++ai) {
            const tg::Animation& g = m_.animations[ai];
            auto clip = std::make_shared<AnimationClip>();
            clip->name =
                Uniquify(g.name.empty() ? "Animation" + std::to_string(ai) : g.name, names);
            const std::string where = "animation '" + clip->name + "'";
            for (size_t ci = 0; ci < g.channels.size(); ++ci) {
                const tg::AnimationChannel& gc = g.channels[ci];
                if (gc.target_node < 0) continue;  // targets named by extensions only
                if (static_cast<size_t>(gc.target_node) >= out_.nodes.size())
                    return where + " animates a missing node";
                if (gc.sampler < 0 || static_cast<size_t>(gc.sampler) >= g.samplers.size())
                    return where + " channel " + std::to_string(ci) + " names a missing sampler";
                const tg::AnimationSampler& gs = g.samplers[static_cast<size_t>(gc.sampler)];
                AnimationChannel c;
                c.path = out_.NodePath(gc.target_node);
                if (gc.target_path == "translation")
                    c.property = AnimatedProperty::Translation;
                else if (gc.target_path == "rotation")
                    c.property = AnimatedProperty::Rotation;
                else if (gc.target_path == "scale")
                    c.property = AnimatedProperty::Scale;
                else if (gc.target_path == "weights")
                    c.property = AnimatedProperty::Weights;
                else
                    return where + " animates an unknown property '" + gc.target_path + "'";
                if (gs.interpolation == "STEP")
                    c.interpolation = Interpolation::Step;
                else if (gs.interpolation == "CUBICSPLINE")
                    c.interpolation = Interpolation::CubicSpline;
                else
                    c.interpolation = Interpolation::Linear;
                if (std::string e = read_.Floats(gs.input, 1, c.times); !e.empty())
                    return where + " times: " + e;
                for (size_t k = 1; k < c.times.size(); ++k)
                    if (!(c.times[k] >= c.times[k - 1]))
                        return where + " has key times that go back";
                if (!(c.times.front() >= 0) || !std::isfinite(c.times.back()))
                    return where + " has key times below zero";
                const size_t perKey = c.interpolation == Interpolation::CubicSpline ? 3 : 1;
                const size_t outputs = read_.Count(gs.output);
                if (c.property == AnimatedProperty::Weights) {
                    const size_t keys = c.times.size() * perKey;
                    if (outputs == 0 || outputs % keys)
                        return where + " has a weights output that does not fit its keys";
                    c.width = static_cast<int>(outputs / keys);
                } else {
                    c.width = c.property == AnimatedProperty::Rotation ? 4 : 3;
                    if (outputs != c.times.size() * perKey)
                        return where + " has " + std::to_string(outputs) + " values for " +
                               std::to_string(c.times.size()) + " keys";
                }
                if (c.property == AnimatedProperty::Weights) {
                    if (std::string e = read_.Floats(gs.output, 1, c.values); !e.empty())
                        return where + " values: " + e;
                } else if (std::string e = read_.Floats(gs.output, c.width, c.values); !e.empty()) {
                    return where + " values: " + e;
                }
                for (float v : c.values)
                    if (!std::isfinite(v)) return where + " has a value that is not a number";
                // Mirror X: translation x, rotation y and z (tangents alike).
                if (c.property == AnimatedProperty::Translation)
                    for (size_t k = 0; k < c.values.size(); k += 3) c.values[k] = -c.values[k];
                if (c.property == AnimatedProperty::Rotation)
                    for (size_t k = 0; k < c.values.size(); k += 4)
                        c.values[k + 1] = -c.values[k + 1], c.values[k + 2] = -c.values[k + 2];
                clip->channels.push_back(std::move(c));
            }
            clip->RecalculateLength();
            out_.clips.push_back(std::move(clip));
        }
        return {};
    }

    const tg::Model& m_;
    Reader read_;
    ModelAsset& out_;
    std::vector<ImageData> decoded_;
    std::map<std::pair<int, std::string>, std::shared_ptr<Texture2D>> made_;
};

}  // namespace

namespace {

std::shared_ptr<ModelAsset> LoadGlb(std::span<const uint8_t> bytes, const std::string& path,
                                    std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<ModelAsset> {
        error = "model '" + path + "': " + why;
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        return fail("not a glTF binary (.glb): the file does not start with 'glTF'");
    uint32_t version = 0;
    std::memcpy(&version, bytes.data() + 4, 4);
    if (version != 2)
        return fail("glTF version " + std::to_string(version) + " is not supported (2 is)");
    if (bytes.size() > 0xffffffffu) return fail("the file is too large");

    if (std::string needed = UnsupportedRequiredExtension(bytes); !needed.empty())
        return fail("it needs the extension '" + needed + "', which is not supported");
    std::vector<uint8_t> decompressed;
    if (std::string why = DecodeDracoMeshes(bytes, decompressed); !why.empty()) return fail(why);
    if (!decompressed.empty()) bytes = decompressed;
    tg::TinyGLTF reader;
    reader.SetImageLoader(KeepImageBytes, nullptr);
    reader.SetFsCallbacks(
        tg::FsCallbacks{NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
    tg::Model model;
    std::string err, warn;
    const bool ok = reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                static_cast<unsigned>(bytes.size()), "");
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        return fail(err.empty() ? "the file could not be read" : err);
    }
    // Quantized attributes are read like any other normalized or integer accessor.
    for (const std::string& ext : model.extensionsRequired)
        if (ext != "KHR_mesh_quantization")
            return fail("it needs the extension '" + ext + "', which is not supported");

    LoadBudget fresh;
    LoadBudget& budget = LoadBudget::Active() ? *LoadBudget::Active() : fresh;
    auto asset = std::make_shared<ModelAsset>();
    Builder builder(model, *asset, budget);
    if (std::string why = builder.Run(); !why.empty()) return fail(why);
    return asset;
}

}  // namespace

std::shared_ptr<ModelAsset> ModelAsset::Load(std::span<const uint8_t> bytes,
                                             const std::string& path, std::string& error) {
    try {
        return LoadGlb(bytes, path, error);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    error = "model '" + path + "': there is not enough memory to load it";
    return nullptr;
}
