#pragma once
// Screen settings and device facts. The host fills them in from its command line; tests set
// them directly.
#include <string>

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

struct DeviceFacts {
    std::string deviceModel = "Desktop";
    std::string operatingSystem = "Linux";
    std::string systemLanguage = "en";
    std::string persistentDataPath = ".";
    bool isEditor = false;
};

struct ScreenState {
    int width = 540;
    int height = 1170;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

class Screen {
public:
    static int width();
    static int height();
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static void SetSize(int width, int height);
};

class SystemInfo {
public:
    static const std::string& deviceModel();
    static const std::string& operatingSystem();
};

class Application {
public:
    static const std::string& persistentDataPath();
    static const std::string& systemLanguage();
    static bool isEditor();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isFocused();
    // Asks the host loop to end after this frame.
    static void Quit(int exitCode = 0);

    // Host side.
    static DeviceFacts& facts();
    static ScreenState& screen();
};
