/*
 * Runs frames until a predicate holds, pacing them in real time while web requests are active and
 * merely yielding the thread otherwise.
 */
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/http/WebRequestSystem.h"
#include "tests/support/EngineFixture.h"

bool EngineFixture::RunNet(const std::function<bool()>& pred, int maxFrames, double dt) {
    using namespace std::chrono;
    const auto inFlight = std::max(duration_cast<microseconds>(duration<double>(dt)), 1000us);
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        RunFrames(1, dt);
        // Counted after the frame, so a request started during it is already paced.
        if (WebRequestSystem::ActiveCount() > 0)
            std::this_thread::sleep_for(inFlight);
        else
            std::this_thread::yield();
    }
    return pred();
}
