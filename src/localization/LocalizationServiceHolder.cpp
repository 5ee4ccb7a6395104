/*
 * Creates the localization service on first request and keeps it running by pumping it from an
 * engine hook. The static functions reach it through the singleton instance, and all creation goes
 * through service(). The hook captures the holder, so it is removed both on destroy and in the
 * destructor.
 */
#include "src/localization/LocalizationServiceHolder.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "src/localization/ContentPaths.h"

namespace Vexo::Localization {

namespace {
void ToDebugLog(LocalizationLogLevel level, const std::string& message) {
    if (level == LocalizationLogLevel::Error)
        Debug::LogError(message);
    else
        Debug::LogWarning(message);
}
}  // namespace

LocalizationServiceHolder::~LocalizationServiceHolder() {
    RemovePump();
}

LocalizationService& LocalizationServiceHolder::Service() {
    return Instance()->service();
}

LocalizationService* LocalizationServiceHolder::ServiceIfAny() {
    return IsInstantiated() ? &Instance()->service() : nullptr;
}

// Creates and starts the service as a side effect if nobody has asked for it yet.
bool LocalizationServiceHolder::ServiceReady() {
    return Service().IsInitialized();
}

LocalizationService& LocalizationServiceHolder::service() {
    if (!service_) {
        LocalizationOptions options;
        // Read only here, so changing the folder after the service exists has no effect.
        options.tablesFolder = ContentPaths::stringsFolder;
        service_ = std::make_unique<LocalizationService>(std::move(options), ToDebugLog);
        service_->Initialize();
        // Remembered so that RemovePump can tell whether the current engine is still the one
        // holding the hook.
        pumpEngine_ = &Engine::Current();
        pumpHook_ = pumpEngine_->AddHook(FramePhase::PlatformEvents, [this] { service_->Pump(); });
    }
    return *service_;
}

void LocalizationServiceHolder::Awake() {
    RegisterInstance();
    // A second holder that is not the registered instance makes no service and no hook.
    if (Instance() == this) service();
}

void LocalizationServiceHolder::OnDestroy() {
    RemovePump();
}

// Only the engine that runs the hook may take it off; a holder outliving its engine has none.
void LocalizationServiceHolder::RemovePump() {
    if (pumpEngine_ && Engine::CurrentOrNull() == pumpEngine_) pumpEngine_->RemoveHook(pumpHook_);
    // Makes a second call harmless, as when the destructor follows OnDestroy.
    pumpEngine_ = nullptr;
}

}  // namespace Vexo::Localization
