#pragma once

#include <functional>
#include <string>

// Where the video library sends its notices (encoder fallbacks and the like). The default
// handler writes to stderr, since workers raise them and the engine log is main-thread only.
// Set it on the main thread before starting players or recorders: workers call the handler from
// their own threads.
void SetVideoLogHandler(std::function<void(const std::string&)> handler);

namespace detail {
void VideoLog(const std::string& message);
}  // namespace detail
