#pragma once
// Runs the built kestrani executable with arguments and collects its exit code and output.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

struct RunOutcome {
    int code;
    std::string out;
};

// The command line of a run: the phone's clock is pinned at noon unless the test picks its own
// hour, so what a scene shows never depends on when the suite runs.
inline std::string KestraniCommand(const std::string& args) {
    const bool ownClock = args.find("--clock") != std::string::npos;
    return std::string(KESTRANI_BIN) + (ownClock ? " " : " --clock 12:00 ") + args;
}

// `streams` is appended to the command: "2>&1" for everything, "2>/dev/null" for stdout only.
inline RunOutcome Kestrani(const std::string& args, const char* streams = "2>&1") {
    std::string cmd = KestraniCommand(args) + " " + streams;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Runs kestrani until `done` holds, then stops it with SIGTERM (a clean end, exit 0). The app
// runs on the real clock, so this waits for the event however long a busy machine takes;
// `watchdogSeconds` only bounds a run that never gets there (then the code is -1).
inline RunOutcome KestraniUntil(const std::string& args, const std::function<bool()>& done,
                                double watchdogSeconds = 120) {
    char outName[] = "/tmp/kestrani-run-XXXXXX";
    const int outFd = mkstemp(outName);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(outFd, STDERR_FILENO);
        execl("/bin/sh", "sh", "-c", ("exec " + KestraniCommand(args)).c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outFd);
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(watchdogSeconds);
    int status = 0;
    bool ended = false, reached = false;
    while (!(reached = done()) && std::chrono::steady_clock::now() < giveUp) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            reached = done();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    std::string out;
    if (FILE* f = fopen(outName, "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
        fclose(f);
    }
    unlink(outName);
    if (!reached) return {-1, out};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A bad option says what is wrong and where the options are told, not the whole usage.
inline bool PointsToHelp(const RunOutcome& r) {
    return r.out.find("see kestrani --help for the options") != std::string::npos &&
           r.out.find("usage:") == std::string::npos;
}
