#pragma once
// Build-time configuration, one record per environment.
#include <string>

namespace Vexo::Data {

// Compared numerically (for example: later than FOUR).
enum class AppVersion { ONE = 0, TWO = 1, THREE = 2, FOUR = 3, FIVE = 4, SIX = 5 };

struct AppConfig {
    std::string cacheSubfolder;
    std::string serverBaseUrl;
    int manifestRequestTimeout = 5;  // seconds
    int downloadRequestTimeout = 5;  // seconds without progress
    std::string name;
    AppVersion version = AppVersion::ONE;
    bool loggingEnabled = false;
    bool debugPanelEnabled = false;

    template <class V>
    void Fields(V& v) {
        v("cacheSubfolder", cacheSubfolder);
        v("serverBaseUrl", serverBaseUrl);
        v("manifestRequestTimeout", manifestRequestTimeout);
        v("downloadRequestTimeout", downloadRequestTimeout);
        v("name", name);
        v("version", version);
        v("loggingEnabled", loggingEnabled);
        v("debugPanelEnabled", debugPanelEnabled);
    }
};

}  // namespace Vexo::Data
