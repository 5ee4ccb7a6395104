#pragma once
// The conductor of a running scene: one story action enabled at a time, every completion
// saved and announced through the scene manager's events, the secrets counted per
// playthrough, the scene's graphics switches and day or night look, and the start, reset and
// restart of the story. Lives and dies with the instantiated scene. Main thread only.
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/l10n/MessageArgument.h"
#include "src/app/Singleton.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/StoryTypes.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/localization/LocalizedString.h"
#include "src/menu/SceneManager.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"
#include "src/storage/ExperienceBase.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

class SceneFlowManager : public Util::Singleton<SceneFlowManager>, public PlacedSceneOffset {
public:
    Event<std::string, bool> OnActionCompleted;
    bool AutoStart = false;
    Ref<GraphicsConfig> graphicsConfig;
    float DistanceOffset = 0;
    Ref<Controllers::SceneAudioController> SceneAudioController;
    Ref<TerrainAnimationController> TerrainController;
    std::vector<Ref<CharacterAnimationController>> AnimationControllers;
    bool AutoResetScene = false;
    std::vector<Ref<EasterEggAnimationController>> EasterEggControllers;
    float TimeToShowIndicatorsMultiplier = 1;
    std::vector<Ref<InteractionController>> SceneActions;
    std::vector<Ref<InteractionController>> SceneEasterEggs;
    Ref<LightingConfig> dayLightingConfig, nightLightingConfig;
    Ref<OcclusionImageConfig> dayOcclusionConfig, nightOcclusionConfig;
    Ref<HologramEffectController> hologramEffectController;
    float currentEasterEgg = 0;
    float totalEasterEggs = 0;
    bool showMessages = true;
    TimeType currentDaytime = TimeType::Day;
    int currentActionEnabled = -1;
    bool currentSceneAA = true;
    bool currentSceneEffects = false;
    bool currentSceneRealTimeShadow = true;
    bool currentSceneRealtimeReflections = true;

    // The scene's flow manager, also while its object is still waking; never makes one (a
    // stray one would run the story on empty lists).
    static SceneFlowManager* Find() {
        if (SceneFlowManager* live = Existing()) return live;
        return FindObjectOfType<SceneFlowManager>(true);
    }

    float PlacedDistanceOffset() const override { return DistanceOffset; }
    int CurrentActionEnabled() const { return currentActionEnabled + 1; }
    void SetCurrentAction(int action, bool enable);
    void EnableCurrentAction();
    void DisableAllActions();
    void EnableEasterEggs();
    void DisableEasterEggs();
    void DisableAll();
    void PauseAllHints();
    void ResumeAllHints();
    void SetShowMessages(bool value) { showMessages = value; }

    template <class TAction>
    void OnActionComplete(Storage::ExperienceBase& experienceData, TAction actionId,
                          const std::string& messageKey, bool experienceComplete, bool isSecret);
    void OnGenericMessaging(const std::string& messageKey, bool isPrompt,
                            MessageArguments arguments);

    void InitScene();
    virtual void SceneStart();
    virtual void SceneReset(bool useEffect);
    virtual void SetDayTimeConfig(TimeType daytime);
    void SetGraphicConfig();
    void InitAllAnimationControllers();
    void ResetAllAnimationControllers();
    void ResetAllEasterEggControllers();
    virtual void OnEnableAction(int /*index*/) {}
    virtual void OnResetIn(int /*index*/) {}
    virtual void OnResetOut(int /*index*/) {}

    // The wake does not register the instance: the accessor finds it on first use.
    void Awake() override;
    void OnEnable() override { SetGraphicConfig(); }
    // Hidden, the scene gives the occlusion its default back (enabled again, its own returns).
    void OnDisable() override;
    // The scene's looks die with it: the lighting goes back to its default look.
    void OnDestroy() override;
    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("AutoStart", AutoStart);
        v("GraphicsConfig", graphicsConfig);
        v("DistanceOffset", DistanceOffset);
        v("SceneAudioController", SceneAudioController);
        v("TerrainController", TerrainController);
        v("AnimationControllers", AnimationControllers);
        v("AutoResetScene", AutoResetScene);
        v("EasterEggControllers", EasterEggControllers);
        v("TimeToShowIndicatorsMultiplier", TimeToShowIndicatorsMultiplier);
        v("SceneActions", SceneActions);
        v("SceneEasterEggs", SceneEasterEggs);
        v("dayLightingConfig", dayLightingConfig);
        v("nightLightingConfig", nightLightingConfig);
        v("dayOcclusionConfig", dayOcclusionConfig);
        v("nightOcclusionConfig", nightOcclusionConfig);
        v("hologramEffectController", hologramEffectController);
    }

protected:
    void Log(const std::string& message) const;
    // The enabled story action is the scene's last one.
    bool IsLastStoryAction() const {
        return currentActionEnabled >= 0 &&
               currentActionEnabled + 1 >= static_cast<int>(SceneActions.size());
    }

private:
    void Announce(const std::string& messageKey, MessageArguments arguments,
                  Storage::ExperienceAction action, Storage::ExperienceBase& experienceData);
};

template <class TAction>
void SceneFlowManager::OnActionComplete(Storage::ExperienceBase& experienceData, TAction actionId,
                                        const std::string& messageKey, bool experienceComplete,
                                        bool isSecret) {
    if (showMessages) {
        Storage::ExperienceAction& action = experienceData.GetAction(actionId);
        action.HasCompleted = true;
        // A scene completed once stays completed: a secret found after the ending must not
        // take the completion away again.
        experienceData.isComplete = experienceData.isComplete || experienceComplete;
        Storage::LocalStorageManager::Instance()->Save();
        MessageArguments arguments;
        // "Next part" is said only while a story action follows; the last one is followed by
        // the completion.
        bool show = isSecret || messageKey != "experience.nextUnlocked" || !IsLastStoryAction();
        if (isSecret) {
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
        if (show) Announce(messageKey, std::move(arguments), action, experienceData);
    }
    OnActionCompleted.Invoke(messageKey, experienceComplete);
}

}  // namespace Vexo::Kestrani
