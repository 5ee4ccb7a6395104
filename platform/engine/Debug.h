#pragma once
// The debug log. One global switch: with logging off nothing is printed or captured.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogType { Log, Warning, Error };

struct LogLine {
    LogType type;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    static void SetLogEnabled(bool enabled);
    static bool logEnabled();

    // Where lines go; the default prints to standard error. Returns the previous sink.
    using Sink = std::function<void(const LogLine&)>;
    static Sink SetSink(Sink sink);
};

// Captures every line logged while it lives (tests); restores the previous sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    Debug::Sink previous_;
};
