/*
 * Holds one configuration record per environment and hands out the one selected. Waking applies
 * the host's overrides to the scene's values and sets logging from the result; starting then
 * launches the locale coroutine.
 */
#include "src/app/AppConfigManager.h"

#include <algorithm>
#include <cctype>

namespace Vexo::Data {

const AppConfig& AppConfigManager::Config() const {
    switch (environment) {
        case Environment::Stage:
            return stageConfig;
        case Environment::ProductionNimbrel:
            return productionNimbrelConfig;
        case Environment::Production:
            return productionConfig;
        default:
            return devConfig;
    }
}

void AppConfigManager::Awake() {
    RegisterInstance();
    // The environment has to be settled before the last line, where Config() uses it to pick the
    // record that decides logging.
    if (environmentOverride) environment = *environmentOverride;
    // Written into all four records, so the override still holds if environment changes later.
    if (serverBaseUrlOverride)
        for (AppConfig* c : {&devConfig, &stageConfig, &productionNimbrelConfig, &productionConfig})
            c->serverBaseUrl = *serverBaseUrlOverride;
    if (debugPanelEnabledOverride)
        for (AppConfig* c : {&devConfig, &stageConfig, &productionNimbrelConfig, &productionConfig})
            c->debugPanelEnabled = *debugPanelEnabledOverride;
    Debug::SetLogEnabled(Config().loggingEnabled);
}

void AppConfigManager::Start() {
    StartCoroutine(LocaleRoutine());
}

// Unattached only in tests of this library alone; the assembled app always attaches it.
Routine AppConfigManager::LocaleRoutine() {
    if (localeRoutineSteps) co_await localeRoutineSteps();
}

// Case, hyphens and underscores are ignored, so "Production-Nimbrel" matches "productionnimbrel".
// Spaces are kept: " dev" gives nullopt, as does an empty name.
std::optional<AppConfigManager::Environment> AppConfigManager::ParseEnvironment(
    const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    std::erase(n, '-');
    std::erase(n, '_');
    if (n == "dev") return Environment::Dev;
    if (n == "stage") return Environment::Stage;
    if (n == "productionnimbrel") return Environment::ProductionNimbrel;
    if (n == "production") return Environment::Production;
    return std::nullopt;
}

}  // namespace Vexo::Data
