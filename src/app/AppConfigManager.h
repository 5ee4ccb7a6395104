#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Seam.h"
#include "src/app/AppConfig.h"
#include "src/app/Singleton.h"

namespace Vexo::Data {

class AppConfigManager : public Util::Singleton<AppConfigManager> {
public:
    enum class Environment { Dev = 0, Stage = 1, ProductionNimbrel = 2, Production = 3 };

    Environment environment = Environment::Dev;
    AppConfig devConfig;
    AppConfig stageConfig;
    AppConfig productionNimbrelConfig;
    AppConfig productionConfig;

    Environment CurrentEnvironment() const { return environment; }
    // The record of the current environment; Dev's for any value outside the four.
    const AppConfig& Config() const;

    void Awake() override;
    void Start() override;

    // Set by the host before the main scene loads (--environment); wins over the scene value.
    static inline std::optional<Environment> environmentOverride;
    // Set by the host (--server, or its embedded content server); replaces serverBaseUrl.
    static inline std::optional<std::string> serverBaseUrlOverride;
    // Set by the host (--debug-panel); replaces debugPanelEnabled in every environment.
    static inline std::optional<bool> debugPanelEnabledOverride;

    static std::optional<Environment> ParseEnvironment(const std::string& name);

    // The locale routine's steps: they use the stored record and the localization service,
    // which build on this library, so src/main attaches them (StoredLanguage::ApplyAtStart).
    static inline Seam<Routine()> localeRoutineSteps{"AppConfigManager::localeRoutineSteps"};

    template <class V>
    void Fields(V& v) {
        v("environment", environment);
        v("devConfig", devConfig);
        v("stageConfig", stageConfig);
        v("productionNimbrelConfig", productionNimbrelConfig);
        v("productionConfig", productionConfig);
    }

private:
    Routine LocaleRoutine();
};

}  // namespace Vexo::Data
