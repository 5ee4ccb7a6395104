// A 50 MB pack on loopback: downloaded into the versioned cache by a 60 fps frame loop against
// the curl tool on the same file, and loaded from the cache against reading the file.
// Run: build/bench/pack_bench (prints the figures and ratios).
// Ours is timed from sending to the frame that delivers the pack, nothing after it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/Caching.h"
#include "platform/assets/PackArchive.h"
#include "platform/assets/PackWriter.h"
#include "platform/assets/WebRequestAssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/http/WebRequest.h"
#include "platform/http/WebRequestSystem.h"
#include "tools/testserver/TestServer.h"

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

namespace {
// Seconds as a double; every figure stays in seconds until the printing at the end multiplies by
// 1e3.
double Elapsed(Wall::time_point a, Wall::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Takes its own copy to sort, so the caller's samples keep their round order. The input must not
// be empty; with five rounds it returns index 2, the third smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A field left at -1 marks a step that did not finish. CurlOnce sets synced last, so a caller that
// finds synced at 0 or more knows that transfer is set too.
struct CurlTimes {
    double transfer = -1;  // start to exit, the file written (into the page cache)
    double synced = -1;    // the same plus fdatasync of the file, as a cache commit needs
};

// The curl tool started directly (no shell) into a fresh file.
CurlTimes CurlOnce(const std::string& url, const fs::path& out) {
    fs::remove(out);
    // posix_spawnp wants an array of mutable char pointers, so the arguments are copied into local
    // strings that stay alive until the child has been started and waited for.
    std::string outArg = out.string(), urlArg = url;
    char* argv[] = {const_cast<char*>("curl"),
                    const_cast<char*>("-s"),
                    const_cast<char*>("-o"),
                    outArg.data(),
                    urlArg.data(),
                    nullptr};
    CurlTimes t;
    auto start = Wall::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0) return t;
    int status = 0;
    // A curl that was killed or exited with a non-zero code leaves both times at -1, which main
    // takes as a failed round.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
    t.transfer = Elapsed(start, Wall::now());
    // The sync acts on the file rather than on the descriptor that wrote it, so reopening curl's
    // output here still flushes what curl left in the page cache.
    int fd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0) return t;
    ::close(fd);
    // Counted from the same start as transfer, so it includes the launch of curl and the download
    // as well as the flush.
    t.synced = Elapsed(start, Wall::now());
    return t;
}
}  // namespace

int main() {
    // 50 << 20 is 52,428,800 bytes, the size of the single entry; the pack file around it is
    // measured separately below.
    const size_t kSize = 50u << 20;
    // The process id in the name keeps two runs at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("kestrani-packbench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "served");
    std::vector<uint8_t> noise(kSize);
    // The fixed seed gives the same bytes, and so the same pack contents, on every run.
    std::mt19937 random(3);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    PackWriter writer("big");
    if (!writer.Add("noise.png", noise).ok()) return 1;  // stored, as media entries are
    // This hash is the version key for the whole benchmark: the download passes it to the cache,
    // and the cached load finds the file by it.
    Hash128 hash = *writer.WriteFile(dir / "served" / "big");
    double mb = static_cast<double>(fs::file_size(dir / "served" / "big")) / (1 << 20);

    TestServer server({(dir / "served").string()});
    if (!server.Start()) {
        std::fprintf(stderr, "server: %s\n", server.error().c_str());
        return 1;
    }
    std::string url = server.Url("/big");

    std::vector<double> curl, curlSynced, ours, plainHttp, cachedLoad, plainRead, longestFrame;
    // Each round times all the variants one after another, so a slow spell of the machine tends to
    // touch all of them and not just one.
    for (int round = 0; round < 5; ++round) {
        const CurlTimes curlTimes = CurlOnce(url, dir / "curl.out");
        if (curlTimes.synced < 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curl.push_back(curlTimes.transfer);
        curlSynced.push_back(curlTimes.synced);

        // The clock is declared before the engine that is built on it, so it is also destroyed
        // after it at the end of the round.
        RealClock clock;
        Engine engine(clock);
        // Every round asks for the same URL and hash, so without emptying the folder the later
        // rounds could be served from the cache instead of the network.
        fs::remove_all(dir / "cache");
        fs::create_directories(dir / "cache");
        Caching::SetCurrentCacheForWriting(Caching::AddCache((dir / "cache").string()));
        auto request = WebRequestAssetBundle::GetAssetBundle(url, hash);
        auto start = Wall::now();
        request.Send();
        auto next = start;
        double longest = 0;
        for (;;) {
            auto f0 = Wall::now();
            engine.Frame();
            // Only the work inside Frame is measured here; the sleep between frames does not count
            // towards the longest frame.
            longest = std::max(longest, Elapsed(f0, Wall::now()));
            // Tested before the sleep, so the time ends with the delivering frame. Completion is
            // seen only at a frame, so data that arrives just after one waits up to about 16.7 ms
            // for the next.
            if (request.isDone()) break;
            // The deadline moves on from the previous deadline and not from the current time. A
            // frame that takes 20 ms is followed by no sleep, and the next ones catch up with the
            // schedule.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        ours.push_back(Elapsed(start, Wall::now()));
        auto bundle = request.assetBundle();
        longestFrame.push_back(longest);
        if (!bundle) {
            std::fprintf(stderr, "download failed: %s\n", request.error().c_str());
            return 1;
        }
        bundle->Unload(false);

        {
            fs::remove(dir / "plain.out");
            auto plain = WebRequest::Get(url);
            plain.SetDownloadFile((dir / "plain.out").string());
            auto s0 = Wall::now();
            plain.Send();
            auto tick = s0;
            while (!plain.isDone()) {
                engine.Frame();
                tick += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(tick);
            }
            plainHttp.push_back(Elapsed(s0, Wall::now()));
        }

        auto t0 = Wall::now();
        // Opening maps the file; reading the entry is what brings the bytes in.
        auto cached = PackArchive::FromFile("big", *Caching::PathForVersion("big", hash));
        // A failed open is turned into a failed entry, so the single check after the timing covers
        // both the open and the read.
        auto entry = cached.ok() ? cached->Read("noise.png")
                                 : AssetResult<std::vector<uint8_t>>(AssetError{"not open"});
        cachedLoad.push_back(Elapsed(t0, Wall::now()));
        if (!entry.ok()) {
            std::fprintf(stderr, "cached load failed: %s\n", entry.error().c_str());
            return 1;
        }

        t0 = Wall::now();
        std::ifstream in(dir / "served" / "big", std::ios::binary);
        // The buffer is 1 MB larger than the noise, which leaves room for the pack's own data
        // around the entry, so one read call can take in the whole file.
        std::vector<char> bytes(kSize + (1 << 20));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        plainRead.push_back(Elapsed(t0, Wall::now()));
    }
    server.Stop();
    WebRequestSystem::Shutdown();

    double c = Median(curl), cs = Median(curlSynced), o = Median(ours), l = Median(cachedLoad),
           r = Median(plainRead);
    std::printf("pack size %.1f MB, medians of 5 rounds\n", mb);
    // Both sides move the same pack, so the throughput ratio is curl's time over ours: 200 ms for
    // curl and 250 ms for ours gives 0.80x, and above 1 means ours is faster.
    std::printf(
        "download + hash + cache: ours %.0f ms (%.0f MB/s), curl %.0f ms (%.0f MB/s), ratio %.2fx "
        "of curl's throughput\n",
        o * 1e3, mb / o, c * 1e3, mb / c, c / o);
    std::printf("curl + fdatasync of its file: %.0f ms, ratio %.2fx of its throughput\n", cs * 1e3,
                cs / o);
    std::printf("longest frame while the pack downloads and commits: %.1f ms\n",
                Median(longestFrame) * 1e3);
    std::printf("plain frame-polled download to a file: %.0f ms (%.2fx of curl)\n",
                Median(plainHttp) * 1e3, c / Median(plainHttp));
    // This ratio runs the other way, our time over the plain read's, so here below 1 means the
    // cached load is faster.
    std::printf("cached open + read of the entry %.0f ms, plain read %.0f ms, ratio %.2fx\n",
                l * 1e3, r * 1e3, l / r);
    fs::remove_all(dir);
    return 0;
}
