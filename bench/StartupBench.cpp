// Start-up of the app against a program linked to the same libraries that does nothing.
// The app runs headless, rendering off-screen, until its first section has had a frame (the
// second frame: the first loads the main scene from the boot scene). "First frame" is the
// moment its trace announces that section, "first frame and exit" the whole run.
// Run: build/bench/startup_bench [ROUNDS] (prints medians and ratios).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

namespace {

struct Run {
    double firstFrame = -1;  // seconds until the trace's first line
    double exit = -1;        // seconds until the process ended
};

double Since(Wall::time_point start) {
    return std::chrono::duration<double>(Wall::now() - start).count();
}

// Starts the program directly (no shell), its output into a pipe read for the first trace line.
Run Once(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    Run run;
    const auto start = Wall::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return {};
    }
    std::string seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<size_t>(n));
        if (run.firstFrame < 0 && seen.find("[trace]") != std::string::npos)
            run.firstFrame = Since(start);
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.exit = Since(start);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const fs::path bench = fs::canonical("/proc/self/exe").parent_path();
    const std::string baseline = (bench / "startup_baseline").string();
    const std::string app = (bench.parent_path() / "bin" / "kestrani").string();
    const fs::path data =
        fs::temp_directory_path() / ("kestrani-startbench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    std::vector<std::string> rendered = {app,      "--headless", "--fast",     "--seconds",
                                         "0.0165", "--trace",    "--data-dir", data.string()};
    std::vector<std::string> drawing = rendered;
    drawing.insert(drawing.begin() + 2, "--render");
    Once(drawing);  // the first run writes the data file and warms the file cache

    std::vector<double> base, first[2], whole[2];
    for (int i = 0; i < rounds; ++i) {
        const Run b = Once({baseline});
        if (b.exit < 0) {
            std::fprintf(stderr, "the baseline failed\n");
            return 1;
        }
        base.push_back(b.exit);
        for (int mode = 0; mode < 2; ++mode) {
            const Run a = Once(mode == 0 ? drawing : rendered);
            if (a.exit < 0 || a.firstFrame < 0) {
                std::fprintf(stderr, "an app run failed\n");
                return 1;
            }
            first[mode].push_back(a.firstFrame);
            whole[mode].push_back(a.exit);
        }
    }
    fs::remove_all(data);
    const double b = Median(base);
    std::printf("medians of %d rounds\n", rounds);
    std::printf("program linked to the same libraries: %.1f ms\n", b * 1e3);
    for (int mode = 0; mode < 2; ++mode) {
        const double f = Median(first[mode]), w = Median(whole[mode]);
        const char* how = mode == 0 ? "drawing off-screen (--render)" : "headless, not drawing";
        std::printf("%s: to its first frame %.1f ms, %.2fx; first frame and exit %.1f ms, %.2fx\n",
                    how, f * 1e3, f / b, w * 1e3, w / b);
    }
    return 0;
}
