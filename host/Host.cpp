#include "host/Host.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/ContentServer.h"
#include "host/DataFolder.h"
#include "host/HostDisplay.h"
#include "host/HostXR.h"
#include "host/LogFile.h"
#include "host/Preview.h"
#include "host/Script.h"
#include "host/SystemScreens.h"
#include "platform/audio/AudioRuntime.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InstallPaths.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneLoader.h"
#include "platform/http/WebRequestSystem.h"
#include "platform/os/CameraPermission.h"
#include "platform/os/FreeSpace.h"
#include "platform/os/OS.h"
#include "platform/os/OsTasks.h"
#include "platform/os/ShareSheet.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraInput.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/UiTestDriver.h"
#include "platform/uidraw/UiDraw.h"
#include "platform/video/VideoRecorder.h"
#include "src/app/AppConfigManager.h"
#include "src/app/UXManager.h"
#include "src/main/AppTypes.h"
#include "src/ui/LocalClock.h"

namespace fs = std::filesystem;

namespace {

// Where a tap on an object of the 3D world lands: at the centre of its collider (or its
// position) as the main camera sees it, where the UI lets the touch through to the world.
std::string WorldTapPoint(GameObject& target, glm::vec2& point) {
    const std::string name = "'" + target.name() + "'";
    Camera* camera = Camera::main();
    if (!camera) return "no camera sees " + name;
    const Collider* collider = target.GetComponent<Collider>();
    const glm::vec3 screen = camera->WorldToScreenPoint(collider ? collider->bounds().center
                                                                 : target.transform()->position());
    if (screen.z <= 0 || screen.x < 0 || screen.y < 0 ||
        screen.x >= static_cast<float>(Screen::width()) ||
        screen.y >= static_cast<float>(Screen::height()))
        return name + " is not in view";
    point = glm::vec2(screen);
    return "";
}
volatile std::sig_atomic_t interrupted = 0;

// A phone set to a language the app has no strings for shows the app's fallback; a run asked
// for one says so, and which languages there are (a table per language in `strings`).
std::string LanguageNote(const std::string& code, const fs::path& strings) {
    if (code.empty()) return "";
    std::string primary = code.substr(0, code.find_first_of("-_"));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::vector<std::string> known;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(strings, ec))
        if (entry.path().extension() == ".json") known.push_back(entry.path().stem().string());
    std::sort(known.begin(), known.end());
    if (known.empty() || std::find(known.begin(), known.end(), primary) != known.end()) return "";
    std::string list;
    for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
    return "--language " + code + ": the app has no strings in it and shows its fallback, as a " +
           "phone set to it would; its languages are " + list;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "kestrani").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "kestrani").string();
    return (fs::temp_directory_path() / "kestrani").string();
}

// One frame of the real-clock loop at the target rate (a non-positive rate means as fast as
// vertical sync would allow; without a display that is 60).
void WaitForNextFrame(const Clock& clock, double& nextFrameAt, int targetFps) {
    double period = 1.0 / (targetFps > 0 ? targetFps : 60);
    nextFrameAt += period;
    double now = clock.Now();
    if (nextFrameAt < now - period) nextFrameAt = now;  // fell behind: don't try to catch up
    if (nextFrameAt > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt - now));
}
// A script or pose file that cannot be read is a bad option value: nothing starts. 0 when both
// are fine, else the exit code.
int CheckStartFiles(const HostOptions& o, Script& script) {
    if (!o.script.empty()) {
        if (Result<void> loaded = script.LoadFile(o.script); !loaded) {
            std::fputs(BadOption("--script: " + loaded.error()).c_str(), stderr);
            return 2;
        }
    }
    // The pose file is read like data.json: a FIFO or a device must not hang the start (a
    // missing one is reported by the phone that reads it).
    if (std::error_code ec;
        !o.replayPose.empty() && fs::exists(fs::symlink_status(o.replayPose, ec))) {
        std::string text;
        if (std::string why = ReadLocalFile(o.replayPose, kMaxPoseFileBytes, text); !why.empty()) {
            std::fprintf(stderr, "kestrani: --replay-pose: %s: %s\n%s", o.replayPose.c_str(),
                         why.c_str(), Usage().c_str());
            return 2;
        }
    }
    return 0;
}

// Every logged line is kept for the script's `expect log` and written to the log file; the
// console shows warnings and errors, or everything with --verbose (and always when there is no
// log file). The console's own sink comes back when the run ends.
class HostLog {
public:
    HostLog(const HostOptions& o) : o_(o) {}
    ~HostLog() {
        if (attached_) Debug::SetSink(std::move(printer_));
    }
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // The whole log goes to a file (in the data folder unless --log names one). 0, or the exit
    // code when the file --log names cannot be written.
    int Open(const std::string& dataDir) {
        const std::string logPath =
            o_.logFile.empty() ? (fs::path(dataDir) / "kestrani.log").string() : o_.logFile;
        if (std::string error = file_.Open(logPath); !error.empty()) {
            if (!o_.logFile.empty()) {
                std::fputs(BadOption("--log: " + error).c_str(), stderr);
                return 2;
            }
            std::fprintf(stderr, "kestrani: %s; the log is shown on the console only\n",
                         error.c_str());
        }
        printer_ = Debug::SetSink([this](const LogLine& line) { Take(line); });
        attached_ = true;
        return 0;
    }
    const std::vector<std::string>& lines() const { return logged_; }

private:
    void Take(const LogLine& line) {
        // A server that cannot be reached is told once, with the network's own reason,
        // whatever the console shows otherwise; the app goes on retrying.
        if (!serverUnreachableTold_ &&
            line.text.rfind("[ServerConfigManager] Failed to download config.", 0) == 0) {
            serverUnreachableTold_ = true;
            const std::string where = o_.server.empty() ? "built in" : "at " + o_.server;
            std::fprintf(stderr,
                         "kestrani: cannot reach the content server %s (%s); the app keeps "
                         "trying\n",
                         where.c_str(), previousLine_.c_str());
        }
        previousLine_ = line.text;
        if (!o_.script.empty()) logged_.push_back(line.text);
        file_.Write(line);
        if (printer_ && (ShownOnConsole(line, o_.verbose) || file_.path().empty())) printer_(line);
    }

    const HostOptions& o_;
    LogFile file_;
    std::vector<std::string> logged_;
    Debug::Sink printer_;
    bool attached_ = false;
    bool serverUnreachableTold_ = false;
    std::string previousLine_;
};

// The app's types and scene list, and the run's overrides of its configuration; an error text.
std::string RegisterApp(const HostOptions& o) {
    RegisterAppTypes();
    // UI graphics drawn over every rendered frame, and labels measured with the real fonts.
    UiDraw::Attach();
    if (std::string error = RegisterAppScenes(InstallPaths::ContentDir().string()); !error.empty())
        return error;
    if (o.debugPanel) Vexo::Data::AppConfigManager::debugPanelEnabledOverride = true;
    if (!o.environment.empty())
        Vexo::Data::AppConfigManager::environmentOverride =
            Vexo::Data::AppConfigManager::ParseEnvironment(o.environment);
    return {};
}

// What the phone tells the app about itself, and the simulated OS's starting state.
void SetUpPhone(const HostOptions& o, Engine& engine, const std::string& dataDir) {
    engine.facts().deviceModel = o.deviceModel;
    engine.facts().operatingSystem = o.os;
    engine.facts().systemLanguage = o.language;
    if (std::string note = LanguageNote(o.language, InstallPaths::ContentDir() / "strings");
        !note.empty())
        std::fprintf(stderr, "kestrani: %s\n", note.c_str());
    engine.facts().persistentDataPath = dataDir;
    if (o.seed) Random::InitState(*o.seed);
    // The simulated phone OS keeps its state in the data folder, beside the app's.
    CameraPermission::Forget();
    ShareSheet::Forget();
    if (o.cameraPermission)
        CameraPermission::SetStatus(*ParsePermissionStatus(*o.cameraPermission));
    FreeSpace::SetOverride(o.freeSpaceMb ? std::optional<int64_t>(*o.freeSpaceMb) : std::nullopt);
    SystemScreens::Attach();
}

// Photos still being written are finished while the world that asked for them lives.
struct FinishPhotos {
    ~FinishPhotos() {
        ScreenCapture::FinishPhotos();
        OsTasks::Finish();
    }
};

// --clock pins the phone's time of day; the date stays today's.
struct PinnedClock {
    explicit PinnedClock(std::optional<std::chrono::minutes> at) {
        if (!at) return;
        const auto today = std::chrono::floor<std::chrono::days>(Vexo::Util::LocalClock::Now());
        Vexo::Util::LocalClock::now = [t = today + *at] { return t; };
    }
    ~PinnedClock() { Vexo::Util::LocalClock::now = nullptr; }
};

// The film: the main camera drawn once more after each frame, its picture the next frame of
// the video whatever the clock says, so a fast run films the same frames every time. Finished
// when the run ends.
class Film {
public:
    ~Film() {
        input_.reset();
        if (!recorder_.isRecording()) return;
        if (VideoStatus status = recorder_.Finish(); !status)
            std::fprintf(stderr, "kestrani: --record: %s\n", status.error.c_str());
    }
    // 0, or the exit code when --record cannot start.
    int Start(const HostOptions& o, HostDisplay& display) {
        if (o.film.empty()) return 0;
        if (!display.rendering()) {
            std::fprintf(stderr, "kestrani: --record needs rendering: --render or a window\n%s",
                         Usage().c_str());
            return 2;
        }
        VideoRecorderSettings settings;
        settings.width = 720;
        settings.height = 1280;
        settings.frameRate = 30;
        settings.rowsBottomUp = true;
        if (VideoStatus status = recorder_.Start(o.film, settings); !status) {
            std::fprintf(stderr, "kestrani: --record: %s\n%s", status.error.c_str(),
                         Usage().c_str());
            return 2;
        }
        if (!o.seed) Random::InitState(1);  // the same particles each run
        auto frames = std::make_shared<int64_t>(0);
        input_ = std::make_unique<CameraInput>(
            recorder_, nullptr, [frames] { return static_cast<double>((*frames)++) / 30; });
        // The film starts with the first frame, so the device cannot wait for it to end.
        display.FinishStart();
        return 0;
    }

private:
    VideoRecorder recorder_;
    std::unique_ptr<CameraInput> input_;
};

// A window gets the sound card; headless runs keep the silent output tests can read.
void ChooseSoundOutput(bool windowed) {
    if (!windowed) {
        AudioRuntime::UseOutput(std::make_shared<NullAudioOutput>());
        return;
    }
    SdlAudioOpenResult sound = SdlAudioOutput::Open();
    if (sound)
        AudioRuntime::UseOutput(*sound);
    else
        std::fprintf(stderr, "kestrani: no sound: %s\n", sound.error().c_str());
}

// The section flow exists once the main scene is in; it is followed from its first frame on.
class SectionTrace {
public:
    explicit SectionTrace(bool print)
        : handler_([print](Vexo::SectionType section) {
              if (print)
                  std::printf("[trace] t=%.3f section=%s\n", Time::timeAsDouble(),
                              Vexo::ToString(section).c_str());
              std::fflush(stdout);
          }) {}
    void Follow() {
        if (!Vexo::UXManager::IsInstantiated()) return;
        Vexo::UXManager* current = Vexo::UXManager::Instance();
        if (current == followed_.get()) return;
        connection_ = current->SectionChanged.Connect(handler_);
        followed_ = current;
    }

private:
    Delegate<Vexo::SectionType> handler_;
    Ref<Vexo::UXManager> followed_;
    Connection connection_;
};

// What starts sounding, for traces of silent runs: one line per clip played.
struct AudioTrace {
    size_t seen = 0;
    void Print() {
        auto silent = std::dynamic_pointer_cast<NullAudioOutput>(AudioRuntime::Output());
        if (!silent) return;
        const std::vector<AudioEvent>& events = silent->Events();
        if (seen > events.size()) seen = 0;  // cleared meanwhile
        for (; seen < events.size(); ++seen)
            if (events[seen].type == AudioEventType::Play)
                std::printf("[audio] %s\n", ToString(events[seen]).c_str());
    }
};

// A script's hands on the phone: taps and presses by element name, screenshots, the simulated
// device, the pause, and the system's dialog, settings page and share sheet.
ScriptHooks MakeScriptHooks(HostDisplay& display, HostXR& xr, Engine& engine, glm::vec2& heldAt) {
    ScriptHooks hooks;
    hooks.tap = [&display](const std::string& path) -> Result<void> {
        GameObject* target = UiTestDriver::Find(path);
        glm::vec2 point(0);
        if (!target) return Error{"no active UI element at '" + path + "'"};
        const std::string error = UiTestDriver::ScreenCentre(target)
                                      ? UiTestDriver::TapPoint(target, point)
                                      : WorldTapPoint(*target, point);
        if (!error.empty()) return Error{error};
        // In a window the tap is a click of its mouse, the way a person plays.
        if (!display.Click(point)) {
            UiTestDriver::Press(point);
            UiTestDriver::Release(point);
        }
        return {};
    };
    hooks.currentSection = [] {
        if (!Vexo::UXManager::IsInstantiated()) return std::string();
        return Vexo::ToString(Vexo::UXManager::Instance()->CurrentSection());
    };
    if (display.rendering())
        hooks.screenshot = [&display, &xr](const std::string& file) {
            xr.CatchUpImage();
            return display.Screenshot(file);
        };
    hooks.device = [&xr](const std::vector<std::string>& words) { return xr.Command(words); };
    hooks.deviceBusy = [&xr] { return xr.busy(); };
    hooks.trackingState = [&xr] { return xr.trackingState(); };
    hooks.setPaused = [&engine](bool paused) {
        engine.QueuePause(paused);
        engine.QueueFocus(!paused);
    };
    hooks.dialogShowing = [] { return CameraPermission::DialogShowing(); };
    hooks.answerDialog = [](bool allow) { CameraPermission::AnswerDialog(allow); };
    hooks.settingsOpen = [] { return CameraPermission::SettingsPageOpen(); };
    hooks.setSettingsCamera = [](bool on) { CameraPermission::SetSettingsSwitch(on); };
    hooks.closeSettings = [] { CameraPermission::CloseSettingsPage(); };
    hooks.press = [&heldAt](const std::string& path) -> Result<void> {
        GameObject* target = UiTestDriver::Find(path);
        if (!target) return Error{"no active UI element at '" + path + "'"};
        if (std::string error = UiTestDriver::TapPoint(target, heldAt); !error.empty())
            return Error{error};
        UiTestDriver::Press(heldAt);
        return {};
    };
    hooks.release = [&heldAt] { UiTestDriver::Release(heldAt); };
    hooks.shareSheetShowing = [] { return ShareSheet::Showing(); };
    hooks.pickShareTarget = [](const std::string& target) { ShareSheet::Pick(target); };
    hooks.cancelShareSheet = [] { ShareSheet::Cancel(); };
    return hooks;
}

// The preview pack or the boot scene; 0, or the exit code.
int LoadFirstScene(const HostOptions& o) {
    if (o.preview.empty()) return SceneLoader::LoadSceneNow("Boot") ? 0 : 1;
    if (std::string error = StartPreview(o.preview, InstallPaths::PacksDir().string());
        !error.empty()) {
        std::fprintf(stderr, "kestrani: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

// The frame loop: frames until the app quits, the window closes, the user interrupts, the
// script ends or fails, or --seconds (or the demo's length) has passed.
struct FrameLoop {
    const HostOptions& o;
    Engine& engine;
    HostDisplay& display;
    HostXR& xr;
    RealClock& realClock;
    ManualClock& manualClock;
    Clock& clock;
    Script& script;
    const HostLog& log;
    ScriptHooks& hooks;
    std::ofstream& frameTimes;

    int Run() {
        SectionTrace sectionTrace(o.trace);
        AudioTrace audioTrace;
        std::optional<double> runFor = o.seconds;
        if (!runFor && !display.windowed() && o.script.empty()) runFor = HostOptions::kDemoSeconds;
        double nextFrameAt = clock.Now();
        double fastWallAt = realClock.Now();
        double nextDrawAt = realClock.Now();
        while (!engine.quitRequested() && !interrupted) {
            if (!display.PumpEvents(engine)) break;  // the window was closed: a clean end
            // A fast run races through app time: its window draws what a person could see (a
            // frame a sixtieth of a real second after the last one was drawn), not each of the
            // frames it skips through.
            const bool draw = !o.fast || !display.windowed() || realClock.Now() >= nextDrawAt;
            display.SetDrawing(draw);
            xr.SetDrawing(draw);
            sectionTrace.Follow();
            const double frameStart = realClock.Now();
            engine.Frame();
            // The boot scene's frame only loads the main scene: nothing to draw before it.
            display.FinishStart();
            if (o.trace) audioTrace.Print();
            if (draw) nextDrawAt = realClock.Now() + 1.0 / 60;
            xr.AfterFrame(Time::timeAsDouble(), Time::deltaTime(), display.windowed(),
                          display.TakeTurnDelta());
            if (frameTimes)
                frameTimes << (hooks.currentSection().empty() ? "-" : hooks.currentSection()) << ' '
                           << (realClock.Now() - frameStart) * 1000 << '\n';
            if (!o.script.empty()) {
                Script::State state = script.Step(Time::timeAsDouble(), log.lines(), hooks);
                if (state == Script::State::Failed) {
                    std::fprintf(stderr, "kestrani: %s\n", script.failure().c_str());
                    return 1;
                }
                if (state == Script::State::Finished) break;
            }
            if (runFor && Time::timeAsDouble() >= *runFor - 1e-9) break;
            NextFrame(nextFrameAt, fastWallAt);
        }
        return engine.quitRequested() ? engine.exitCode() : 0;
    }

    void NextFrame(double& nextFrameAt, double& fastWallAt) {
        if (!o.fast) {
            WaitForNextFrame(clock, nextFrameAt, engine.targetFrameRate);
            return;
        }
        const double step = 1.0 / (engine.targetFrameRate > 0 ? engine.targetFrameRate : 60);
        // Fast runs skip idle time, but a download in flight takes real time: app time must not
        // outrun it, or a script's time-out ends before the server could answer.
        if (WebRequestSystem::ActiveCount() > 0)
            WaitForNextFrame(realClock, fastWallAt, engine.targetFrameRate);
        else
            fastWallAt = realClock.Now();
        manualClock.Advance(step);
    }
};
}  // namespace

int RunHost(const HostOptions& o) {
    Script script;
    if (int code = CheckStartFiles(o, script)) return code;

    std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    if (std::string error = PrepareDataDir(dataDir); !error.empty()) {
        std::fprintf(stderr, "kestrani: %s\n", error.c_str());
        return 1;
    }
    if (std::string moved = CheckOsState(dataDir); !moved.empty())
        std::fprintf(stderr, "kestrani: %s\n", moved.c_str());
    HostLog log(o);
    if (int code = log.Open(dataDir)) return code;

    // The off-screen device's driver loads on a worker beside the rest of start-up, until the
    // main scene is in.
    GraphicsDevice::Pending offscreen = StartOffscreenDevice(o);
    if (std::string error = RegisterApp(o); !error.empty()) {
        std::fprintf(stderr, "kestrani: %s\n", error.c_str());
        return 1;
    }
    // Made before the engine so it outlives every request the app sends.
    ContentServer contentServer;
    if (std::string error = contentServer.Open(o.server); !error.empty()) {
        std::fprintf(stderr, "kestrani: %s\n", error.c_str());
        return 1;
    }

    RealClock realClock;
    ManualClock manualClock;
    Clock& clock = o.fast ? static_cast<Clock&>(manualClock) : realClock;
    Engine engine(clock);
    FinishPhotos finishPhotos;
    SetUpPhone(o, engine, dataDir);
    PinnedClock pinnedClock(o.clock);

    // The simulated phone the AR platform runs on.
    HostXR xr;
    if (std::string error = xr.Start(o); !error.empty()) {
        std::fputs(BadOption(error).c_str(), stderr);
        return 2;
    }
    // Window or off-screen screen; sets the screen size before the first scene wakes.
    HostDisplay display(o);
    if (std::string error = display.Start(engine, std::move(offscreen)); !error.empty()) {
        std::fprintf(stderr, "kestrani: %s\n", error.c_str());
        return 1;
    }
    Film film;
    if (int code = film.Start(o, display)) return code;
    ChooseSoundOutput(display.windowed());

    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });

    glm::vec2 heldAt(0);
    ScriptHooks hooks = MakeScriptHooks(display, xr, engine, heldAt);
    // Without a window nobody can see a browser open: log the page instead of launching one.
    if (!display.windowed())
        OS::SetUrlOpener([](const std::string& url) {
            Debug::Log("Would open " + url + " in the browser");
            return true;
        });
    if (int code = LoadFirstScene(o)) return code;

    std::ofstream frameTimes;
    if (!o.frameTimes.empty()) {
        frameTimes.open(o.frameTimes, std::ios::trunc);
        if (!frameTimes) {
            std::fputs(BadOption("--frame-times: cannot write " + o.frameTimes).c_str(), stderr);
            return 2;
        }
    }
    FrameLoop loop{o,     engine, display, xr,    realClock, manualClock,
                   clock, script, log,     hooks, frameTimes};
    return loop.Run();
}
