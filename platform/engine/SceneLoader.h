#pragma once
// Named scenes with build indices (their order of registration), loaded in single mode: the
// running scene's objects are destroyed, then the new scene's objects are built and wake.
// A load asked for during a frame happens at the end of that frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    bool isLoaded = false;
    bool IsValid() const { return buildIndex >= 0; }
};

class SceneLoader {
public:
    // A scene built by code, or read from a JSON scene file.
    static void Register(const std::string& name, std::function<void()> build);
    static void RegisterFile(const std::string& name, const std::string& path);
    static void ClearRegistry();

    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    // Loads now (host start-up and tests); returns false with a logged error when it cannot.
    static bool LoadSceneNow(const std::string& name);

    // Folder that {"asset": path} references in scene files are read from.
    static void SetContentRoot(const std::string& dir);

    static Scene GetActiveScene();
    static int sceneCountInBuildSettings();
    static Event<Scene>& sceneLoaded();
};
