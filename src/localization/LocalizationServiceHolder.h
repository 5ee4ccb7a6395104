#pragma once
// Owns the app's one localization service: made on first use with its tables from
// ContentPaths::stringsFolder, started at once, pumped in the platform-events phase of every
// frame while this component lives, and logging into the debug log.
#include <memory>

#include "platform/l10n/LocalizationService.h"
#include "src/app/Singleton.h"

class Engine;

namespace Vexo::Localization {

class LocalizationServiceHolder : public Util::Singleton<LocalizationServiceHolder> {
public:
    ~LocalizationServiceHolder() override;

    // The app's service; finds or makes the holder.
    static LocalizationService& Service();
    // The service of a live holder, without making one.
    static LocalizationService* ServiceIfAny();
    // The service has loaded its tables.
    static bool ServiceReady();

    LocalizationService& service();

    void Awake() override;
    void OnDestroy() override;

private:
    void RemovePump();

    std::unique_ptr<LocalizationService> service_;
    Engine* pumpEngine_ = nullptr;
    int pumpHook_ = 0;
};

}  // namespace Vexo::Localization
