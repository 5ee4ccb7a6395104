/*
 * Keeps the record in memory and its JSON data file in step. Awake fixes the path and calls Load,
 * which parses into a separate record, swaps that in, saves if the file needed repair, and then
 * sets the listener pause. A file that cannot be used is moved aside; if that fails,
 * damagedFileInPlace makes Save retry the move before it writes anything.
 */
#include "src/storage/LocalStorageManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/audio/AudioRuntime.h"
#include "platform/engine/Device.h"

namespace fs = std::filesystem;

namespace Vexo::Storage {

namespace {
constexpr const char* kPrefix = "[LocalStorageManager] ";

// Far above any record; a larger file is not one.
constexpr off_t kMaxFileBytes = off_t{16} << 20;

// Empty `error` on success. Only a regular file is read: a FIFO would block the start, a
// folder or a device is no record, and a link is not followed.
std::string ReadWhole(const fs::path& path, std::string& error) {
    // O_NONBLOCK lets the open of a FIFO return at once, so the type check below gets to run.
    // O_NOFOLLOW makes a link in the last path component fail with ELOOP.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ELOOP ? "it is a symbolic link"
                               : std::string("it cannot be opened: ") + std::strerror(errno);
        return {};
    }
    struct stat st {};
    std::string text;
    // Asking the open descriptor, not the path, ties the checked type and size to the file that is
    // then read.
    if (::fstat(fd, &st) != 0) {
        error = std::string("it cannot be examined: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "it is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
    } else if (st.st_size > kMaxFileBytes) {
        error = "it is " + std::to_string(st.st_size) + " bytes, far more than a record";
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal can interrupt a read before any byte arrives; that is a retry, not a
            // failure.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("reading it failed: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
            // Checked again because the file can grow after fstat. The limit is 16 * 1048576 =
            // 16777216 bytes, and a file of exactly that size passes both checks.
            if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
                error = "it grew past " + std::to_string(kMaxFileBytes) + " bytes while read";
                break;
            }
        }
    }
    ::close(fd);
    // Text gathered before a failure is dropped, so a caller does not parse half a file.
    return error.empty() ? text : std::string();
}

// lstat looks at a link itself, so a link to nothing still counts as present and goes on to be
// refused by ReadWhole.
bool Exists(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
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
    // Read into a fresh record, then taken over in place: references into the record survive.
    Storage::ExperienceData loaded;
    LoadInto(loaded);
    experienceData.ReplaceWith(std::move(loaded));
    // Save writes experienceData, so the repair has to wait until ReplaceWith has run; saving from
    // within LoadInto would write the earlier record.
    if (pendingRepairSave) {
        pendingRepairSave = false;
        Save();
    }
    AudioListener::SetPause(!experienceData.settingsData.sound);
}

void LocalStorageManager::LoadInto(Storage::ExperienceData& record) {
    // Each load judges the file anew; a flag left from an earlier load would make Save move a
    // readable file aside.
    damagedFileInPlace = false;

    RemoveLeftoverTemporaryFile();
    if (Exists(filePath)) {
        std::string problem;
        const std::string text = ReadWhole(filePath, problem);
        Json json;
        // The first failure stays in `problem`: text that was not read is not parsed, and valid
        // JSON such as [1] is still refused because a record must be an object.
        if (problem.empty()) {
            json = ParseJson(text, problem);
            if (problem.empty() && !json.is_object()) problem = "it is not a JSON object";
        }
        if (!problem.empty()) {
            SetAsideUnreadableFile(problem);
        } else {
            if (std::string error = FromJson(json, record); !error.empty())
                Debug::LogWarning(std::string(kPrefix) + filePath + ": " + error +
                                  "; that value keeps its default.");
            auto id = json.find("UserId");
            // An id of another type, as in {"UserId": 5}, counts as missing and leads to the
            // repair save.
            const bool fileHadId = id != json.end() && id->is_string();
            // The fresh id must survive, so it is written at once.
            if (!record.CheckIfValid() || !fileHadId) pendingRepairSave = true;
        }
    }
}

// A save cut short by a crash leaves its temporary file; it holds nothing the data file lacks.
void LocalStorageManager::RemoveLeftoverTemporaryFile() {
    const std::string temp = filePath + ".tmp";
    if (!Exists(temp)) return;
    std::error_code ec;
    // remove_all reports the number of entries removed, so 0 without an error code means the path
    // had already gone.
    if (fs::remove_all(temp, ec) == 0 || ec)
        Debug::LogWarning(std::string(kPrefix) + "Cannot remove the unfinished save " + temp +
                          (ec ? ": " + ec.message() : std::string()) + ".");
    else
        Debug::Log(std::string(kPrefix) + "Removed the unfinished save " + temp + ".");
}

void LocalStorageManager::SetAsideUnreadableFile(const std::string& problem) {
    std::string error;
    // An empty path signals that the move failed, with the reason in `error`.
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
    // The move is tried again on each save. Returning before the write is what keeps the damaged
    // file intact while it is still in place.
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
    // Taken before the write, because it decides whether the failure message can speak of a
    // previous file.
    const bool hadFile = Exists(filePath);
    const std::string error = WriteFileDurably(filePath, ToJsonText(experienceData), *fileSystem);
    if (!error.empty()) {
        Debug::LogError(std::string(kPrefix) + "Could not save: " + error +
                        (hadFile ? ". The previous file is kept."
                                 : ". Nothing was saved before; the record stays in memory only."));
        return false;
    }
    return true;
}

void LocalStorageManager::Reset() {
    // damagedFileInPlace stays as it is, so a Save after a reset still deals with the damaged file
    // first.
    experienceData.ReplaceWith(Storage::ExperienceData());
}

void LocalStorageManager::LogServerConfig() {
    Debug::Log(ToJsonText(experienceData.serverConfig));
}

void LocalStorageManager::SetSettingsUpdated() {
    SettingsUpdated.Invoke();
}

}  // namespace Vexo::Storage
