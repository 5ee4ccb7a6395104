/*
 * Sends a failed check to the installed handler and then returns, or prints the reason and aborts
 * when no handler is set.
 */
#include <cstdio>
#include <cstdlib>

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
