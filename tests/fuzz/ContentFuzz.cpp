// Content a pack or the data folder brings in, each through the reader the app uses for it:
// models (with their pictures), animator controllers, materials, mesh documents, PNG and JPEG
// pictures, recorded phone paths, the simulated OS's record, room documents and string tables.
// Each must give its result or a message, never a crash, a hang or runaway memory.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/DataFolder.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/GameObject.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/l10n/StringTable.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/RenderAssets.h"
#include "platform/xr/sim/SimMotion.h"
#include "platform/xr/sim/SimRoom.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

// A refusal says why, naming what was read.
template <class T>
void LoadAs(const std::uint8_t* data, std::size_t size, const std::string& path) {
    FuzzWorld();
    std::string error;
    auto asset = AssetLoaders::Load(typeid(T), Bytes(data, size), path, error);
    FuzzCheck(asset || !error.empty(), "'" + path + "' refused without a message");
}

// One scratch folder per process for the readers that take a file.
const fs::path& Scratch() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kestrani-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Scratch(), ec);
        });
        return d;
    }();
    return dir;
}

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

int FuzzModel(const std::uint8_t* data, std::size_t size) {
    FuzzWorld();
    std::string error;
    auto model = ModelAsset::Load(Bytes(data, size), "fuzz.glb", error);
    if (!model) {
        FuzzCheck(error.rfind("model 'fuzz.glb': ", 0) == 0, "a refusal names the model: " + error);
        return 0;
    }
    // A model that loads can be placed, and every node has a path that finds it again.
    GameObject* root = model->Instantiate();
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        int top = static_cast<int>(i);
        while (model->nodes[static_cast<std::size_t>(top)].parent >= 0)
            top = model->nodes[static_cast<std::size_t>(top)].parent;
        if (std::find(model->roots.begin(), model->roots.end(), top) == model->roots.end())
            continue;  // outside the scene: not placed
        const std::string path = model->NodePath(static_cast<int>(i));
        FuzzCheck(root->transform()->Find(path) != nullptr,
                  "node path '" + path + "' finds nothing");
    }
    DestroyImmediate(root);
    return 0;
}

int FuzzImage(const std::uint8_t* data, std::size_t size) {
    ImageData image;
    std::string error;
    if (!ImageCodec::Decode(Bytes(data, size), image, &error)) {
        FuzzCheck(!error.empty(), "a refused picture says why");
        return 0;
    }
    FuzzCheck(image.width > 0 && image.height > 0 &&
                  image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4,
              "a decoded picture holds width x height pixels");
    return 0;
}

int FuzzAnimatorController(const std::uint8_t* data, std::size_t size) {
    LoadAs<AnimatorController>(data, size, "fuzz.controller.json");
    return 0;
}

int FuzzMaterial(const std::uint8_t* data, std::size_t size) {
    LoadAs<MaterialAsset>(data, size, "fuzz.mat.json");
    return 0;
}

int FuzzMeshDocument(const std::uint8_t* data, std::size_t size) {
    LoadAs<MeshAsset>(data, size, "fuzz.mesh.json");
    return 0;
}

int FuzzPoseFile(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Scratch() / "pose.txt";
    WriteFile(file, data, size);
    std::vector<SimPoseSample> path;
    std::string error;
    if (!SimMotion::ReadPath(file.string(), path, error)) {
        FuzzCheck(!error.empty(), "a refused pose file says why");
        return 0;
    }
    FuzzCheck(!path.empty(), "a pose file that reads holds poses");
    for (std::size_t i = 1; i < path.size(); ++i)
        FuzzCheck(path[i].time >= path[i - 1].time, "pose times run forward");
    return 0;
}

int FuzzOsState(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = Scratch() / "os";
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(dir / "os-state.json", data, size);
    const std::string moved = CheckOsState(dir.string());
    // Kept only when it is a record; otherwise moved aside with a message.
    FuzzCheck(moved.empty() == fs::exists(dir / "os-state.json"),
              "os-state.json is kept exactly when it is a record: " + moved);
    return 0;
}

int FuzzRoomDocument(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const Json j = ParseJson(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!error.empty()) return 0;
    SimRoomDefinition definition;
    if (!FromJson(j, definition).empty()) return 0;
    SimRoom room;
    if (!room.LoadDefinition(std::move(definition), error)) {
        FuzzCheck(!error.empty(), "a refused room says why");
        return 0;
    }
    // A room that loads can be looked at.
    for (const glm::vec3 direction : {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)})
        if (auto hit = room.Raycast(glm::vec3(0, 1.4f, 0), direction))
            (void)room.Irradiance(hit->point, glm::vec3(0, 1, 0));
    return 0;
}

int FuzzStringTable(const std::uint8_t* data, std::size_t size) {
    const StringTable table = StringTable::Parse(
        "en", std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!table.IsLoaded()) {
        FuzzCheck(!table.Error().empty(), "a refused table says why");
        return 0;
    }
    // Every message compiles or says why, and formats without arguments or says why.
    for (const std::string& key : table.Keys()) {
        auto formatter = table.Formatter(key);
        FuzzCheck(formatter ? *formatter != nullptr : !formatter.error().empty(),
                  "'" + key + "' neither compiles nor says why");
        if (formatter && *formatter) (void)(*formatter)->Format({});
    }
    return 0;
}
