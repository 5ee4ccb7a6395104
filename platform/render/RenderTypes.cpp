/*
 * Makes the render components known to TypeRegistry by name and adds the asset loaders, including
 * one for video clips. That loader parses the file bytes into a VideoClipAsset, or returns null
 * with an error that starts with the path.
 */
#include "platform/render/RenderTypes.h"

#include <filesystem>

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/VideoPlayerComponent.h"

namespace {
std::shared_ptr<VideoClipAsset> LoadVideoClip(std::span<const uint8_t> bytes,
                                              const std::string& path, std::string& error) {
    // The span does not own its bytes, so they are copied once into a shared block. The clip keeps
    // that block, which therefore lives on after the caller's buffer is gone.
    auto data = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    auto asset = std::make_shared<VideoClipAsset>();
    if (VideoStatus status = VideoClip::Load(data, path, asset->clip); !status) {
        error = "video '" + path + "': " + status.error;
        return nullptr;
    }
    // Keep the bytes: players decode from memory.
    asset->clip.bytes = data;
    asset->clip.originalPath = path;
    return asset;
}
}  // namespace

void RegisterRenderTypes() {
    TypeRegistry& types = TypeRegistry::Instance();
    types.RegisterComponent<Camera>("Camera");
    types.RegisterComponent<MeshFilter>("MeshFilter");
    types.RegisterComponent<MeshRenderer>("MeshRenderer");
    types.RegisterComponent<Light>("Light");
    types.RegisterComponent<ReflectionProbe>("ReflectionProbe");
    types.RegisterComponent<VideoPlayerComponent>("VideoPlayer");
    RegisterRenderAssetLoaders();
    AssetLoaders::Register<VideoClipAsset>(LoadVideoClip);
}
