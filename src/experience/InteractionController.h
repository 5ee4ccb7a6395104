#pragma once
// One thing in a scene the user can trigger: by a tap on its own collider, by a body (the AR
// camera's) entering its trigger volume, or by either. While it waits it runs a two-stage
// hint: the main indicator after a delay, then possibly a switch of trigger type and an
// alternative indicator. With the autoplay setting, story actions fire themselves.
#include "platform/engine/Behaviour.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererComponent.h"
#include "platform/tween/Tween.h"
#include "src/experience/StoryTypes.h"

namespace Vexo::Kestrani {

// Fades the "_Alpha" of its renderer's own material.
class IndicatorController : public Behaviour {
public:
    Ref<RendererComponent> ObjectRenderer;
    InteractionAnimationState State = InteractionAnimationState::None;

    virtual void Show(float time, float delay, bool instant, bool showUIMessage);
    virtual void Hide(float time, float delay, bool instant);
    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("ObjectRenderer", ObjectRenderer);
    }

protected:
    virtual const char* MessageKey() const = 0;
    void Fade(float target, float time, float delay);
};

class DotIndicatorController : public IndicatorController {
public:
    void Show(float time, float delay, bool instant, bool showUIMessage) override;

protected:
    const char* MessageKey() const override { return "experience.tap"; }
};

// Turns about the vertical axis toward the camera.
class ArrowIndicatorController : public IndicatorController {
public:
    Ref<GameObject> ArrowObject;
    float AngleOffset = 90;
    Ref<Camera> MainCamera;
    glm::vec3 arrowRotation{0};

    void Awake() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        IndicatorController::Fields(v);
        v("ArrowObject", ArrowObject);
        v("AngleOffset", AngleOffset);
        v("MainCamera", MainCamera);
    }

protected:
    const char* MessageKey() const override { return "experience.moveCloser"; }
};

class InteractionController : public Behaviour {
public:
    InteractionType Type = InteractionType::Tap;
    bool Enabled = true;
    bool DisabeOnInteract = true;
    bool ResetOnExit = false;
    Ref<IndicatorController> MainIndicatorController;
    float TimeToShowMainIndicator = 5;
    bool ShowMainIndicatorUIMessage = false;
    InteractionType AlternativeType = InteractionType::Tap;
    Ref<IndicatorController> AlternativeIndicatorController;
    float TimeToShowAlternativeIndicator = 10;
    bool ShowAlternativeIndicatorUIMessage = false;
    CallbackList OnTriggerEnterEvent;
    CallbackList OnTriggerExitEvent;
    CallbackList OnTapEvent;
    bool IsSecret = false;
    float AutoPlayTime = 2;

    Ref<Collider> interactiveCollider;
    Ref<Camera> mainCamera;
    Coroutine counterFlow;
    InteractionType currentType = InteractionType::Tap;
    float timeMultiplier = 1;
    bool primaryHintOn = false;
    bool alternativeHintOn = false;
    bool hintPaused = false;
    bool hintEnabled = true;
    Tween autoPlayTween;

    void EnableAction();
    void DisableAction();
    void PauseHints();
    void ResumeHints();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("Type", Type);
        v("Enabled", Enabled);
        v("DisabeOnInteract", DisabeOnInteract);
        v("ResetOnExit", ResetOnExit);
        v("MainIndicatorController", MainIndicatorController);
        v("TimeToShowMainIndicator", TimeToShowMainIndicator);
        v("ShowMainIndicatorUIMessage", ShowMainIndicatorUIMessage);
        v("AlternativeType", AlternativeType);
        v("AlternativeIndicatorController", AlternativeIndicatorController);
        v("TimeToShowAlternativeIndicator", TimeToShowAlternativeIndicator);
        v("ShowAlternativeIndicatorUIMessage", ShowAlternativeIndicatorUIMessage);
        v("OnTriggerEnterEvent", OnTriggerEnterEvent);
        v("OnTriggerExitEvent", OnTriggerExitEvent);
        v("OnTapEvent", OnTapEvent);
        v("AutoPlayTime", AutoPlayTime);
    }

private:
    Routine MainHint();
    Routine AlternativeHint();
    bool Answers(InteractionType a, InteractionType b) const {
        return currentType == a || currentType == b;
    }
    // Whether another interaction takes this tap: one whose collider the ray meets nearer and
    // that answers taps now, or that already fired from this tap earlier in the frame.
    bool TapTakenByNearer(const Ray& ray, float distance) const;
    Coroutine alternativeFlow_;
    bool autoPlaySet_ = false;  // the autoplay handle stays set after it fired
    int tapFiredFrame_ = -1;
};

}  // namespace Vexo::Kestrani
