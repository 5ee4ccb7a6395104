/*
 * Passes each notice to the installed handler, or to stderr when there is none.
 */
#include "platform/video/VideoLog.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gLogMutex;
std::function<void(const std::string&)> gLogHandler;
}  // namespace

void SetVideoLogHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(gLogMutex);
    gLogHandler = std::move(handler);
}

namespace detail {
void VideoLog(const std::string& message) {
    // Held while the handler runs, so calls never overlap; a handler must not log or replace
    // itself, since this mutex isn't recursive.
    std::lock_guard lock(gLogMutex);
    if (gLogHandler) {
        gLogHandler(message);
    } else {
        std::fprintf(stderr, "[Video] %s\n", message.c_str());
    }
}
}  // namespace detail
