#include "src/app/AppConfigManager.h"

#include <algorithm>
#include <cctype>

#include "platform/l10n/LocalizationService.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Data {

const AppConfig& AppConfigManager::Config() const {
    switch (environment) {
        case Environment::Stage: return stageConfig;
        case Environment::ProductionNimbrel: return productionNimbrelConfig;
        case Environment::Production: return productionConfig;
        default: return devConfig;
    }
}

void AppConfigManager::Awake() {
    RegisterInstance();
    if (environmentOverride) environment = *environmentOverride;
    if (serverBaseUrlOverride)
        for (AppConfig* c : {&devConfig, &stageConfig, &productionNimbrelConfig, &productionConfig})
            c->serverBaseUrl = *serverBaseUrlOverride;
    Debug::SetLogEnabled(Config().loggingEnabled);
}

void AppConfigManager::Start() { StartCoroutine(LocaleRoutine()); }

// Applies the stored language, or the phone's, once the string tables are in; the save makes
// every launch write the data file.
Routine AppConfigManager::LocaleRoutine() {
    using Localization::LocalizationServiceHolder;
    using Storage::LocalStorageManager;
    co_await Until(&LocalizationServiceHolder::ServiceReady);
    co_await FixedStep();
    const Locale* locale = LocalStorageManager::Instance()->ExperienceData().Language();
    if (!locale)
        locale = LocalizationServiceHolder::Service().LocaleForSystemLanguage(
            Application::systemLanguage());
    LocalStorageManager::Instance()->ExperienceData().SetLanguage(locale);
    LocalStorageManager::Instance()->Save();
}

std::optional<AppConfigManager::Environment> AppConfigManager::ParseEnvironment(const std::string& name) {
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
