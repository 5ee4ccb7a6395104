// One Save of a typical record (serialise + durable replace) against the bare durable write of
// the same bytes (temporary file, fsync, rename), in the same run and folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "src/storage/LocalStorageManager.h"

namespace fs = std::filesystem;

namespace {
// Gives the same folder on every call within a process, and creating it again does no harm, so
// both benchmarks write to the same place.
fs::path BenchDir() {
    fs::path d = fs::temp_directory_path() / ("kestrani-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

void BareWrite(const fs::path& path, const std::string& bytes) {
    std::string tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short or failed write ends the program, so a time is never reported for an incomplete
    // file.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
    // The rename comes after the fsync, so the final name does not point at the new file before
    // its bytes have been flushed.
    std::rename(tmp.c_str(), path.string().c_str());
}

// The clock must stay declared above the engine, because members are initialised in declaration
// order and the engine is built from it.
struct World {
    ManualClock clock;
    Engine engine{clock};
    Vexo::Storage::LocalStorageManager* storage = nullptr;
    World() {
        // Set before the storage component exists, so it finds the benchmark's folder from the
        // start.
        engine.facts().persistentDataPath = BenchDir().string();
        storage = GameObject::Create("LocalStorageManager")
                      ->AddComponent<Vexo::Storage::LocalStorageManager>();
        // A record partway through: some actions done, settings changed.
        auto& data = storage->ExperienceData();
        data.experience1.isDownloaded = true;
        data.experience1.experienceActions[0].HasCompleted = true;
        data.experience2.experienceActions[3].HasCompleted = true;
        // Saving once here means the timed saves replace an existing file.
        storage->Save();
    }
};

void BM_Save(benchmark::State& state) {
    World w;
    for (auto _ : state) w.storage->Save();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_BareDurableWrite(benchmark::State& state) {
    World w;
    // Serialised once outside the loop, so only the file operations are timed.
    std::string bytes = ToJsonText(w.storage->ExperienceData());
    fs::path path = BenchDir() / "bare.json";
    for (auto _ : state) BareWrite(path, bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMicrosecond);
}  // namespace
