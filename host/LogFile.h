#pragma once
// The run's full log: every line, as the console would print it, flushed line by line so a
// crash keeps what came before it. Main thread only (like the log itself).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/engine/Debug.h"

class LogFile {
public:
    // Starts the file afresh; an empty text when it can be written, else why not.
    std::string Open(const std::string& path);
    void Write(const LogLine& line);
    const std::string& path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
};

// The console's share of the log: warnings and errors, or every line when verbose.
inline bool ShownOnConsole(const LogLine& line, bool verbose) {
    return verbose || line.type != LogType::Log;
}
