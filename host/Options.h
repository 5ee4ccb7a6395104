#pragma once
// The kestrani command line.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct HostOptions {
    bool headless = false;
    std::optional<double> seconds;  // app time to run, then exit 0
    // A headless run without --seconds plays the demo for this long.
    static constexpr double kDemoSeconds = 40;
    bool fast = false;    // manual clock, one frame of 1/fps per loop
    std::string dataDir;  // empty: the default under XDG_DATA_HOME or ~/.local/share
    std::string deviceModel = "Desktop";
    std::string os = "Linux";
    std::string language = "en";
    std::string environment;  // empty: the scene's own
    std::string server;       // --server: serverBaseUrl for the run; empty: the embedded server
    std::optional<unsigned> seed;
    bool trace = false;
    std::string script;  // --script FILE: run a host script beside the frame loop
    bool help = false;
    std::string logFile;   // --log FILE: the full log; empty: kestrani.log in the data folder
    bool verbose = false;  // --verbose: every log line on the console, not only warnings and errors
    // The display: --window opens one even without a desktop display; --render draws headless
    // runs off-screen; --screen WxH is the window's (and the app's screen) size; --safe-area
    // X,Y,W,H the notch-free part of it in pixels from the lower left.
    bool window = false;
    bool render = false;
    int screenWidth = 540;
    int screenHeight = 1170;
    std::optional<std::array<int, 4>> safeArea;
    // The simulated phone: the room it stands in, and a path to save or play back.
    std::string room = "living";
    std::string recordPose;
    std::string replayPose;
    std::string preview;  // --preview PACK: show that pack's scene alone instead of the app
    // The simulated phone OS: the camera permission to start from (ask, granted, denied;
    // none keeps the one the OS remembers) and a free space to report instead of the disk's.
    std::optional<std::string> cameraPermission;
    std::optional<long long> freeSpaceMb;
    // --clock HH:MM: the phone's local time of day for the whole run (today's date).
    std::optional<std::chrono::minutes> clock;
    // --frame-times FILE: each frame's wall time (its work, not the wait for the next) with the
    // section it ran in, one "section milliseconds" line per frame.
    std::string frameTimes;
    bool debugPanel = false;  // --debug-panel: the testers' panel can be opened for the run
    // --record FILE: an MP4 film of the AR view (the main camera, no UI), one video frame per
    // app frame at 30 a second, so a --fast scripted run films the same frames every time.
    std::string film;
};

struct ParseResult {
    HostOptions options;
    std::string error;  // one line naming the bad option or value; empty when fine
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();
// What a bad option value prints: its one line and where the options are told.
std::string BadOption(const std::string& error);
