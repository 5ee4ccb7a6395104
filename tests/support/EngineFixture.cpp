/*
 * Gives each test its own engine, data folder and random seed, and runs frames by stepping the
 * manual clock before each one.
 */
#include "tests/support/EngineFixture.h"

#include <unistd.h>

#include <random>

#include "platform/engine/Random.h"

EngineFixture::EngineFixture() {
    Debug::SetLogEnabled(true);
    engine = std::make_unique<Engine>(clock);
    std::random_device rd;
    // The process id and a random number keep test processes running side by side out of each
    // other's folders.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("kestrani-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    engine->facts().persistentDataPath = dataDir_.string();
    Random::InitState(1);
}

EngineFixture::~EngineFixture() {
    // The engine goes first, so it is gone before its data folder is deleted.
    engine.reset();
    Debug::SetLogEnabled(true);
    // With an error code, a failed cleanup does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void EngineFixture::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
        clock.Advance(dt);
        engine->Frame();
    }
}

void EngineFixture::RunFor(double seconds, double dt) {
    // The small allowance absorbs rounding in the summed steps, so 1 second at 1/60 does not run a
    // 61st frame.
    double end = clock.Now() + seconds - 1e-9;
    while (clock.Now() < end) RunFrames(1, dt);
}

bool EngineFixture::RunUntil(const std::function<bool()>& pred, int maxFrames, double dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        RunFrames(1, dt);
    }
    // The last frame may have made the predicate true.
    return pred();
}
