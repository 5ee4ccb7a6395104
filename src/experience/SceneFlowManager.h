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
#include "src/menu/PlacedSceneOffset.h"
#include "src/render/TimeOfDay.h"
#include "src/storage/ExperienceBase.h"

class GraphicsConfig;
class HologramEffectController;
class LightingConfig;
class OcclusionImageConfig;
namespace Vexo::Kestrani {
namespace Controllers {
class SceneAudioController;
}
class CharacterAnimationController;
class EasterEggAnimationController;
class InteractionController;
class TerrainAnimationController;
}  // namespace Vexo::Kestrani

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

    // Marks the action done and saves, then announces it (or the secret found) and raises
    // OnActionCompleted; with messages off only the event is raised.
    template <class TAction>
    void OnActionComplete(Storage::ExperienceBase& experienceData, TAction actionId,
                          const std::string& messageKey, bool experienceComplete, bool isSecret) {
        CompleteAction(experienceData, showMessages ? &experienceData.GetAction(actionId) : nullptr,
                       messageKey, experienceComplete, isSecret);
    }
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
    // `action` is null when messages are off.
    void CompleteAction(Storage::ExperienceBase& experienceData, Storage::ExperienceAction* action,
                        const std::string& messageKey, bool experienceComplete, bool isSecret);
    void Announce(const std::string& messageKey, MessageArguments arguments,
                  Storage::ExperienceAction action, Storage::ExperienceBase& experienceData);
};

}  // namespace Vexo::Kestrani
