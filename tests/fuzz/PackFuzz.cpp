// Content packs as they come off the network: opened, the manifest read, every entry loaded
// as its own type (prefabs build their tree hidden, with the app's component types) and one
// copy of each prefab made, then the pack unloaded with everything made from it.
//
// The first byte picks the input's form: 0 is a pack file as it stands; anything else is the
// text of a manifest and a prefab, separated by a NUL byte, written into a well-formed pack
// (so the mutations reach the JSON readers instead of dying at the archive's checksums).
#include <memory>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/PackArchive.h"
#include "platform/assets/PackWriter.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "src/main/AppTypes.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {
std::vector<std::uint8_t> WellFormedPack(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = text.find('\0');
    PackWriter writer("fuzz");
    (void)writer.Add(std::string(AssetBundleManifest::kEntryPath), text.substr(0, cut));
    if (cut != std::string::npos) (void)writer.Add("Fuzz.prefab.json", text.substr(cut + 1));
    auto bytes = writer.Write();
    return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}
}  // namespace

int FuzzPack(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Engine& engine = FuzzWorld();
    std::vector<std::uint8_t> bytes = data[0] == 0
                                          ? std::vector<std::uint8_t>(data + 1, data + size)
                                          : WellFormedPack(data + 1, size - 1);
    auto archive = PackArchive::FromBytes("fuzz", std::move(bytes));
    if (!archive) return 0;
    auto manifest = AssetBundleManifest::LoadFrom(*archive);
    if (manifest && *manifest) (void)(*manifest)->GetAllAssetBundles();

    auto bundle = AssetBundle::LoadFromArchive(std::move(*archive));
    if (!bundle) return 0;
    for (const auto& asset : (*bundle)->LoadAllAssets()) {
        if (auto prefab = std::dynamic_pointer_cast<GameObjectAsset>(asset))
            (void)prefab->Instantiate();
    }
    (*bundle)->Unload(true);
    engine.Frame();  // the destroys take effect at the end of the frame
    return 0;
}
