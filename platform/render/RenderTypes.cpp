#include "platform/render/RenderTypes.h"

#include <algorithm>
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
// The file is opened when a player prepares it, on the player's worker: a scene holds clips it
// may never play, and opening one reads its streams. Loading only checks that it is an MP4.
std::shared_ptr<VideoClipAsset> LoadVideoClip(std::span<const uint8_t> bytes,
                                              const std::string& path, std::string& error) {
    static constexpr char kFileType[] = {'f', 't', 'y', 'p'};
    if (bytes.size() < 8 || !std::equal(bytes.begin() + 4, bytes.begin() + 8, kFileType)) {
        error = "video '" + path + "': not an MP4 file (it does not begin with an 'ftyp' box)";
        return nullptr;
    }
    auto asset = std::make_shared<VideoClipAsset>();
    // Players decode from memory.
    asset->clip = VideoClip::FromBytes(
        std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()), path);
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
