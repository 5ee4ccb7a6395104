/*
 * Fills the function slots that lower libraries call through, so those libraries need not include
 * the classes that do the work. AttachAppHooks runs the group functions one after another, then
 * asks UnattachedHooks which slots are still empty and logs them. Attaching is plain assignment,
 * so a second run replaces a target instead of adding another.
 */
#include "src/main/AppHooks.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Seam.h"
#include "src/app/AppConfigManager.h"
#include "src/app/DisplayHooks.h"
#include "src/app/SessionHooks.h"
#include "src/app/SoundHooks.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/TrackingManager.h"
#include "src/audio/KestoAudioManager.h"
#include "src/localization/LocaleDebugSelector.h"
#include "src/localization/NotchDetection.h"
#include "src/render/GraphicsManager.h"
#include "src/sections/PermissionsManager.h"
#include "src/storage/StoredLanguage.h"

namespace {

using Vexo::Audio::KestoAudioManager;
using Vexo::EngineGraphics::GraphicsManager;

void AttachSoundHooks() {
    Vexo::SoundHooks::playPrimaryButtonSfx = &KestoAudioManager::PlayPrimaryButtonSfx;
    Vexo::SoundHooks::playSecondaryButtonSfx = &KestoAudioManager::PlaySecondaryButtonSfx;
    Vexo::SoundHooks::playTertiaryButtonSfx = &KestoAudioManager::PlayTertiaryButtonSfx;
    Vexo::SoundHooks::playQuaternaryButtonSfx = &KestoAudioManager::PlayQuaternaryButtonSfx;
}

void AttachDisplayHooks() {
    Vexo::DisplayHooks::isRenderingNotched = &GraphicsManager::RenderingNotched;
    // A request with no live GraphicsManager is dropped rather than passed to Instance().
    Vexo::Localization::NotchDetection::update = [] {
        if (GraphicsManager::IsInstantiated()) GraphicsManager::Instance()->UpdateNotchDetection();
    };
}

// The session toggle follows the camera permission service.
void AttachSessionHooks() {
    using Vexo::AR::ARSessionToggle;
    using Vexo::OS::PermissionsManager;
    // Shared by subscribe and unsubscribe, since -= must be given the delegate that += added.
    // Being static, it outlives this function and needs no capture; it holds one toggle's
    // subscription at a time.
    static Delegate<PermissionsManager::PermissionType, bool> handler;
    ARSessionToggle::permissionLink.subscribe = [](ARSessionToggle* toggle) {
        Ref<ARSessionToggle> target(toggle);
        handler = Delegate<PermissionsManager::PermissionType, bool>(
            [target](PermissionsManager::PermissionType type, bool granted) {
                // The event can outlive the toggle, so the reference is tested on each call.
                if (target) target->OnPermissionsUpdated(static_cast<int>(type), granted);
            });
        PermissionsManager::Instance()->PermissionsUpdated += handler;
    };
    ARSessionToggle::permissionLink.unsubscribe = [](ARSessionToggle*) {
        // The service may be gone before the toggle is, and then there is nothing to remove the
        // handler from.
        if (PermissionsManager::IsInstantiated())
            PermissionsManager::Instance()->PermissionsUpdated -= handler;
    };
    // With no live service the answer is false.
    ARSessionToggle::permissionLink.shouldHaveCameraPermission = [] {
        return PermissionsManager::IsInstantiated() &&
               PermissionsManager::Instance()->ShouldHaveCameraPermission();
    };
}

}  // namespace

void AttachFlowHooks() {
    Vexo::SessionHooks::stopSession = [] {
        // Tracking is told to stop before the session is switched off.
        Vexo::AR::TrackingManager::Instance()->SetShouldBeTracking(false);
        Vexo::AR::ARSessionToggle::Instance()->Toggle(false);
    };
}

void AttachLanguageHooks() {
    // The configuration and the localization library sit below storage: the stored language
    // reaches them through these.
    Vexo::Data::AppConfigManager::localeRoutineSteps = &Vexo::Storage::StoredLanguage::ApplyAtStart;
    LocaleDebugSelector::storedLanguage = &Vexo::Storage::StoredLanguage::Get;
    LocaleDebugSelector::chooseLanguage = &Vexo::Storage::StoredLanguage::Choose;
}

void AttachAppHooks() {
    AttachSoundHooks();
    AttachDisplayHooks();
    AttachSessionHooks();
    AttachFlowHooks();
    AttachLanguageHooks();
    // Runs after the attaching, or hooks about to be filled would be reported. An empty hook is
    // only logged, and startup goes on.
    for (std::string_view name : UnattachedHooks())
        Debug::LogError("Nothing is attached to the hook " + std::string(name) +
                        "; its calls do nothing.");
}

std::vector<std::string_view> UnattachedHooks() {
    std::vector<std::string_view> names;
    for (const SeamSlot* seam : SeamSlot::All())
        if (!seam->attached()) names.push_back(seam->name());
    return names;
}
