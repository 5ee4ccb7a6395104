/*
 * Reads textures, cube maps, render textures, shaders, meshes and materials from bytes, and makes
 * the built-in meshes and default material. A loader returns null with an error naming the path
 * when its input is bad. Materials take two steps: LoadMaterial notes the paths of the shader and
 * textures it needs, and MaterialAsset::Resolve later fetches them through the resolver it is
 * given. RegisterRenderAssetLoaders connects the loaders to AssetLoaders, so it must run before
 * such assets are loaded.
 */
#include "platform/render/RenderAssets.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Json.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/Renderer.h"
#include "platform/render/SceneRenderer.h"

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
    // The length test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Stem(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Cuts at the first dot and not the last, so that double suffixes go too:
    // "packs/sky.cubemap.png" becomes "sky".
    auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

struct RenderTextureDesc {
    int width = 256;
    int height = 256;
    int depth = 24;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    int antiAliasing = 1;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("height", height);
        v("depth", depth);
        v("format", format);
        v("antiAliasing", antiAliasing);
        v("filterMode", filterMode);
        v("wrapMode", wrapMode);
    }
};

// The JSON form of a mesh. Each inner list of submeshes holds vertex indices, three to a triangle,
// so a quad of 4 vertices can be written as 0, 1, 2, 0, 2, 3. Empty normals, uv or colors mean
// that the mesh has none of its own.
struct MeshDesc {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<std::vector<uint32_t>> submeshes;
    template <class V>
    void Fields(V& v) {
        v("vertices", vertices);
        v("normals", normals);
        v("uv", uv);
        v("colors", colors);
        v("submeshes", submeshes);
    }
};

Json ParseBytes(std::span<const uint8_t> bytes, std::string& error) {
    return ParseJson(std::string(bytes.begin(), bytes.end()), error);
}

std::shared_ptr<TextureAsset> LoadTexture(std::span<const uint8_t> bytes, const std::string& path,
                                          std::string& error) {
    ImageData image;
    if (!ImageCodec::Decode(bytes, image, &error)) {
        // The codec's reason is already in error; the path is put in front of it.
        error = "texture '" + path + "': " + error;
        return nullptr;
    }
    auto asset = std::make_shared<TextureAsset>();
    asset->texture = Texture2D::FromImage(std::move(image));
    asset->texture->name = Stem(path);
    return asset;
}

std::shared_ptr<CubemapAsset> LoadCubemap(std::span<const uint8_t> bytes, const std::string& path,
                                          std::string& error) {
    ImageData image;
    if (!ImageCodec::Decode(bytes, image, &error)) {
        error = "cube map '" + path + "': " + error;
        return nullptr;
    }
    const int size = image.height;
    // A strip 384 wide and 64 high passes as six faces of 64. The test for zero height keeps an
    // empty image out, since 0 = 6 x 0 would satisfy the width rule.
    if (size <= 0 || image.width != size * 6) {
        error = "cube map '" + path +
                "' must be six square faces side by side (width = 6 x height), not " +
                std::to_string(image.width) + "x" + std::to_string(image.height);
        return nullptr;
    }
    auto asset = std::make_shared<CubemapAsset>();
    asset->cubemap = std::make_shared<Cubemap>(size);
    asset->cubemap->name = Stem(path);
    std::vector<uint8_t> face(static_cast<size_t>(size) * size * 4);
    // Each row of the strip runs through all six faces, so a face is gathered row by row. With
    // size 2, row is 8 bytes and stride 48; row 1 of face 1 starts at byte 1 * 48 + 1 * 8 = 56 and
    // lands at byte 8 of the face.
    const size_t row = static_cast<size_t>(size) * 4, stride = static_cast<size_t>(image.width) * 4;
    for (int f = 0; f < 6; ++f) {
        for (int y = 0; y < size; ++y)
            std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * stride + f * row), row,
                        face.begin() + static_cast<std::ptrdiff_t>(y * row));
        // The faces are taken from left to right in the numeric order of CubemapFace, so changing
        // that enum's values would change the file layout. The one buffer is filled again for the
        // next face.
        asset->cubemap->SetFacePixels(static_cast<CubemapFace>(f), face);
    }
    asset->cubemap->Apply();
    return asset;
}

std::shared_ptr<RenderTextureAsset> LoadRenderTexture(std::span<const uint8_t> bytes,
                                                      const std::string& path, std::string& error) {
    Json j = ParseBytes(bytes, error);
    RenderTextureDesc d;
    // The checks from here on run only while error is empty, so the first problem found is the one
    // reported, and broken JSON is not also blamed for its sizes.
    if (error.empty()) error = FromJson(j, d);
    if (error.empty() && (d.width < 1 || d.height < 1 || d.width > 8192 || d.height > 8192))
        error = "width and height must be 1 to 8192";
    if (error.empty() && d.depth != 0 && d.depth != 16 && d.depth != 24 && d.depth != 32)
        error = "depth must be 0, 16, 24 or 32";
    if (!error.empty()) {
        error = "render texture '" + path + "': " + error;
        return nullptr;
    }
    auto asset = std::make_shared<RenderTextureAsset>();
    asset->renderTexture = std::make_shared<RenderTexture>(d.width, d.height, d.depth, d.format);
    // A file may say 0 for no multisampling; it is stored as 1 sample.
    asset->renderTexture->antiAliasing = std::max(1, d.antiAliasing);
    asset->renderTexture->filterMode = d.filterMode;
    asset->renderTexture->wrapMode = d.wrapMode;
    asset->renderTexture->name = Stem(path);
    return asset;
}

std::shared_ptr<ShaderAsset> LoadShader(std::span<const uint8_t> bytes, const std::string& path,
                                        std::string& error) {
    // The view points into the caller's bytes and makes no copy, so it is good only while they
    // live.
    auto shader = Shader::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
    // With a device up, compile now so a broken pack shader is reported where it is loaded.
    if (shader && SceneRenderer::Active() &&
        !SceneRenderer::Active()->renderer().PrepareShader(*shader, &error))
        shader = nullptr;
    if (!shader) {
        error = "shader '" + path + "': " + error;
        return nullptr;
    }
    // Registered only after parsing and, with a device, compiling have succeeded, so a rejected
    // shader cannot be found by name. Resolve relies on this registration for materials that name
    // a shader without giving its path.
    Shader::Register(shader);
    auto asset = std::make_shared<ShaderAsset>();
    asset->shader = shader;
    asset->name = shader->name();
    return asset;
}

std::shared_ptr<MeshAsset> LoadMesh(std::span<const uint8_t> bytes, const std::string& path,
                                    std::string& error) {
    Json j = ParseBytes(bytes, error);
    MeshDesc d;
    if (error.empty()) error = FromJson(j, d);
    // Counted before the vertices are moved into the mesh; the checks on the other arrays and on
    // the indices compare with this number.
    const size_t n = d.vertices.size();
    if (error.empty() &&
        ((!d.normals.empty() && d.normals.size() != n) || (!d.uv.empty() && d.uv.size() != n) ||
         (!d.colors.empty() && d.colors.size() != n)))
        error = "normals, uv and colors need one entry per vertex";
    // The loop ends after the first submesh with an error. Indices start at 0, so with 4 vertices
    // index 3 passes and 4 is refused, which keeps the triangles from pointing past the vertex
    // array.
    for (size_t s = 0; error.empty() && s < d.submeshes.size(); ++s) {
        if (d.submeshes[s].size() % 3 != 0)
            error = "submesh " + std::to_string(s) + " is not a list of triangles";
        for (uint32_t i : d.submeshes[s])
            if (i >= n)
                error = "submesh " + std::to_string(s) + " names vertex " + std::to_string(i) +
                        " of " + std::to_string(n);
    }
    if (!error.empty()) {
        error = "mesh '" + path + "': " + error;
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = Stem(path);
    mesh->SetVertices(std::move(d.vertices));
    if (!d.uv.empty()) mesh->SetUVs(std::move(d.uv));
    if (!d.colors.empty()) mesh->SetColors(std::move(d.colors));
    // A file without submeshes still yields a mesh with one submesh, which has no triangles.
    mesh->SetSubMeshCount(std::max<int>(1, static_cast<int>(d.submeshes.size())));
    for (size_t s = 0; s < d.submeshes.size(); ++s)
        mesh->SetTriangles(std::move(d.submeshes[s]), static_cast<int>(s));
    // Normals are worked out from the triangles, so this has to come after the vertices and the
    // submeshes are in place.
    if (d.normals.empty())
        mesh->RecalculateNormals();
    else
        mesh->SetNormals(std::move(d.normals));
    mesh->RecalculateBounds();
    auto asset = std::make_shared<MeshAsset>();
    asset->mesh = std::move(mesh);
    return asset;
}

// A material number as a float; a value no float holds would reach the shader as infinity.
bool FitsFloat(const Json& v) {
    // For example, 1e39 is a valid double but lies above the largest float, about 3.4e38. The test
    // for a number comes first because get<double> throws on other kinds of value.
    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
}

// A property value from a material file; textures are left for Resolve.
std::string ReadMaterialProperty(MaterialAsset& asset, const std::string& name, const Json& v) {
    // Returns an empty string on success and otherwise the reason, to which the caller adds the
    // material's path. The kind of the JSON value picks the setter, not the type the shader
    // declares.
    Material& m = *asset.material;
    if (v.is_number()) {
        if (!FitsFloat(v)) return "property '" + name + "' is out of a float's range";
        m.SetFloat(name, v.get<float>());
        return {};
    }
    if (v.is_null()) {
        m.SetTexture(name, nullptr);
        return {};
    }
    if (v.is_object() && v.contains("asset") && v["asset"].is_string()) {
        // Only the path is noted, as loading another asset needs the resolver that Resolve
        // receives.
        asset.pendingTextures.push_back({name, v["asset"].get<std::string>()});
        return {};
    }
    // Arrays of 1 or of 5 to 15 numbers match no shape and fall through to the message at the end.
    if (v.is_array() && (v.size() == 16 || (v.size() >= 2 && v.size() <= 4))) {
        for (const Json& e : v) {
            if (!e.is_number()) return "property '" + name + "' must hold numbers";
            if (!FitsFloat(e)) return "property '" + name + "' is out of a float's range";
        }
        if (v.size() == 16) {
            glm::mat4 mat(1);
            // glm indexes a matrix by column and then row, so entry 13 goes to mat[3][1], the y of
            // the translation column.
            for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = v[i].get<float>();  // column by column
            m.SetMatrix(name, mat);
            return {};
        }
        // A colour given as three numbers is opaque.
        const ShaderPropertyInfo* info = m.shader()->FindProperty(Shader::PropertyToID(name));
        // Numbers left out keep these starting values: [1, 0.5, 0] becomes (1, 0.5, 0, 1) for a
        // colour but (1, 0.5, 0, 0) for a plain vector or a property the shader does not declare.
        glm::vec4 vec(0, 0, 0, info && info->type == ShaderPropertyType::Color ? 1.0f : 0.0f);
        for (size_t i = 0; i < v.size(); ++i) vec[static_cast<int>(i)] = v[i].get<float>();
        m.SetVector(name, vec);
        return {};
    }
    return "property '" + name +
           "' must be a number, 2 to 4 numbers, 16 numbers, a texture {\"asset\": ...} or null";
}

std::shared_ptr<MaterialAsset> LoadMaterial(std::span<const uint8_t> bytes, const std::string& path,
                                            std::string& error) {
    // The text may be error itself, as in the first call below. That works because the whole
    // message is built before it is assigned.
    auto fail = [&](const std::string& why) -> std::shared_ptr<MaterialAsset> {
        error = "material '" + path + "': " + why;
        return nullptr;
    };
    Json j = ParseBytes(bytes, error);
    if (!error.empty()) return fail(error);
    if (!j.is_object() || !j.contains("shader") || !j["shader"].is_string())
        return fail("expected {\"shader\": \"Name\", \"properties\": {...}}");
    auto asset = std::make_shared<MaterialAsset>();
    asset->shaderName = j["shader"].get<std::string>();
    asset->material = std::make_shared<Material>(asset->shaderName);
    asset->material->name = j.value("name", Stem(path));
    if (auto s = j.find("shaderAsset"); s != j.end()) {
        if (!s->is_object() || !s->contains("asset") || !(*s)["asset"].is_string())
            return fail("\"shaderAsset\" must be {\"asset\": \"path\"}");
        // Kept for Resolve, where this path takes precedence over the shader's name.
        asset->pendingShaderPath = (*s)["asset"].get<std::string>();
    }
    if (auto q = j.find("renderQueue"); q != j.end()) {
        if (!q->is_number_integer()) return fail("\"renderQueue\" must be a whole number");
        asset->material->SetRenderQueue(q->get<int>());
    }
    if (auto p = j.find("properties"); p != j.end()) {
        if (!p->is_object()) return fail("\"properties\" must be an object");
        // One bad property rejects the whole material, so no half-filled one is returned.
        for (auto it = p->begin(); it != p->end(); ++it)
            if (std::string why = ReadMaterialProperty(*asset, it.key(), it.value()); !why.empty())
                return fail(why);
    }
    return asset;
}

std::shared_ptr<Asset> Builtin(const std::string& name, std::type_index type, std::string& error) {
    static const std::map<std::string, PrimitiveType> primitives = {
        {"Cube", PrimitiveType::Cube},         {"Sphere", PrimitiveType::Sphere},
        {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},
        {"Quad", PrimitiveType::Quad},         {"Disc", PrimitiveType::Disc}};
    // Shared like any loaded asset: every "builtin:Cube" is the same mesh.
    static std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Asset>> made;
    // The type is part of the key because one name may be asked for as different kinds. Failures
    // are not stored, so a wrong name is looked up afresh and gets its message again.
    const auto key = std::make_pair(name, type);
    if (auto it = made.find(key); it != made.end()) return it->second;
    if (type == typeid(MeshAsset)) {
        auto p = primitives.find(name);
        if (p == primitives.end()) {
            error = "'builtin:" + name +
                    "' is not a built-in mesh (Cube, Sphere, Cylinder, Plane, Quad, Disc)";
            return nullptr;
        }
        auto asset = std::make_shared<MeshAsset>();
        asset->mesh = Mesh::CreatePrimitive(p->second);
        asset->mesh->name = name;
        // The map holds a reference for the rest of the run, so the mesh outlives its users, and a
        // change made to it shows on all objects that share it.
        return made[key] = asset;
    }
    if (type == typeid(MaterialAsset) && name == "Default-Material") {
        auto asset = std::make_shared<MaterialAsset>();
        asset->shaderName = "Lit";
        asset->material = std::make_shared<Material>("Lit");
        asset->material->name = name;
        return made[key] = asset;
    }
    error = "no built-in asset 'builtin:" + name + "' of that kind";
    return nullptr;
}

}  // namespace

std::string MaterialAsset::Resolve(const AssetResolver& resolve) {
    // Set only after everything has been found, so a call that failed can be repeated and starts
    // over, while calls after a success cost nothing.
    if (resolved_) return {};
    if (!pendingShaderPath.empty()) {
        std::string error;
        auto shader = std::dynamic_pointer_cast<ShaderAsset>(
            resolve(pendingShaderPath, typeid(ShaderAsset), error));
        if (!shader)
            return "material '" + path +
                   "': " + (error.empty() ? "no shader " + pendingShaderPath : error);
        // The shader is settled before the textures, because the loop below asks it for the type
        // of each property.
        material->SetShader(shader->shader);
    } else if (material->shader()->name() != shaderName) {
        // Its shader may have come with the pack after the material was read.
        if (auto shader = Shader::Find(shaderName)) material->SetShader(shader);
    }
    for (const PendingTexture& t : pendingTextures) {
        const ShaderPropertyInfo* info =
            material->shader()->FindProperty(Shader::PropertyToID(t.property));
        // A cube property asks for a cube map whatever the file is called, so "sky.png" is
        // requested as one there. For other properties, and those the shader does not declare, the
        // file name decides.
        std::type_index type = info && info->type == ShaderPropertyType::Cube
                                   ? std::type_index(typeid(CubemapAsset))
                                   : TextureAssetTypeFor(t.path);
        std::string error;
        std::shared_ptr<Asset> a = resolve(t.path, type, error);
        if (!a) return "material '" + path + "' property '" + t.property + "': " + error;
        std::shared_ptr<Texture> tex;
        // The asset may be any of three kinds that hold a texture. If no cast fits, tex stays null
        // and the error below is returned.
        if (auto* ta = dynamic_cast<TextureAsset*>(a.get())) tex = ta->texture;
        if (auto* ca = dynamic_cast<CubemapAsset*>(a.get())) tex = ca->cubemap;
        if (auto* ra = dynamic_cast<RenderTextureAsset*>(a.get())) tex = ra->renderTexture;
        if (!tex)
            return "material '" + path + "' property '" + t.property + "': '" + t.path +
                   "' is not a texture";
        material->SetTexture(t.property, tex);
    }
    resolved_ = true;
    return {};
}

std::type_index TextureAssetTypeFor(const std::string& path) {
    // The longer suffixes are tested first: "sky.cubemap.png" also ends in ".png" and would
    // otherwise pass for a flat texture. Names that match nothing are taken as plain textures, and
    // the comparison minds upper and lower case.
    if (EndsWith(path, ".rendertexture.json")) return typeid(RenderTextureAsset);
    if (EndsWith(path, ".cubemap.png") || EndsWith(path, ".cubemap.jpg") ||
        EndsWith(path, ".cubemap.jpeg"))
        return typeid(CubemapAsset);
    return typeid(TextureAsset);
}

const std::vector<RenderAssetKind>& RenderAssetKinds() {
    // The suffixes overlap, since a ".cubemap.png" file also ends in ".png", so a lookup has to
    // prefer the longest match. Keep the texture entries in step with TextureAssetTypeFor.
    static const std::vector<RenderAssetKind> kinds = {
        {typeid(TextureAsset), {".png", ".jpg", ".jpeg"}},
        {typeid(CubemapAsset), {".cubemap.png", ".cubemap.jpg", ".cubemap.jpeg"}},
        {typeid(RenderTextureAsset), {".rendertexture.json"}},
        {typeid(MaterialAsset), {".mat.json"}},
        {typeid(ShaderAsset), {".shader"}},
        {typeid(MeshAsset), {".mesh.json"}},
    };
    return kinds;
}

void RegisterRenderAssetLoaders() {
    AssetLoaders::Register<TextureAsset>(LoadTexture);
    AssetLoaders::Register<CubemapAsset>(LoadCubemap);
    AssetLoaders::Register<RenderTextureAsset>(LoadRenderTexture);
    AssetLoaders::Register<ShaderAsset>(LoadShader);
    AssetLoaders::Register<MeshAsset>(LoadMesh);
    AssetLoaders::Register<MaterialAsset>(LoadMaterial);
    // Builtin expects the bare name, such as "Cube", and puts "builtin:" back in its messages.
    AssetLoaders::RegisterScheme("builtin", Builtin);
}
