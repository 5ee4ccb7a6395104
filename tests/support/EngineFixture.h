#pragma once
// A world on a manual clock for tests: frames are run explicitly, log lines are captured, and
// each test gets its own data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeName.h"
#include "tests/support/TestLog.h"

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    // Each frame advances the clock by `dt` first.
    void RunFrames(int n, double dt = 1.0 / 60);
    // Runs frames until at least `seconds` of clock time have passed.
    void RunFor(double seconds, double dt = 1.0 / 60);
    // Runs frames until pred holds; false when it never did within maxFrames (the watchdog).
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 10000, double dt = 1.0 / 60);
    // RunUntil for requests on real sockets, answered on the network thread. While a request is
    // in flight each frame also lasts `dt` of real time (at least a millisecond), so app time
    // keeps to real time: limits counted in app time see a busy machine's slow answer as slow,
    // not stalled, and the frame cap stays a watchdog of real time.
    bool RunNet(const std::function<bool()>& pred, int maxFrames = 20000, double dt = 1.0 / 60);

    const std::filesystem::path& dataDir() const { return dataDir_; }

    // A component on an object named after its type; it wakes after `setup` has set its
    // fields, as if loaded from a scene.
    template <class T>
    T* Make(const std::function<void(T*)>& setup = {}) {
        GameObject* go = GameObject::Create(std::string(ShortTypeName<T>()));
        go->SetActive(false);
        T* component = go->AddComponent<T>();
        if (setup) setup(component);
        go->SetActive(true);
        return component;
    }

    ManualClock clock;
    TestLog log;
    std::unique_ptr<Engine> engine;

private:
    std::filesystem::path dataDir_;
};
