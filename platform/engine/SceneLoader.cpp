/*
 * Keeps an ordered list of scene definitions and replaces the running scene with one of them,
 * built by a callback or from a JSON file. LoadScene only stores a load on the engine for later,
 * while LoadSceneNow performs it before returning; both end in LoadDefinition. The registry,
 * active scene, handle counter and content root are shared by the whole process, so scenes must be
 * registered before they are asked for.
 */
#include "platform/engine/SceneLoader.h"

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Prefab.h"

namespace {
struct Definition {
    std::string name;
    std::function<void()> build;
    std::string path;
};

std::vector<Definition>& Registry() {
    static std::vector<Definition> scenes;
    return scenes;
}

Scene& Active() {
    static Scene active;
    return active;
}

// Starts at 1, so no loaded scene has the 0 of a default Scene. Loading the same scene again gives
// it a new handle.
int nextHandle = 1;

std::string& ContentRoot() {
    static std::string root = ".";
    return root;
}

// With duplicate names the first registered wins. The pointer goes into the vector, so it holds
// only until the registry grows or is cleared.
const Definition* FindByName(const std::string& name) {
    for (auto& d : Registry())
        if (d.name == name) return &d;
    return nullptr;
}

bool BuildFromFile(const Definition& d) {
    Result<std::string> text = ReadWholeFile<std::string>(d.path, kMaxWholeFileBytes);
    if (!text) {
        Debug::LogError("Scene '" + d.name + "' cannot be read from " + d.path);
        return false;
    }
    std::string error;
    Json doc = ParseJson(*text, error);
    if (!error.empty()) {
        Debug::LogError("Scene '" + d.name + "' (" + d.path + "): " + error);
        return false;
    }
    PrefabLoadOptions options;
    options.label = "scene '" + d.name + "'";
    options.assets = [](const std::string& path, std::type_index type, std::string& error) {
        return AssetLoaders::LoadFile(ContentRoot(), path, type, error);
    };
    PrefabLoadResult r = LoadObjects(doc, options);
    if (!r.error.empty()) {
        Debug::LogError(r.error);
        return false;
    }
    return true;
}

bool LoadDefinition(const Definition& d, int index) {
    Engine& e = Engine::Current();
    if (Active().isLoaded) e.DestroySceneObjects(Active().handle);
    Active() = Scene{d.name, index, nextHandle++, true};
    // Set before the build, so code run by the build already sees the new scene as active.
    e.activeSceneHandle = Active().handle;
    bool ok = d.build ? (d.build(), true) : BuildFromFile(d);
    SceneLoader::sceneLoaded().Invoke(Active());
    return ok;
}

// There is one pending slot: a second request before it runs replaces the first.
void Request(const Definition* d, const std::string& what) {
    if (!d) {
        Debug::LogError("Scene '" + what +
                        "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    int index = static_cast<int>(d - Registry().data());
    // The load runs later, when the registry may have changed, so the lambda owns a copy instead
    // of the pointer.
    Definition copy = *d;
    Engine::Current().pendingSceneLoad = [copy, index] { LoadDefinition(copy, index); };
}
}  // namespace

void SceneLoader::Register(const std::string& name, std::function<void()> build) {
    Registry().push_back({name, std::move(build), {}});
}

void SceneLoader::RegisterFile(const std::string& name, const std::string& path) {
    Registry().push_back({name, nullptr, path});
}

void SceneLoader::ClearRegistry() {
    Registry().clear();
    Active() = Scene{};
}

void SceneLoader::LoadScene(const std::string& name) {
    Request(FindByName(name), name);
}

void SceneLoader::LoadScene(int buildIndex) {
    auto& r = Registry();
    // With three scenes, 2 is the last valid index; 3 or -1 becomes null, which Request logs as
    // '#3' or '#-1'.
    Request(buildIndex >= 0 && buildIndex < static_cast<int>(r.size()) ? &r[buildIndex] : nullptr,
            "#" + std::to_string(buildIndex));
}

bool SceneLoader::LoadSceneNow(const std::string& name) {
    const Definition* d = FindByName(name);
    if (!d) {
        Debug::LogError("Scene '" + name + "' is not registered");
        return false;
    }
    return LoadDefinition(*d, static_cast<int>(d - Registry().data()));
}

void SceneLoader::SetContentRoot(const std::string& dir) {
    ContentRoot() = dir;
}

// Returns a copy, which a later load does not update.
Scene SceneLoader::GetActiveScene() {
    return Active();
}
int SceneLoader::sceneCountInBuildSettings() {
    return static_cast<int>(Registry().size());
}

Event<Scene>& SceneLoader::sceneLoaded() {
    static Event<Scene> e;
    return e;
}
