/*
 * Reads the scene list and registers a file for each name, keeping the list's order. An error in
 * the list ends the work and comes back as text, while a mixer failure is only a warning.
 */
#include <filesystem>

#include "platform/audio/AudioRuntime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Json.h"
#include "platform/engine/SceneLoader.h"
#include "src/main/AppTypes.h"

std::string RegisterAppScenes(const std::string& contentDir) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(contentDir) / "scenes";
    Result<std::string> text = ReadWholeFile<std::string>(dir / "build.json", kMaxWholeFileBytes);
    if (!text) return "cannot read " + (dir / "build.json").string();
    std::string error;
    Json list = ParseJson(*text, error);
    if (!error.empty()) return (dir / "build.json").string() + ": " + error;
    if (!list.contains("scenes") || !list["scenes"].is_array())
        return (dir / "build.json").string() + ": expected {\"scenes\": [names...]}";
    // The list's outer shape is checked before this point, so an unreadable or malformed
    // build.json leaves the earlier registry in place. Clearing makes a repeated call start from
    // an empty list.
    SceneLoader::ClearRegistry();
    SceneLoader::SetContentRoot(contentDir);
    // Without the mixer file every group still works, at full volume.
    if (std::string mixerError = AudioRuntime::LoadMixer(contentDir + "/audio/mixer.json");
        !mixerError.empty())
        Debug::LogWarning(mixerError);
    for (const Json& name : list["scenes"]) {
        if (!name.is_string()) return (dir / "build.json").string() + ": scene names must be texts";
        std::string n = name.get<std::string>();
        // For example, the name "Menu" is registered with scenes/Menu.json under the content
        // folder.
        SceneLoader::RegisterFile(n, (dir / (n + ".json")).string());
    }
    return {};
}
