/*
 * Sends log lines to one replaceable sink. The log calls meet in Write, which drops the message
 * when logging is off and otherwise copies its text into a LogLine. A LogCapture puts its own sink
 * in place and gives the old one back when it dies, so nested captures must end in reverse order
 * of creation.
 */
#include "platform/engine/Debug.h"

#include <cstdio>

namespace {
bool enabled = true;

void PrintToStderr(const LogLine& line) {
    const char* tag = line.type == LogType::Error     ? "error: "
                      : line.type == LogType::Warning ? "warning: "
                                                      : "";
    std::fprintf(stderr, "%s%s\n", tag, line.text.c_str());
}

Debug::Sink& CurrentSink() {
    // A function static, so the sink is ready even for a log call made during another file's
    // static initialization.
    static Debug::Sink sink = PrintToStderr;
    return sink;
}

void Write(LogType type, std::string_view message) {
    if (!enabled) return;
    auto& sink = CurrentSink();
    // An empty sink is allowed and discards the line.
    if (sink) sink(LogLine{type, std::string(message)});
}
}  // namespace

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void Debug::SetLogEnabled(bool on) {
    enabled = on;
}
bool Debug::logEnabled() {
    return enabled;
}

Debug::Sink Debug::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = Debug::SetSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Debug::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}
