#pragma once
// Graphics resources as loadable assets. Textures, materials, shaders, meshes, cube maps and
// render textures are gfx objects, not engine assets, so each travels in a small asset
// wrapper that AssetLoaders makes from file bytes; component fields hold the gfx object itself
// (see AssetFields.h). File kinds, by the end of their path inside a pack or content folder:
//   .png .jpg .jpeg        Texture2D (RGBA8)
//   .cubemap.png/.jpg      Cubemap: six square faces side by side, +X -X +Y -Y +Z -Z
//   .rendertexture.json    RenderTexture: {"width": 512, "height": 512, "depth": 24, ...}
//   .mat.json              Material: {"shader": "Lit", "properties": {"_Color": [1, 0, 0, 1],
//                          "_Glossiness": 0.2, "_MainTex": {"asset": "textures/a.png"}}}
//   .shader                Shader source (the Shader::Parse format); registered by its name
//   .mesh.json             Mesh: {"vertices": [[x, y, z]...], "uv": [...], "submeshes": [[0, 1,
//   2]]}
// Built-ins are named "builtin:Cube" (also Sphere, Cylinder, Plane, Quad, Disc) and
// "builtin:Default-Material". Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/gfx/Cubemap.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"

class TextureAsset final : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
};

class CubemapAsset final : public Asset {
public:
    std::shared_ptr<Cubemap> cubemap;
};

class RenderTextureAsset final : public Asset {
public:
    std::shared_ptr<RenderTexture> renderTexture;
};

class ShaderAsset final : public Asset {
public:
    std::shared_ptr<Shader> shader;
};

class MeshAsset final : public Asset {
public:
    std::shared_ptr<Mesh> mesh;
};

// Finds an asset by path and type, as a scene file or pack does (FieldContext::ReadAsset).
using AssetResolver = std::function<std::shared_ptr<Asset>(
    const std::string& path, std::type_index type, std::string& error)>;

class MaterialAsset final : public Asset {
public:
    std::shared_ptr<Material> material;

    // Textures (and a shader carried by the same pack) are named by path, so they are looked
    // up through whoever reads the material: the first reader resolves them, once.
    struct PendingTexture {
        std::string property;
        std::string path;
    };
    std::vector<PendingTexture> pendingTextures;
    std::string pendingShaderPath;
    std::string shaderName;  // for a shader registered after the material was read

    bool resolved() const { return resolved_; }
    // Error text, empty on success. Later calls after a success do nothing.
    std::string Resolve(const AssetResolver& resolve);

private:
    bool resolved_ = false;
};

// Which wrapper type a texture reference names, judged by its path.
std::type_index TextureAssetTypeFor(const std::string& path);

// File kinds by suffix, for pack tooling that dispatches on names.
struct RenderAssetKind {
    std::type_index type;
    std::vector<std::string> suffixes;
};
const std::vector<RenderAssetKind>& RenderAssetKinds();

// Adds the loaders above and the "builtin" scheme to AssetLoaders.
void RegisterRenderAssetLoaders();
