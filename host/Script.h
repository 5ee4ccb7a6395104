#pragma once
// The host's line-based scripts, run beside the frame loop (one step check per frame):
//
//   # comment
//   wait SECONDS                 app time
//   tap PATH                     press and release at the centre of a UI element, or where the
//                                main camera sees a world object (its collider's centre)
//   until section NAME [TIMEOUT] wait for the section (default timeout 30 s of app time); NAME is
//                                a section type's name
//   expect log TEXT              some line logged so far contains TEXT
//   pause | resume               app to the background and back
//   until log TEXT               wait until some line logged so far contains TEXT (30 s)
//   dialog allow|deny [TIMEOUT]  wait for the system's camera permission dialog (default
//                                10 s of app time) and answer it
//   settings camera on|off [TIMEOUT]  wait for the app's page in the system settings, then
//                                flip its camera switch
//   settings close               leave the settings page, back to the app
//   hold PATH SECONDS            press a UI element's centre, keep the finger there for this much
//                                app time, then lift it
//   share pick TARGET [TIMEOUT]  wait for the system's share sheet (default 10 s) and send the
//                                files to one of its targets (Messages, Mail, Files)
//   share cancel [TIMEOUT]       wait for the share sheet and cancel it
//   screenshot FILE              PNG of the current frame (needs rendering)
//   quit                         end the run (exit 0)
//   until tracking STATE [TIMEOUT]  wait for the app's tracking state (NotTracking,
//                                TrackingInInsufficientSpace, Tracking; default 30 s)
//   expect tracking STATE        the tracking state is STATE now
// The simulated phone (each motion waits until it is done, and fails when it is not done 10 s
// of app time after its own seconds; metres, degrees, seconds):
//   move X Y Z SECONDS           glide to a point      walk X Y Z SECONDS  walk there
//   turn YAW PITCH SECONDS       face a heading (yaw 0 looks along +z; pitch up is positive)
//   look X Y Z SECONDS           turn to look at a point
//   shake SECONDS                shake the phone (excessive motion)
//   light LEVEL                  the room's light, 1 as described, 0 dark
//   force REASON | clear         force a not-tracking reason (e.g. InsufficientLight) / stop
//   drag X0 Y0 X1 Y1 SECONDS     drag a finger across the screen (pixels from the lower left)
//   session on|off|reset         switch the AR session directly
//   arview FILE                  PNG of the AR camera's picture without the UI (needs rendering)
//
// PATH names an object by its names from any active object down, separated by "/":
// "Start/completeSectionButton" is the object completeSectionButton under an object named Start.
// A failed until or expect, a bad line, or a path that names no element ends the run with
// exit code 1 and one line saying why.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Result.h"

struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;  // words; for "expect log" the rest of the line
};

struct ScriptHooks {
    std::function<Result<void>(const std::string& path)> tap;
    std::function<std::string()> currentSection;
    std::function<Result<void>(const std::string& file)> screenshot;
    std::function<void(bool paused)> setPaused;
    // The simulated phone's commands (an error with the reason), whether one is still running,
    // and the app's tracking state.
    std::function<Result<void>(const std::vector<std::string>& words)> device;
    std::function<bool()> deviceBusy;
    std::function<std::string()> trackingState;
    // The simulated phone OS: its permission dialog and the app's settings page.
    std::function<bool()> dialogShowing;
    std::function<void(bool allow)> answerDialog;
    std::function<bool()> settingsOpen;
    std::function<void(bool on)> setSettingsCamera;
    std::function<void()> closeSettings;
    // A finger held on a UI element (an error with the reason), and lifted again.
    std::function<Result<void>(const std::string& path)> press;
    std::function<void()> release;
    // The system's share sheet.
    std::function<bool()> shareSheetShowing;
    std::function<void(const std::string& target)> pickShareTarget;
    std::function<void()> cancelShareSheet;
};

class Script {
public:
    // Far beyond any hand-written script.
    static constexpr size_t kMaxScriptBytes = 1 << 20;
    // App time a phone motion may take beyond its own seconds before its line fails.
    static constexpr double kMotionGrace = 10;

    // Parses the whole file first, so a typo (a misspelt section too) fails before anything
    // runs. A bad line's error names it once, cut short.
    static Result<std::vector<ScriptLine>> Parse(const std::string& text);
    Result<void> LoadText(const std::string& text);
    Result<void> LoadFile(const std::string& path);

    enum class State { Running, Finished, Failed };
    // Call once per frame after the frame ran, with the frame's app time and the lines
    // logged so far.
    State Step(double appTime, const std::vector<std::string>& log, const ScriptHooks& hooks);
    const std::string& failure() const { return failure_; }

private:
    std::vector<ScriptLine> lines_;
    size_t next_ = 0;
    double waitUntil_ = -1;
    bool deviceStarted_ = false;
    bool holding_ = false;
    std::string failure_;
    State Fail(const ScriptLine& line, const std::string& why);
};
