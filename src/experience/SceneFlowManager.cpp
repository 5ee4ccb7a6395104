/*
 * Runs the story of a placed scene as a small state machine around currentActionEnabled, a
 * zero-based index where -1 means that no action is open. Awake puts everything at rest, InitScene
 * reveals the scene and calls SceneStart, and SceneStart opens the first action. From there the
 * scene's controllers report back through OnActionComplete and move on with SetCurrentAction,
 * until SceneReset returns to rest and, with the effect, starts again. Render and lighting
 * managers are mostly reached through Existing(), so a manager that is absent is skipped.
 */
#include "src/experience/SceneFlowManager.h"

#include "platform/engine/Debug.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/localization/LocalizedString.h"
#include "src/menu/SceneManager.h"
#include "src/net/ServerConfigManager.h"
#include "src/render/EffectsManager.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/GraphicsManager.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/LightingManager.h"
#include "src/render/OcclusionImageConfig.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

void SceneFlowManager::Log(const std::string& message) const {
    Debug::Log("[SceneFlowManager] " + message);
}

void SceneFlowManager::Awake() {
    SetGraphicConfig();
    // Puts actions, secrets and animations at rest without the hologram effect; the story waits
    // for SceneStart.
    SceneReset(false);
    // Counts list entries, so an empty one, logged below, is still part of the total.
    totalEasterEggs = static_cast<float>(SceneEasterEggs.size());
    auto* lighting = Lighting::LightingManager::Existing();
    // A running lighting manager decides the time of day; GetTimeType() is used only when there is
    // none.
    currentDaytime = lighting ? lighting->GetTimeType() : GetTimeType();
    if (GraphicsConfig* config = graphicsConfig.get())
        EngineGraphics::GraphicsManager::Instance()->SetCurrentConfig(config);
    if (HologramEffectController* hologram = hologramEffectController.get()) hologram->Reset();
    SetDayTimeConfig(currentDaytime);
    for (auto& secret : SceneEasterEggs) {
        if (!secret) {
            Debug::LogError("[SceneFlowManager] every entry of SceneEasterEggs must be set");
            continue;
        }
        secret->IsSecret = true;
    }
}

void SceneFlowManager::Start() {
    // Applied again because Awake could set nothing if the lighting manager did not exist yet.
    SetDayTimeConfig(currentDaytime);
    // The development start: straight to the story, no reveal.
    if (AutoStart &&
        !Storage::LocalStorageManager::Instance()->ExperienceData().settingsData.autoPlay)
        SceneStart();
}

void SceneFlowManager::SetGraphicConfig() {
    // Without a server config manager the flags keep their last values. At first these are
    // antialiasing, shadows and reflections on, and effects off.
    if (auto* server = Data::ServerConfigManager::Existing()) {
        const auto quality =
            Storage::LocalStorageManager::Instance()->ExperienceData().settingsData.quality;
        const Data::QualitySettingsConfig& tier =
            server->ActiveConfig().QualitySettingsConfig(quality);
        currentSceneAA = tier.antialiasing;
        currentSceneEffects = tier.effects;
        currentSceneRealTimeShadow = tier.realTimeShadow;
        currentSceneRealtimeReflections = tier.realtimeReflections;
    }
    if (auto* effects = Effects::EffectsManager::Existing()) {
        effects->SetAA(currentSceneAA);
        // One quality flag drives both bloom and grain.
        effects->SetBloomEffect(currentSceneEffects);
        effects->SetGrainEffect(currentSceneEffects);
    }
    if (auto* lighting = Lighting::LightingManager::Existing()) {
        lighting->SetMainLightShadows(currentSceneRealTimeShadow);
        lighting->SetRealtimeReflectionCubeMap(currentSceneRealtimeReflections);
    }
    if (auto* effects = Effects::EffectsManager::Existing()) {
        OcclusionImageConfig* occlusion =
            (currentDaytime == TimeType::Night ? nightOcclusionConfig : dayOcclusionConfig).get();
        // If no occlusion config is set for this time of day, the effects manager keeps the one it
        // has.
        if (occlusion) effects->SetOcclusionConfig(occlusion);
    }
}

void SceneFlowManager::OnDisable() {
    if (auto* effects = Effects::EffectsManager::Existing()) effects->SetOcclusionConfig(nullptr);
}

void SceneFlowManager::OnDestroy() {
    if (auto* lighting = Lighting::LightingManager::Existing()) {
        LightingConfig* current = lighting->currentConfig();
        // Resets the lighting only if it still shows one of this scene's looks; a look that
        // another scene has set meanwhile must stay. The null test keeps an unset config field
        // from matching when there is no current config.
        if (current && (current == dayLightingConfig.get() || current == nightLightingConfig.get()))
            lighting->ResetOverrideConfig();
    }
}

// Changes the lighting only. The occlusion image is chosen in SetGraphicConfig from
// currentDaytime, which this method does not set.
void SceneFlowManager::SetDayTimeConfig(TimeType daytime) {
    Log("SetDayTimeConfig:: " + std::string(NameOf(daytime, kTimeTypeNames)));
    LightingConfig* config =
        (daytime == TimeType::Night ? nightLightingConfig : dayLightingConfig).get();
    if (config)
        if (auto* lighting = Lighting::LightingManager::Existing())
            lighting->SetOverrideConfig(config);
}

void SceneFlowManager::InitScene() {
    HologramEffectController* hologram = hologramEffectController.get();
    if (!hologram) return;
    // The ground grows out from the spot it was placed on while the hologram fades in, and
    // has its full size before the scene turns solid and starts.
    if (auto* terrain = TerrainController.get()) terrain->Reveal(2.2f, 0.2f);
    hologram->AnimateHologramOpen(1, 1, [this] {
        // Cleared so that a Start running after this point does not begin the story a second time.
        AutoStart = false;
        showMessages = true;
        SceneStart();
    });
}

void SceneFlowManager::SceneStart() {
    Log("SceneStart");
    currentEasterEgg = 0;
    // Index 0 is the first story action. Secrets are not enabled here; the scene's own controllers
    // do that when the story allows it.
    currentActionEnabled = 0;
    EnableCurrentAction();
    InitAllAnimationControllers();
    if (auto* audio = SceneAudioController.get()) audio->Init();
    if (auto* terrain = TerrainController.get()) terrain->Init();
    // currentDaytime is known by now, which it was not at the first call in Awake, so the
    // occlusion image fits the time of day.
    SetGraphicConfig();
}

// The instant way leaves the scene idle at -1 until someone calls SceneStart. The way with the
// effect switches actions and secrets off at once, but leaves the animations and the restart to
// the hologram's two callbacks.
void SceneFlowManager::SceneReset(bool useEffect) {
    Log(std::string("SceneReset:: ") + (useEffect ? "effect" : "instant"));
    currentActionEnabled = -1;
    currentEasterEgg = 0;
    DisableEasterEggs();
    DisableAllActions();
    if (auto* terrain = TerrainController.get()) terrain->Reset();
    ResetAllEasterEggControllers();
    if (!useEffect) {
        ResetAllAnimationControllers();
        ResetAllEasterEggControllers();
        return;
    }
    if (HologramEffectController* hologram = hologramEffectController.get()) {
        hologram->ResetSceneEffect(
            [this] {
                // Animations go to Reset only here, so the characters are not sent back before the
                // effect reaches this point.
                OnResetIn(0);
                ResetAllAnimationControllers();
            },
            [this] {
                OnResetOut(0);
                SceneStart();
            });
    }
}

void SceneFlowManager::SetCurrentAction(int action, bool enable) {
    // Callers count from 1: action 2 becomes index 1, and action 0 becomes -1, which closes every
    // action. With enable false only the index moves and the interactions stay as they are.
    currentActionEnabled = action - 1;
    if (enable) EnableCurrentAction();
}

void SceneFlowManager::EnableCurrentAction() {
    if (currentActionEnabled == -1) {
        DisableAllActions();
        return;
    }
    // The others are disabled in the same pass, which keeps one action open at a time. An index
    // past the end of the list therefore disables them all.
    for (size_t i = 0; i < SceneActions.size(); ++i) {
        InteractionController* action = SceneActions[i].get();
        if (!action) continue;
        if (static_cast<int>(i) == currentActionEnabled) {
            action->EnableAction();
            // The hook counts from 1 like SetCurrentAction, so index 0 is passed on as 1.
            OnEnableAction(static_cast<int>(i) + 1);
        } else {
            action->DisableAction();
        }
    }
}

namespace {
// Skips empty entries, so the callers' lambdas can rely on a live controller.
template <class F>
void Each(std::vector<Ref<InteractionController>>& list, F f) {
    for (auto& entry : list)
        if (InteractionController* c = entry.get()) f(*c);
}
}  // namespace

void SceneFlowManager::DisableAllActions() {
    Each(SceneActions, [](InteractionController& c) { c.DisableAction(); });
}
void SceneFlowManager::EnableEasterEggs() {
    Each(SceneEasterEggs, [](InteractionController& c) { c.EnableAction(); });
}
void SceneFlowManager::DisableEasterEggs() {
    Each(SceneEasterEggs, [](InteractionController& c) { c.DisableAction(); });
}
void SceneFlowManager::DisableAll() {
    // currentActionEnabled is untouched, so EnableCurrentAction can open the same action again
    // afterwards.
    DisableAllActions();
    DisableEasterEggs();
}
void SceneFlowManager::PauseAllHints() {
    // Pauses hints of the story actions only; secrets are not in this list.
    Each(SceneActions, [](InteractionController& c) { c.PauseHints(); });
}
void SceneFlowManager::ResumeAllHints() {
    Each(SceneActions, [](InteractionController& c) { c.ResumeHints(); });
}

void SceneFlowManager::InitAllAnimationControllers() {
    for (auto& c : AnimationControllers)
        if (c) c->Init();
}

void SceneFlowManager::ResetAllAnimationControllers() {
    for (auto& c : AnimationControllers)
        if (c) c->SetState(AnimationStates::Reset, 0, true);
}

// Works on EasterEggControllers, which play the secrets' effects. SceneEasterEggs is a separate
// list that holds their interactions and sets the total.
void SceneFlowManager::ResetAllEasterEggControllers() {
    for (auto& c : EasterEggControllers)
        if (c) c->Reset();
}

void SceneFlowManager::CompleteAction(Storage::ExperienceBase& experienceData,
                                      Storage::ExperienceAction* action,
                                      const std::string& messageKey, bool experienceComplete,
                                      bool isSecret) {
    if (action) {
        action->HasCompleted = true;
        // A scene completed once stays completed: a secret found after the ending must not
        // take the completion away again.
        experienceData.isComplete = experienceData.isComplete || experienceComplete;
        // Saved before the announcement and the event, so the progress is stored by the time
        // listeners react.
        Storage::LocalStorageManager::Instance()->Save();
        MessageArguments arguments;
        // "Next part" is said only while a story action follows; the last one is followed by
        // the completion.
        bool show = isSecret || messageKey != "experience.nextUnlocked" || !IsLastStoryAction();
        if (isSecret) {
            // For a secret the count alone decides. With a total of 3, the finds announce 1, 2 and
            // 3 of 3; a further report is still saved and raises the event, but shows no message.
            show = currentEasterEgg < totalEasterEggs;
            if (show) {
                currentEasterEgg += 1;
                arguments.push_back(
                    {MessageProperty{"secrets", static_cast<double>(currentEasterEgg)},
                     MessageProperty{"secretsTotal", static_cast<double>(totalEasterEggs)}});
            }
        }
        Log("OnActionComplete:: " + messageKey +
            " :: " + std::to_string(static_cast<int>(currentEasterEgg)) +
            " :: " + std::to_string(static_cast<int>(totalEasterEggs)));
        if (show) Announce(messageKey, std::move(arguments), *action, experienceData);
    }
    // Raised even when nothing is announced, and it carries the message key, not the translated
    // text.
    OnActionCompleted.Invoke(messageKey, experienceComplete);
}

void SceneFlowManager::Announce(const std::string& messageKey, MessageArguments arguments,
                                Storage::ExperienceAction action,
                                Storage::ExperienceBase& experienceData) {
    // The text comes through a callback, so the action is captured as a copy from this moment,
    // while the record is captured by address. The record must outlive the callback, and listeners
    // see its state at that time.
    Storage::ExperienceBase* record = &experienceData;
    Localization::LocalizedString::ForKey(
        messageKey,
        [action, record](const std::string& text) {
            if (auto* scenes = SceneManager::Existing())
                scenes->onAction.Invoke(text, action, *record);
        },
        std::move(arguments));
}

void SceneFlowManager::OnGenericMessaging(const std::string& messageKey, bool isPrompt,
                                          MessageArguments arguments) {
    // Unlike a completed action, a generic message saves nothing and raises no OnActionCompleted,
    // so with messages off nothing happens at all.
    if (!showMessages) return;
    Log("OnGenericMessaging:: " + messageKey);
    Localization::LocalizedString::ForKey(
        messageKey,
        [isPrompt](const std::string& text) {
            // The scene manager is looked up when the text arrives; if there is none by then, the
            // message is dropped.
            if (auto* scenes = SceneManager::Existing()) scenes->onMessage.Invoke(text, isPrompt);
        },
        std::move(arguments));
}

}  // namespace Vexo::Kestrani
