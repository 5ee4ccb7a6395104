/*
 * Passes each message to the installed handler, or to stderr while there is none.
 */
#include "platform/gfx/GraphicsLog.h"

#include <cstdio>

namespace {
GraphicsLog::Handler& CurrentHandler() {
    // Built on first use, so messages logged during static initialisation find it ready.
    static GraphicsLog::Handler handler;
    return handler;
}
}  // namespace

void GraphicsLog::SetHandler(Handler handler) {
    CurrentHandler() = std::move(handler);
}

void GraphicsLog::Write(const std::string& message) {
    if (CurrentHandler()) {
        CurrentHandler()(message);
        return;
    }
    std::fprintf(stderr, "[gfx] %s\n", message.c_str());
}
