// The whole frame while scene 1 plays on the assembled app: its shipped road
// (content/scripts/scene1.txt) headless at 540x1170, once drawn by the software renderer
// (GL ES on llvmpipe: the camera image of the simulated room, the scene, the UI) and once
// without drawing. Each frame's wall time comes from the app's --frame-times; only the frames of
// the experience section count (the scene placed, its story, secrets, ending and replay). The
// app logic alone is story_bench's figure.
// Run: build/bench/scene1_frame_bench (prints the statistics of both runs).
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

// Milliseconds of each experience frame, or none when the run failed.
std::vector<double> PlayScene1(const std::string& app, const fs::path& work, bool render) {
    const fs::path data = work / (render ? "drawn" : "undrawn");
    const fs::path times = work / (render ? "drawn.txt" : "undrawn.txt");
    fs::remove_all(data);
    const std::string command =
        app + " --headless --fast --screen 540x1170" + (render ? " --render" : "") + " --script " +
        (fs::path(app).parent_path().parent_path() / "share" / "kestrani" / "content" / "scripts" /
         "scene1.txt")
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

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
    };
    std::printf("%-34s %5zu frames  mean %7.2f ms  median %7.2f  p95 %7.2f  max %7.2f\n", what,
                ms.size(), sum / static_cast<double>(ms.size()), at(0.5), at(0.95), ms.back());
}

}  // namespace

int main() {
    const fs::path bench = fs::canonical("/proc/self/exe").parent_path();
    const std::string app = (bench.parent_path() / "bin" / "kestrani").string();
    const fs::path work =
        fs::temp_directory_path() / ("kestrani-scene1-frames-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::vector<double> drawn = PlayScene1(app, work, true);
    const std::vector<double> undrawn = PlayScene1(app, work, false);
    fs::remove_all(work);
    if (drawn.empty() || undrawn.empty()) {
        std::fprintf(stderr, "scene 1's road failed (run it with --verbose to see why)\n");
        return 1;
    }
    std::printf("scene 1 playing, 540x1170, whole frame on the main thread:\n");
    Report("software renderer (llvmpipe)", drawn);
    Report("nothing drawn", undrawn);
    return 0;
}
