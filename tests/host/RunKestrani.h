#pragma once
// Runs the built kestrani executable with arguments and collects its exit code and output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct RunOutcome {
    int code;
    std::string out;
};

// `streams` is appended to the command: "2>&1" for everything, "2>/dev/null" for stdout only.
inline RunOutcome Kestrani(const std::string& args, const char* streams = "2>&1") {
    std::string cmd = std::string(KESTRANI_BIN) + " " + args + " " + streams;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
