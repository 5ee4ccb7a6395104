// The published folder served by nginx on loopback to 200 simulated phones through the app's
// own download path (a 60 fps frame loop; each phone fetches the manifest and its
// configuration, then the menu pack and one scene pack into the versioned cache, hashed and
// synced), against `curl --parallel` with 200 transfers over the same files, in the same run.
// Reports throughput and nginx's CPU time per GB for both; the phones run once all in one
// process and once spread over processes, as separate devices would be.
// Run: build/bench/publish_bench [ROUNDS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Caching.h"
#include "platform/assets/PackArchive.h"
#include "platform/assets/WebRequestAssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/http/WebRequest.h"
#include "platform/http/WebRequestSystem.h"
#include "tools/testserver/NginxServer.h"

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

namespace {

// Has to be a multiple of kProcesses, because the spread run gives each process kPhones /
// kProcesses phones and a remainder would be left out: 200 / 8 = 25. The curl command line repeats
// 200 as text, so change both together.
constexpr int kPhones = 200;
constexpr int kProcesses = 8;
// The phones index this with % 5 in FilesOf and in Phones, so its length and those two places have
// to agree.
const char* const kScenes[] = {"scene1", "scene2", "scene3", "scene4", "scene5"};

double Elapsed(Wall::time_point a, Wall::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Sorts its own copy, so the caller's vector keeps its order. The vector must not be empty; an
// even count gives the upper of the two middle values, so {4, 1, 3, 2} gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// User and system CPU seconds of a process so far.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ')', so parsing
    // starts after the last ')'. Two characters on is field 3, the state.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    // Passes over fields 3 to 13, which leaves the stream at fields 14 and 15, user and system
    // time in clock ticks.
    for (int i = 3; i < 14; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// What one phone asks for, in order: the manifest and its configuration, then two packs.
std::vector<std::string> FilesOf(int phone) {
    // Phone 7 gets kScenes[2], "scene3". Phones requests the same files in two steps, while Curl
    // lists them all at once; both take their byte counts from here.
    return {"Linux", "config.json", "menu", kScenes[phone % 5]};
}

// A child process sends this struct to its parent as raw bytes through a pipe, so it must stay
// trivially copyable: no strings, vectors or pointers.
struct Round {
    double seconds = 0;
    double firstPhase = 0;  // the manifests and configurations
    double longestFrame = 0;
    int frames = 0;
    double serverCpu = 0;
    double bytes = 0;
};

// Phones first .. first + count - 1, all in this process's frame loop.
Round Phones(const std::string& base, const fs::path& published, const fs::path& cache,
             const std::map<std::string, Hash128>& versions, int first = 0, int count = kPhones) {
    RealClock clock;
    Engine engine(clock);
    // Starts from an empty cache directory, so that the packs have to come over the network in
    // every round.
    fs::remove_all(cache);
    fs::create_directories(cache);
    Caching::SetCurrentCacheForWriting(Caching::AddCache(cache.string()));
    Round round;
    auto next = Wall::now();
    // Runs frames until done() holds. The test comes after the sleep, so a phase ends on a frame
    // tick and its time includes the rest of the last frame.
    auto frameUntil = [&](const auto& done) {
        while (!done()) {
            const auto frameStart = Wall::now();
            engine.Frame();
            // Times the engine's work alone, without the sleep, and keeps the maximum over both
            // phases.
            round.longestFrame = std::max(round.longestFrame, Elapsed(frameStart, Wall::now()));
            ++round.frames;
            // The deadline moves by a fixed step and not from the current time, so a late frame is
            // caught up: after a 40 ms frame the next sleeps return at once until the schedule is
            // met again.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    };
    const auto start = Wall::now();
    next = start;
    std::vector<WebRequestAssetBundle> manifests(count);
    std::vector<WebRequest> configs(count);
    for (int i = 0; i < count; ++i) {
        // The names are appended straight to base, so base has to end with a slash.
        manifests[i] = WebRequestAssetBundle::GetAssetBundle(base + "Linux");
        configs[i] = WebRequest::Get(base + "config.json");
        manifests[i].Send();
        configs[i].Send();
    }
    // No pack is requested until every phone here has both of its first answers, so the slowest
    // one sets the start of the second phase.
    frameUntil([&] {
        for (int i = 0; i < count; ++i)
            if (!manifests[i].isDone() || !configs[i].isDone()) return false;
        return true;
    });
    round.firstPhase = Elapsed(start, Wall::now());
    std::vector<WebRequestAssetBundle> packs;
    // Room for both packs of each phone, so that growth never relocates requests that were already
    // sent.
    packs.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        for (const std::string& name :
             {std::string("menu"), std::string(kScenes[(first + i) % 5])}) {
            // The hash comes from the manifest that main read from disk, not from the one the
            // phone just fetched. at() throws if that manifest does not list the pack.
            packs.push_back(WebRequestAssetBundle::GetAssetBundle(base + name, versions.at(name)));
            packs.back().Send();
        }
    }
    frameUntil([&] {
        return std::all_of(packs.begin(), packs.end(), [](const auto& p) { return p.isDone(); });
    });
    // Taken before the checks and file size lookups below, which are not part of the download.
    round.seconds = Elapsed(start, Wall::now());
    for (int i = 0; i < count; ++i) {
        if (!manifests[i].error().empty() || !configs[i].error().empty()) {
            std::fprintf(stderr, "phone %d: %s%s\n", first + i, manifests[i].error().c_str(),
                         configs[i].error().c_str());
            std::exit(1);
        }
        // Counts the sizes of the published files, without HTTP headers. Curl counts the same way,
        // so the two rates compare like with like.
        for (const auto& file : FilesOf(first + i)) round.bytes += fs::file_size(published / file);
    }
    for (const auto& pack : packs) {
        // A pack answered from the cache would add bytes to the rate that nginx never sent, so it
        // counts as a failure just as an error does.
        if (!pack.error().empty() || pack.fromCache()) {
            std::fprintf(stderr, "pack %s: %s\n", pack.bundleName().c_str(),
                         pack.fromCache() ? "answered from the cache" : pack.error().c_str());
            std::exit(1);
        }
    }
    return round;
}

// The phones spread over processes of their own, as phones are separate devices: each runs its
// share in its own frame loop into its own cache, all let go at the same moment.
Round PhonesInProcesses(int processes, const std::string& base, const fs::path& published,
                        const fs::path& caches, const std::map<std::string, Hash128>& versions) {
    // Process p takes phones p * each onwards, so with 25 each, process 3 runs phones 75 to 99 and
    // the mix of scenes stays that of the single-process run.
    const int each = kPhones / processes;
    std::vector<pid_t> children;
    std::vector<int> go, results;
    for (int p = 0; p < processes; ++p) {
        int start[2], result[2];
        // One pipe holds the child back until it is let go, the other brings its Round back.
        if (::pipe(start) != 0 || ::pipe(result) != 0) std::exit(1);
        // Only the calling thread survives in the child, so the network thread must not be running
        // here; main shuts WebRequestSystem down first.
        const pid_t child = fork();
        if (child == 0) {
            char byte = 0;
            // Blocks until the parent has forked all the children and writes the starting byte.
            if (::read(start[0], &byte, 1) != 1) _exit(1);
            // A phone of its own: none of the parent's caches.
            while (Caching::cacheCount() > 0) Caching::RemoveCache(Caching::GetCacheAt(0));
            const Round round =
                Phones(base, published, caches / std::to_string(p), versions, p * each, each);
            // The struct is far smaller than a pipe's buffer, so one write takes it whole and the
            // child can exit before the parent reads it.
            const bool written =
                ::write(result[1], &round, sizeof round) == static_cast<ssize_t>(sizeof round);
            WebRequestSystem::Shutdown();
            // Leaves without running the exit handlers or flushing the stdio buffers inherited
            // from the parent.
            _exit(written ? 0 : 1);
        }
        ::close(start[0]);
        ::close(result[1]);
        children.push_back(child);
        go.push_back(start[1]);
        results.push_back(result[0]);
    }
    Round all;
    // Starts after the last fork, so creating the processes is not timed, but each child's engine
    // and cache setup is.
    const auto startTime = Wall::now();
    for (const int fd : go) {
        if (::write(fd, "g", 1) != 1) std::exit(1);
        ::close(fd);
    }
    for (std::size_t p = 0; p < children.size(); ++p) {
        Round part;
        int status = 0;
        // The parent closed its copy of the write end before the next fork, so a child that dies
        // without reporting gives end of file here instead of a hang. Reading in process order is
        // fine, since finished results wait in their pipes.
        if (::read(results[p], &part, sizeof part) != static_cast<ssize_t>(sizeof part) ||
            ::waitpid(children[p], &status, 0) != children[p] || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "phones of process %zu failed\n", p);
            std::exit(1);
        }
        ::close(results[p]);
        // The processes run side by side, so bytes add up while times and frame counts take the
        // maximum.
        all.bytes += part.bytes;
        all.firstPhase = std::max(all.firstPhase, part.firstPhase);
        all.longestFrame = std::max(all.longestFrame, part.longestFrame);
        all.frames = std::max(all.frames, part.frames);
    }
    all.seconds = Elapsed(startTime, Wall::now());
    return all;
}

// Writes one url and output pair per transfer into a config file, 200 * 4 = 800 in all, and times
// a single curl process over it. Unlike the phones, curl does not wait for the manifests before it
// fetches packs.
Round Curl(const std::string& base, const fs::path& published, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path config = out / "transfers.txt";
    Round round;
    {
        std::ofstream list(config);
        for (int i = 0; i < kPhones; ++i) {
            for (const auto& file : FilesOf(i)) {
                // The phone number in the name, as in menu-0 and menu-1, keeps transfers of the
                // same file from writing over each other.
                list << "url = \"" << base << file << "\"\noutput = \"" << (out / file).string()
                     << "-" << i << "\"\n";
                round.bytes += fs::file_size(published / file);
            }
        }
    }
    std::string configArg = config.string();
    // With --fail an HTTP error counts as a failed transfer instead of being saved as if it were
    // the file.
    char* argv[] = {const_cast<char*>("curl"),
                    const_cast<char*>("-s"),
                    const_cast<char*>("-S"),
                    const_cast<char*>("--no-progress-meter"),
                    const_cast<char*>("--fail"),
                    const_cast<char*>("--parallel"),
                    const_cast<char*>("--parallel-max"),
                    const_cast<char*>("200"),
                    const_cast<char*>("-K"),
                    configArg.data(),
                    nullptr};
    const auto start = Wall::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "curl failed\n");
        std::exit(1);
    }
    round.seconds = Elapsed(start, Wall::now());
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and becomes 1, so the medians always have a value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir =
        fs::temp_directory_path() / ("kestrani-publishbench-" + std::to_string(::getpid()));
    const fs::path published = dir / "site";
    // Both macros have to be string literals from the build, since they are joined to their
    // neighbours at compile time.
    const std::string publish = "PACKTOOL=" PACKTOOL_PATH " " KESTRANI_SOURCE_DIR
                                "/scripts/publish '" +
                                published.string() + "' >/dev/null";
    if (std::system(publish.c_str()) != 0) {
        std::fprintf(stderr, "publishing failed\n");
        return 1;
    }
    std::map<std::string, Hash128> versions;
    {
        // The manifest is itself a pack, named Linux. An error in opening it is carried into the
        // manifest's result type, so the check below covers an unreadable pack, a failed load and
        // an absent manifest.
        auto pack = PackArchive::FromFile("Linux", published / "Linux");
        auto manifest =
            pack ? AssetBundleManifest::LoadFrom(*pack)
                 : AssetResult<std::optional<AssetBundleManifest>>(AssetError{pack.error()});
        if (!manifest || !*manifest) {
            std::fprintf(stderr, "no manifest in the published folder\n");
            return 1;
        }
        for (const auto& name : (*manifest)->GetAllAssetBundles())
            versions[name] = (*manifest)->GetAssetBundleHash(name);
    }
    NginxServer nginx(published, KESTRANI_SOURCE_DIR "/scripts/nginx/content-site.conf");
    if (!nginx.Start()) {
        std::fprintf(stderr, "nginx: %s\n", nginx.error().c_str());
        return 1;
    }
    std::vector<double> oursRate, curlRate, firstPhase, longestFrame, frames, spreadRate,
        spreadLongest;
    double oursCpu = 0, curlCpu = 0;  // nginx's, over all rounds: the clock ticks are coarse
    double bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        double cpu = CpuSeconds(nginx.pid());
        const Round ours = Phones(nginx.baseUrl(), published, dir / "cache", versions);
        oursCpu += CpuSeconds(nginx.pid()) - cpu;
        oursRate.push_back(ours.bytes / ours.seconds);
        // Each process of phones starts a network thread of its own.
        WebRequestSystem::Shutdown();
        const Round spread =
            PhonesInProcesses(kProcesses, nginx.baseUrl(), published, dir / "caches", versions);
        spreadRate.push_back(spread.bytes / spread.seconds);
        spreadLongest.push_back(spread.longestFrame);
        // Sampled afresh, so the CPU time nginx spent on the spread run is charged to neither
        // side.
        cpu = CpuSeconds(nginx.pid());
        const Round curl = Curl(nginx.baseUrl(), published, dir / "curl");
        curlCpu += CpuSeconds(nginx.pid()) - cpu;
        curlRate.push_back(curl.bytes / curl.seconds);
        // Every round fetches the same files, so the last value stands for each of them.
        bytes = ours.bytes;
        // Kept as a share of the round, so 0.2 s out of 2 s is stored as 0.1 and printed as 10%.
        firstPhase.push_back(ours.firstPhase / ours.seconds);
        longestFrame.push_back(ours.longestFrame);
        frames.push_back(ours.frames);
    }
    nginx.Stop();
    WebRequestSystem::Shutdown();
    fs::remove_all(dir);

    const double o = Median(oursRate), c = Median(curlRate);
    std::printf("%d phones, %.1f MB a round (%d requests), medians of %d rounds\n", kPhones,
                bytes / 1e6, kPhones * 4, rounds);
    // The CPU sums cover all rounds, so the bytes do too: 2 GB a round over 5 rounds divides them
    // by 10.
    const double gigabytes = bytes * rounds / 1e9;
    std::printf("app download path: %.0f MB/s, nginx CPU %.2f s per GB\n", o / 1e6,
                oursCpu / gigabytes);
    std::printf("curl --parallel 200: %.0f MB/s, nginx CPU %.2f s per GB\n", c / 1e6,
                curlCpu / gigabytes);
    std::printf(
        "the app's frames: %.0f a round, the longest %.1f ms (answers handed over, packs "
        "committed and opened)\n",
        Median(frames), Median(longestFrame) * 1e3);
    std::printf(
        "the same phones in %d processes of %d: %.0f MB/s (%.2fx of curl), the longest "
        "frame %.1f ms\n",
        kProcesses, kPhones / kProcesses, Median(spreadRate) / 1e6, Median(spreadRate) / c,
        Median(spreadLongest) * 1e3);
    std::printf(
        "ratio %.2fx of curl's throughput (target 0.8x); the manifests and "
        "configurations took %.0f%% of the app's time\n",
        o / c, 100 * Median(firstPhase));
    // A missed target does not change the exit status; only a failed step ends the program with 1.
    return 0;
}
