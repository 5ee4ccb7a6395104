/*
 * Keeps one process-wide permission record, read from a JSON file on first use and rewritten when
 * the status changes. Queries and requests call Load first, so they follow the current data
 * folder, and status changes pass through Set, which stores the file before it raises Changed. The
 * dialog and the settings page are flags held in memory only. Opening either one sends the app to
 * the background, and answering or closing it brings the app back.
 */
#include "platform/os/CameraPermission.h"

#include <filesystem>
#include <fstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Json.h"
#include "platform/os/OsTasks.h"

namespace fs = std::filesystem;

namespace {

struct PermissionState {
    std::string loadedFrom;  // the file the status was read from; empty: not read yet
    PermissionStatus status = PermissionStatus::NotAsked;
    bool dialog = false;
    bool settingsPage = false;
};

PermissionState& State() {
    static PermissionState state;
    return state;
}

// Runs at the start of nearly every call and returns at once while the path is unchanged, so edits
// made to the file on disk are not noticed until Forget. A new data folder gives a new path and
// therefore a fresh read.
void Load() {
    PermissionState& s = State();
    const std::string file = CameraPermission::StateFile();
    if (s.loadedFrom == file) return;
    // Noted before the read, so a missing or broken file is tried once and then counts as not
    // asked.
    s.loadedFrom = file;
    s.status = PermissionStatus::NotAsked;
    s.dialog = s.settingsPage = false;
    Result<std::string> text = ReadWholeFile<std::string>(file, kMaxWholeFileBytes);
    if (!text) return;
    // With the last argument false, bad JSON gives a discarded value instead of an exception; it
    // is no object, so it ends in the warning below.
    Json doc = Json::parse(*text, nullptr, false);
    std::optional<PermissionStatus> status;
    if (doc.is_object() && doc.contains("camera") && doc["camera"].is_string())
        status = ParsePermissionStatus(doc["camera"].get<std::string>());
    if (!status) {
        Debug::LogWarning("[OS] Unreadable permission state in " + file +
                          "; camera not asked yet.");
        return;
    }
    s.status = *status;
}

// Written whole into a side file and renamed over the old one, so a crash leaves either.
void Store() {
    const std::string file = CameraPermission::StateFile();
    const std::string temp = file + ".tmp";
    Json doc = Json::object();
    doc["camera"] = std::string(ToString(State().status));
    {
        std::ofstream out(temp, std::ios::trunc);
        out << doc.dump() << "\n";
        // Flushing brings out write errors, a failed open included, before the rename can replace
        // the old file.
        if (!out.flush()) {
            Debug::LogError("[OS] Cannot write the permission state to " + temp);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec)
        Debug::LogError("[OS] Cannot store the permission state in " + file + ": " + ec.message());
}

// Setting the status it already has neither writes nor raises Changed. The new status must be in
// place before Store, which reads it from the state.
void Set(PermissionStatus status) {
    Load();
    if (State().status == status) return;
    State().status = status;
    Store();
    CameraPermission::Changed.Invoke(status);
}

}  // namespace

std::string_view ToString(PermissionStatus status) {
    // The enum value is the index, so the names must stay in enum order.
    return kPermissionStatusNames[static_cast<size_t>(status)];
}

std::optional<PermissionStatus> ParsePermissionStatus(std::string_view text) {
    for (size_t i = 0; i < kPermissionStatusNames.size(); ++i)
        if (kPermissionStatusNames[i] == text) return static_cast<PermissionStatus>(i);
    return std::nullopt;
}

std::string CameraPermission::StateFile() {
    return (fs::path(Application::persistentDataPath()) / "os-state.json").string();
}

PermissionStatus CameraPermission::Status() {
    Load();
    return State().status;
}

void CameraPermission::SetStatus(PermissionStatus status) {
    Set(status);
}

void CameraPermission::Request() {
    Load();
    PermissionState& s = State();
    if (s.status != PermissionStatus::NotAsked || s.dialog) return;
    s.dialog = true;
    Debug::Log("[OS] Camera permission dialog: Allow / Don't allow");
    OsTasks::SendAppToBackground(true);
}

bool CameraPermission::DialogShowing() {
    Load();
    return State().dialog;
}

bool CameraPermission::AnswerDialog(bool allow) {
    if (!DialogShowing()) return false;
    // Cleared before Set, so a Changed listener already finds no dialog up.
    State().dialog = false;
    Debug::Log(std::string("[OS] Camera permission dialog answered: ") +
               (allow ? "Allow" : "Don't allow"));
    Set(allow ? PermissionStatus::Granted : PermissionStatus::Denied);
    OsTasks::SendAppToBackground(false);
    return true;
}

void CameraPermission::OpenSettingsPage() {
    Load();
    PermissionState& s = State();
    if (s.settingsPage) return;
    s.settingsPage = true;
    Debug::Log(std::string("[OS] Settings page of the app: camera switch ") +
               (s.status == PermissionStatus::Granted ? "on" : "off"));
    OsTasks::SendAppToBackground(true);
}

bool CameraPermission::SettingsPageOpen() {
    Load();
    return State().settingsPage;
}

bool CameraPermission::SetSettingsSwitch(bool on) {
    if (!SettingsPageOpen()) return false;
    Debug::Log(std::string("[OS] Settings page: camera switch ") + (on ? "on" : "off"));
    // Switching off while not asked yet also gives Denied, after which Request shows no dialog.
    Set(on ? PermissionStatus::Granted : PermissionStatus::Denied);
    return true;
}

bool CameraPermission::CloseSettingsPage() {
    if (!SettingsPageOpen()) return false;
    State().settingsPage = false;
    Debug::Log("[OS] Back from the settings page to the app");
    OsTasks::SendAppToBackground(false);
    return true;
}

void CameraPermission::Forget() {
    // An empty loadedFrom makes the next Load read the file again; the file itself is kept.
    State() = PermissionState{};
}
