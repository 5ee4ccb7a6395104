// The whole frame while scenes 1, 2 and 3 play on the assembled app, each by its shipped road
// (content/scripts/sceneN.txt) headless at 540x1170: once without drawing (the app's own work
// each frame, the pond's swarm and ripples included) and once drawn by the software renderer.
// Each frame's wall time comes from the app's --frame-times; only the experience section's
// frames count. Scenes 2 and 3 are also given as a share of scene 1's mean in the same run.
// Run: build/bench/story_frames_bench (prints the statistics of every run).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<double> Play(const std::string& app, const fs::path& work, int scene, bool render) {
    const std::string name = "scene" + std::to_string(scene) + (render ? "-drawn" : "-undrawn");
    const fs::path data = work / name;
    const fs::path times = work / (name + ".txt");
    fs::remove_all(data);
    const std::string command =
        app + " --headless --fast --screen 540x1170" + (render ? " --render" : "") + " --script " +
        (fs::path(app).parent_path().parent_path() / "share" / "kestrani" / "content" / "scripts" /
         ("scene" + std::to_string(scene) + ".txt"))
            .string() +
        " --data-dir " + data.string() + " --frame-times " + times.string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<double> ms;
    std::ifstream in(times);
    std::string section;
    double frame = 0;
    while (in >> section >> frame)
        if (section == "Experience") ms.push_back(frame);
    return ms;
}

double Mean(const std::vector<double>& ms) {
    double sum = 0;
    for (double m : ms) sum += m;
    return sum / static_cast<double>(ms.size());
}

void Report(int scene, const char* what, std::vector<double> ms, double baseline) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
    };
    std::printf(
        "scene %d %-14s %5zu frames  mean %7.3f ms  median %7.3f  p95 %7.3f  (%.2fx scene 1)\n",
        scene, what, ms.size(), Mean(ms), at(0.5), at(0.95), Mean(ms) / baseline);
}

}  // namespace

int main() {
    const fs::path bench = fs::canonical("/proc/self/exe").parent_path();
    const std::string app = (bench.parent_path() / "bin" / "kestrani").string();
    const fs::path work =
        fs::temp_directory_path() / ("kestrani-story-frames-" + std::to_string(::getpid()));
    fs::create_directories(work);
    int failed = 0;
    for (bool render : {false, true}) {
        double baseline = 0;
        for (int scene : {1, 2, 3}) {
            const std::vector<double> ms = Play(app, work, scene, render);
            if (ms.empty()) {
                std::fprintf(stderr, "scene %d's road failed (run it with --verbose)\n", scene);
                ++failed;
                continue;
            }
            if (scene == 1) baseline = Mean(ms);
            Report(scene, render ? "drawn" : "not drawn", ms, baseline > 0 ? baseline : Mean(ms));
        }
    }
    fs::remove_all(work);
    return failed ? 1 : 0;
}
