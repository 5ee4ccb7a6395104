// A 50 MB file on loopback, downloaded to a file through WebRequest by a 60 fps frame loop (an
// Engine on the real clock; the download counts as done in the frame that delivers it), and by
// the curl tool on the same file in the same run. Both results are compared with the source
// byte for byte. Prints both throughputs and their ratio; the target is at least 0.9x curl.
// Run: <build>/bench/net_bench [rounds]   (needs the curl tool: scripts/apt/bench.txt)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/http/WebRequest.h"
#include "platform/http/WebRequestSystem.h"
#include "tools/testserver/TestServer.h"

extern char** environ;

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t kSize = 50ull << 20;
constexpr auto kFrame = std::chrono::microseconds(16667);

double Seconds(Wall::time_point from, Wall::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool SameBytes(const fs::path& a, const fs::path& b) {
    if (fs::file_size(a) != fs::file_size(b)) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> bx(1 << 20), by(1 << 20);
    while (x && y) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount() ||
            !std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin()))
            return false;
    }
    return true;
}

// The curl tool, started without a shell so nothing in the arguments is interpreted. Seconds
// from start to exit, or a negative value when it failed.
double CurlOnce(const std::string& url, const fs::path& out) {
    std::string program = "curl", quiet = "-s", output = "-o", file = out.string(), address = url;
    char* argv[] = {program.data(), quiet.data(),   output.data(),
                    file.data(),    address.data(), nullptr};
    const auto start = Wall::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Seconds(start, Wall::now());
}

// Seconds from Send to the frame that delivers the completed download, or negative on failure.
double FramePolledOnce(const std::string& url, const fs::path& out) {
    RealClock clock;
    Engine engine(clock);
    WebRequest request = WebRequest::Get(url);
    request.SetDownloadFile(out);
    const auto start = Wall::now();
    request.Send();
    auto next = start;
    while (!request.isDone()) {
        next += kFrame;
        std::this_thread::sleep_until(next);
        engine.Frame();
    }
    const double seconds = Seconds(start, Wall::now());
    if (!request.error().empty()) {
        std::fprintf(stderr, "download failed: %s\n", request.error().c_str());
        return -1;
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const fs::path dir =
        fs::temp_directory_path() / ("kestrani-netbench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "served");
    const fs::path source = dir / "served" / "big.bin";
    {
        std::vector<char> bytes(kSize);
        std::mt19937_64 random(7);
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            const std::uint64_t word = random();
            std::copy_n(reinterpret_cast<const char*>(&word), 8, bytes.data() + i);
        }
        std::ofstream(source, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    TestServer server({dir / "served"});
    if (!server.Start()) {
        std::fprintf(stderr, "server: %s\n", server.error().c_str());
        return 1;
    }
    const std::string url = server.Url("big.bin");

    std::vector<double> curl, ours;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order so neither side always runs on a warmer cache.
        for (int side = 0; side < 2; ++side) {
            const bool curlSide = (side == 0) == (round % 2 == 0);
            const fs::path out = dir / (curlSide ? "curl.out" : "ours.out");
            fs::remove(out);
            const double seconds = curlSide ? CurlOnce(url, out) : FramePolledOnce(url, out);
            if (seconds < 0 || !SameBytes(out, source)) {
                std::fprintf(stderr, "%s: round %d failed or differs from the source\n",
                             curlSide ? "curl" : "frame-polled", round);
                ++failures;
                continue;
            }
            (curlSide ? curl : ours).push_back(seconds);
        }
        if (fs::exists(dir / "curl.out") && fs::exists(dir / "ours.out") &&
            !SameBytes(dir / "curl.out", dir / "ours.out"))
            ++failures;
    }
    server.Stop();
    WebRequestSystem::Shutdown();
    fs::remove_all(dir);
    if (curl.empty() || ours.empty()) return 1;

    const double mb = static_cast<double>(kSize) / (1 << 20);
    const double c = Median(curl), o = Median(ours);
    std::printf("%.0f MB on loopback, medians of %d rounds\n", mb, rounds);
    std::printf("curl tool:            %7.1f ms  %7.0f MB/s\n", c * 1e3, mb / c);
    std::printf("WebRequest at 60 fps: %7.1f ms  %7.0f MB/s\n", o * 1e3, mb / o);
    std::printf("ratio %.2fx of curl's throughput (target at least 0.90x): %s\n", c / o,
                c / o >= 0.9 ? "met" : "missed");
    return failures == 0 ? 0 : 1;
}
