#pragma once

#include <functional>
#include <string>

enum class LocalizationLogLevel { Warning, Error };

// Where the localization service reports problems. The default writes to stderr; the engine
// plugs its own log in.
using LocalizationLogSink =
    std::function<void(LocalizationLogLevel level, const std::string& message)>;
