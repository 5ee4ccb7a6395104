/*
 * Holds the two process-wide objects the targets share: the failure handler, and one engine on a
 * hand-driven clock, built at the first call.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "src/main/AppTypes.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {
FuzzFailureHandler& Handler() {
    static FuzzFailureHandler handler;
    return handler;
}
}  // namespace

void SetFuzzFailureHandler(FuzzFailureHandler handler) {
    Handler() = std::move(handler);
}

void FuzzFail(const std::string& why) {
    if (Handler()) {
        Handler()(why);
        return;
    }
    std::fprintf(stderr, "fuzz: %s\n", why.c_str());
    std::abort();
}

Engine& FuzzWorld() {
    static ManualClock clock;
    // Registers the types once, before the engine is made; the engine is never deleted, so no
    // teardown runs at exit.
    static Engine* engine = [] {
        Debug::SetLogEnabled(false);
        RegisterAppTypes();
        return new Engine(clock);
    }();
    return *engine;
}
