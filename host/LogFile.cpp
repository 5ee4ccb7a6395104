/*
 * Turns log lines into tagged text on disk; after a failed Open no file is held, so Write silently
 * drops what it is given.
 */
#include "host/LogFile.h"

#include <cerrno>
#include <cstring>

std::string LogFile::Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) return "cannot write the log file " + path + ": " + std::strerror(errno);
    path_ = path;
    return {};
}

void LogFile::Write(const LogLine& line) {
    if (!file_) return;
    // Plain log lines get an empty tag.
    const char* tag = line.type == LogType::Error     ? "error: "
                      : line.type == LogType::Warning ? "warning: "
                                                      : "";
    std::fprintf(file_.get(), "%s%s\n", tag, line.text.c_str());
    std::fflush(file_.get());
}
