#pragma once
// The phone's camera permission as the operating system keeps it: not asked, granted or
// denied, remembered across runs in "os-state.json" in the persistent data folder (the OS's
// own record, never the app's data file).
//
// A request while not asked puts the system's dialog over the app ("Allow" / "Don't allow");
// the app is paused while it is up, as on a phone. A denied permission stays denied (requests
// show nothing) until the switch on the app's settings page is flipped. The host draws the
// dialog and the settings page and answers them from the window or from a script.
// Main thread only.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"

enum class PermissionStatus { NotAsked = 0, Granted = 1, Denied = 2 };
inline constexpr std::array<std::string_view, 3> kPermissionStatusNames = {"ask", "granted",
                                                                           "denied"};
static_assert(kPermissionStatusNames.size() == static_cast<size_t>(PermissionStatus::Denied) + 1);
std::string_view ToString(PermissionStatus status);
std::optional<PermissionStatus> ParsePermissionStatus(std::string_view text);

class CameraPermission {
public:
    static PermissionStatus Status();
    static bool IsGranted() { return Status() == PermissionStatus::Granted; }
    // Sets and stores the state, as a fresh phone set up that way would have it
    // (--camera-permission).
    static void SetStatus(PermissionStatus status);

    // The system dialog, when the app has never been asked; otherwise nothing shows.
    static void Request();
    static bool DialogShowing();
    // The user's answer; false when no dialog is up.
    static bool AnswerDialog(bool allow);

    // The app's page in the system settings, with the camera switch.
    static void OpenSettingsPage();
    static bool SettingsPageOpen();
    // False when the page is not open.
    static bool SetSettingsSwitch(bool on);
    // Back from the settings page to the app.
    static bool CloseSettingsPage();

    // Raised whenever the state changes (answer, switch); the AR camera and tests listen.
    static inline Event<PermissionStatus> Changed;

    // The file the state lives in, under the current data folder.
    static std::string StateFile();
    // Forgets what was read, the dialog and the page (tests; a new data folder).
    static void Forget();
};
