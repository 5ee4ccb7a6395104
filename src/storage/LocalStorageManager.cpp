#include "src/storage/LocalStorageManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Device.h"
#include "platform/audio/AudioRuntime.h"

namespace fs = std::filesystem;

namespace Vexo::Storage {

namespace {
constexpr const char* kPrefix = "[LocalStorageManager] ";

// Empty `error` on success.
std::string ReadWhole(const fs::path& path, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "it is a folder";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) error = "reading it failed";
    return text.str();
}
}  // namespace

void LocalStorageManager::Awake() {
    UseFilePath();
    Load();
}

void LocalStorageManager::UseFilePath() {
    filePath = Application::persistentDataPath() + "/data.json";
}

void LocalStorageManager::Load() {
    if (filePath.empty()) UseFilePath();
    experienceData = Storage::ExperienceData();
    damagedFileInPlace = false;

    std::error_code ec;
    const bool exists = fs::exists(filePath, ec) || fs::is_symlink(filePath, ec);
    if (exists) {
        std::string problem;
        const std::string text = ReadWhole(filePath, problem);
        Json json;
        if (problem.empty()) {
            json = ParseJson(text, problem);
            if (problem.empty() && !json.is_object()) problem = "it is not a JSON object";
        }
        if (!problem.empty()) {
            SetAsideUnreadableFile(problem);
        } else {
            if (std::string error = FromJson(json, experienceData); !error.empty())
                Debug::LogWarning(std::string(kPrefix) + filePath + ": " + error +
                                  "; that value keeps its default.");
            auto id = json.find("UserId");
            const bool fileHadId = id != json.end() && id->is_string();
            // The fresh id must survive, so it is written at once.
            if (!experienceData.CheckIfValid() || !fileHadId) Save();
        }
    }
    AudioListener::SetPause(!experienceData.settingsData.sound);
}

void LocalStorageManager::SetAsideUnreadableFile(const std::string& problem) {
    std::string error;
    const fs::path aside = MoveAside(filePath, error, *fileSystem);
    if (aside.empty()) {
        damagedFileInPlace = true;
        Debug::LogError(
            std::string(kPrefix) + filePath + " is unusable (" + problem + ") and " + error +
            ". Starting with defaults; the file is left in place and not written over.");
        return;
    }
    Debug::LogWarning(std::string(kPrefix) + filePath + " is unusable (" + problem +
                      "); kept it as " + aside.string() + " and started with defaults.");
}

bool LocalStorageManager::Save() {
    if (filePath.empty()) UseFilePath();
    if (damagedFileInPlace) {
        std::string error;
        if (MoveAside(filePath, error, *fileSystem).empty()) {
            Debug::LogError(std::string(kPrefix) + "Not saving: the unusable " + filePath +
                            " still cannot be moved aside (" + error + ").");
            return false;
        }
        damagedFileInPlace = false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(filePath).parent_path(), ec);
    const std::string error = WriteFileDurably(filePath, ToJsonText(experienceData), *fileSystem);
    if (!error.empty()) {
        Debug::LogError(std::string(kPrefix) + "Could not save: " + error +
                        ". The previous file is kept.");
        return false;
    }
    return true;
}

void LocalStorageManager::Reset() {
    experienceData = Storage::ExperienceData();
}

void LocalStorageManager::LogServerConfig() {
    Debug::Log(ToJsonText(experienceData.serverConfig));
}

void LocalStorageManager::SetSettingsUpdated() {
    SettingsUpdated.Invoke();
}

}  // namespace Vexo::Storage
