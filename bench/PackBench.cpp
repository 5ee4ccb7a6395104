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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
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
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return t;
    t.transfer = Elapsed(start, Wall::now());
    int fd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0) return t;
    ::close(fd);
    t.synced = Elapsed(start, Wall::now());
    return t;
}
// Writes the pack into the cache as a download would be stored.
bool StoreInCache(PackWriter& writer, Hash128& hash) {
    auto bytes = writer.Write();
    if (!bytes) return false;
    hash = Hash128::Compute(*bytes);
    auto store = Caching::BeginStore("read", hash);
    if (!store) return false;
    {
        std::ofstream out(store->file(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<std::streamsize>(bytes->size()));
        if (!out.flush()) return false;
    }
    return std::move(*store).Commit().ok();
}

// What a cached request does to open the version it was answered with.
AssetResult<PackArchive> OpenStored(const std::string& name, Hash128 hash) {
    return Caching::OpenStored(Caching::Find(name, hash));
}

// The whole file with read(2) into `buffer`; the bytes read.
std::size_t PlainRead(const fs::path& file, std::vector<std::uint8_t>& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done;
}

// Every byte summed, as a user of the bytes would read them.
std::uint64_t Consume(std::span<const std::uint8_t> bytes) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        sum += word;
    }
    return sum;
}

// One page touched in each 4 KiB: what it takes for the bytes to be there to use.
std::uint64_t Touch(std::span<const std::uint8_t> bytes) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4096) sum += bytes[i];
    return sum;
}

struct ReadTimes {
    double cached = 0, plain = 0, cachedConsumed = 0, plainConsumed = 0;
};

// A stored pack of `size` noise bytes in the cache, read through the cache (open the stored
// version, take its entry, touch each page) against read(2) of the same file into a buffer
// made beforehand; then both with every byte summed. Warm page cache, medians of 5.
bool CachedReadAt(const fs::path& dir, std::size_t size, ReadTimes& out) {
    fs::remove_all(dir / "readcache");
    fs::create_directories(dir / "readcache");
    Caching::SetCurrentCacheForWriting(Caching::AddCache((dir / "readcache").string()));
    Hash128 hash;
    {
        std::vector<uint8_t> noise(size);
        std::mt19937_64 random(7);
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint64_t word = random();
            std::memcpy(noise.data() + i, &word, 8);
        }
        PackWriter writer("read");
        if (!writer.Add("noise.png", noise).ok()) return false;
        if (!StoreInCache(writer, hash)) return false;
    }
    const fs::path file = *Caching::PathForVersion("read", hash);
    const std::size_t fileSize = fs::file_size(file);
    // Made and faulted in once: the plain read is only the copy out of the page cache.
    std::vector<std::uint8_t> buffer(fileSize, 1);
    std::vector<double> cached, plain, cachedConsumed, plainConsumed;
    std::uint64_t sink = 0;
    for (int round = 0; round < 6; ++round) {
        for (const bool consume : {false, true}) {
            auto t0 = Wall::now();
            {
                auto pack = OpenStored("read", hash);
                if (!pack) return false;
                auto entry = pack->ReadEntry("noise.png");
                if (!entry) {
                    std::fprintf(stderr, "cached read failed: %s\n", entry.error().c_str());
                    return false;
                }
                sink += consume ? Consume(entry->span()) : Touch(entry->span());
            }
            const double c = Elapsed(t0, Wall::now());
            t0 = Wall::now();
            {
                const std::size_t got = PlainRead(file, buffer);
                if (got != fileSize) return false;
                if (consume) sink += Consume(std::span(buffer.data(), got));
            }
            const double p = Elapsed(t0, Wall::now());
            if (round == 0) continue;  // warms the page cache
            (consume ? cachedConsumed : cached).push_back(c);
            (consume ? plainConsumed : plain).push_back(p);
        }
    }
    if (sink == 42) std::printf(" ");
    out = {Median(cached), Median(plain), Median(cachedConsumed), Median(plainConsumed)};
    fs::remove_all(dir / "readcache");
    return true;
}

int CachedReads(const fs::path& dir) {
    for (const std::size_t mb : {5u, 50u, 500u}) {
        ReadTimes t;
        if (!CachedReadAt(dir, mb << 20, t)) return 1;
        std::printf(
            "cached read %3zu MB: %.2f ms, plain read %.2f ms, ratio %.2fx; every byte summed: "
            "%.2f ms against %.2f ms, ratio %.2fx\n",
            mb, t.cached * 1e3, t.plain * 1e3, t.cached / t.plain, t.cachedConsumed * 1e3,
            t.plainConsumed * 1e3, t.cachedConsumed / t.plainConsumed);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const size_t kSize = 50u << 20;
    fs::path dir = fs::temp_directory_path() / ("kestrani-packbench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "served");
    if (argc > 1 && std::string_view(argv[1]) == "reads") {
        const int status = CachedReads(dir);
        fs::remove_all(dir);
        return status;
    }
    std::vector<uint8_t> noise(kSize);
    std::mt19937 random(3);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    PackWriter writer("big");
    if (!writer.Add("noise.png", noise).ok()) return 1;  // stored, as media entries are
    Hash128 hash = *writer.WriteFile(dir / "served" / "big");
    double mb = static_cast<double>(fs::file_size(dir / "served" / "big")) / (1 << 20);

    TestServer server({(dir / "served").string()});
    if (!server.Start()) {
        std::fprintf(stderr, "server: %s\n", server.error().c_str());
        return 1;
    }
    std::string url = server.Url("/big");

    std::vector<double> curl, curlSynced, ours, plainHttp, cachedLoad, plainRead, longestFrame;
    for (int round = 0; round < 5; ++round) {
        const CurlTimes curlTimes = CurlOnce(url, dir / "curl.out");
        if (curlTimes.synced < 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curl.push_back(curlTimes.transfer);
        curlSynced.push_back(curlTimes.synced);

        RealClock clock;
        Engine engine(clock);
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
            longest = std::max(longest, Elapsed(f0, Wall::now()));
            if (request.isDone()) break;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        ours.push_back(Elapsed(start, Wall::now()));
        longestFrame.push_back(longest);
        // Stored and opened; not loaded, which a pack this large may not be at once.
        if (!request.error().empty() || !request.isDone()) {
            std::fprintf(stderr, "download failed: %s\n", request.error().c_str());
            return 1;
        }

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
        auto cached = Caching::OpenStored(Caching::Find(url, hash));
        auto entry = cached.ok() ? cached->Read("noise.png")
                                 : AssetResult<std::vector<uint8_t>>(AssetError{"not open"});
        cachedLoad.push_back(Elapsed(t0, Wall::now()));
        if (!entry.ok()) {
            std::fprintf(stderr, "cached load failed: %s\n", entry.error().c_str());
            return 1;
        }

        t0 = Wall::now();
        std::ifstream in(dir / "served" / "big", std::ios::binary);
        std::vector<char> bytes(kSize + (1 << 20));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        plainRead.push_back(Elapsed(t0, Wall::now()));
    }
    server.Stop();
    WebRequestSystem::Shutdown();

    double c = Median(curl), cs = Median(curlSynced), o = Median(ours), l = Median(cachedLoad),
           r = Median(plainRead);
    std::printf("pack size %.1f MB, medians of 5 rounds\n", mb);
    std::printf(
        "download + hash + cache: ours %.0f ms (%.0f MB/s), curl %.0f ms (%.0f MB/s), ratio %.2fx "
        "of curl's throughput\n",
        o * 1e3, mb / o, c * 1e3, mb / c, c / o);
    std::printf("curl + fdatasync of its file: %.0f ms, ratio %.2fx of its throughput\n", cs * 1e3,
                cs / o);
    std::printf("longest frame while the pack downloads and commits: %.2f ms\n",
                Median(longestFrame) * 1e3);
    std::printf("plain frame-polled download to a file: %.0f ms (%.2fx of curl)\n",
                Median(plainHttp) * 1e3, c / Median(plainHttp));
    std::printf("cached open + read of the entry %.0f ms, plain read %.0f ms, ratio %.2fx\n",
                l * 1e3, r * 1e3, l / r);
    fs::remove_all(dir);
    return 0;
}
