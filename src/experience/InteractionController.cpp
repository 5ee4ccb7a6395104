/*
 * Turns taps and proximity into story events and fades in the indicators that hint at them.
 * EnableAction arms an interaction: it either schedules an autoplay call or starts MainHint, which
 * goes on to AlternativeHint. Update and the trigger callbacks then invoke the event lists as long
 * as Enabled holds and currentType fits the input. DisableAction stops the timers and hides the
 * indicators, and has to run before autoplay can be scheduled again.
 */
#include "src/experience/InteractionController.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Input.h"
#include "src/experience/SceneFlowManager.h"
#include "src/storage/LocalStorageManager.h"

namespace Vexo::Kestrani {

namespace {
const Storage::SettingsData& Settings() {
    return Storage::LocalStorageManager::Instance()->ExperienceData().settingsData;
}
// Shared by the tap's own raycast and the check for nearer rivals, so both look equally far.
constexpr float kTapReach = 100;
}  // namespace

// Indicators

void IndicatorController::Awake() {
    // Written directly so nothing shows before the first tween step. Hide then passes its guard
    // because State is still None, and leaves it Hidden.
    if (RendererComponent* r = ObjectRenderer.get())
        if (auto m = r->material()) m->SetFloat("_Alpha", 0);
    Hide(0, 0, true);
}

void IndicatorController::OnDestroy() {
    if (RendererComponent* r = ObjectRenderer.get())
        if (auto m = r->material()) TweenRunner::KillTarget(m.get());
}

void IndicatorController::Fade(float target, float time, float delay) {
    RendererComponent* r = ObjectRenderer.get();
    if (!r) return;
    std::shared_ptr<Material> m = r->material();
    if (!m) return;
    // Fades are keyed by material. Without this, a fade-in and a fade-out could both write
    // "_Alpha".
    TweenRunner::KillTarget(m.get());
    Material* raw = m.get();
    // The getter owns a reference to the material, which keeps the setter's raw pointer valid for
    // as long as the tween exists.
    Tween::To([m] { return m->GetFloat("_Alpha"); }, [raw](float v) { raw->SetFloat("_Alpha", v); },
              target, time)
        .SetDelay(delay)
        .SetEase(Ease::InOutQuad)
        .SetTarget(raw);
}

void IndicatorController::Show(float time, float delay, bool instant, bool showUIMessage) {
    // Sent before the State check, so an indicator that is already visible still repeats its
    // message.
    if (showUIMessage)
        if (auto* flow = SceneFlowManager::Find()) flow->OnGenericMessaging(MessageKey(), true, {});
    if (State == InteractionAnimationState::Visible) return;
    // instant drops only the delay; the fade still lasts time seconds, so an immediate change also
    // needs time 0.
    Fade(1, time, instant ? 0 : delay);
    // Set as the fade starts, so a Hide during the fade-in is accepted and replaces it.
    State = InteractionAnimationState::Visible;
}

void IndicatorController::Hide(float time, float delay, bool instant) {
    if (State == InteractionAnimationState::Hidden) return;
    Fade(0, time, instant ? 0 : delay);
    State = InteractionAnimationState::Hidden;
}

void DotIndicatorController::Show(float time, float delay, bool instant, bool showUIMessage) {
    // With autoplay on the story runs itself; the tap dot would only mislead.
    if (Settings().autoPlay) return;
    IndicatorController::Show(time, delay, instant, showUIMessage);
}

void ArrowIndicatorController::Awake() {
    if (!MainCamera) MainCamera = Camera::main();
    IndicatorController::Awake();
}

void ArrowIndicatorController::LateUpdate() {
    Camera* camera = MainCamera.get();
    GameObject* arrow = ArrowObject.get();
    if (!camera || !arrow) return;
    const glm::vec3 c = camera->transform()->position(), a = arrow->transform()->position();
    // Yaw from arrow to camera, with x first so that +z is 0 degrees. With the default offset of
    // 90, a camera straight along +z gives 0 - 90 = -90, and one along +x gives 90 - 90 = 0.
    arrowRotation.y = glm::degrees(std::atan2(c.x - a.x, c.z - a.z)) - AngleOffset;
    arrow->transform()->SetEulerAngles(arrowRotation);
}

// Interaction

void InteractionController::Awake() {
    interactiveCollider = GetComponent<Collider>();
    mainCamera = Camera::main();
    currentType = Type;
    SceneFlowManager* flow = SceneFlowManager::Find();
    timeMultiplier = flow ? flow->TimeToShowIndicatorsMultiplier : 1;
}

void InteractionController::OnDestroy() {
    // The delayed call captures this, so it must not outlive the object.
    autoPlayTween.Kill();
}

void InteractionController::EnableAction() {
    Enabled = true;
    currentType = Type;
    hintEnabled = Settings().hints;
    // While autoplay is pending, Enabled is false and user input is ignored. Secrets skip this
    // branch and wait for the user. autoPlaySet_ stays true until DisableAction, so a second call
    // without it takes the hint path below.
    if (Settings().autoPlay && !autoPlaySet_ && !IsSecret) {
        Debug::Log("Autoplaying again");
        Enabled = false;
        autoPlaySet_ = true;
        autoPlayTween = Tween::DelayedCall(
            AutoPlayTime, [this] { OnTapEvent.Invoke(); }, true);
        return;
    }
    if (hintEnabled && MainIndicatorController && isActiveAndEnabled()) {
        // Both stages are stopped first, or enabling twice would leave two hint timers running.
        StopCoroutine(counterFlow);
        StopCoroutine(alternativeFlow_);
        counterFlow = StartCoroutine(MainHint());
    }
}

void InteractionController::DisableAction() {
    Enabled = false;
    // Cleared so that a later ResumeHints does not bring back hints of a finished action.
    primaryHintOn = alternativeHintOn = false;
    StopCoroutine(counterFlow);
    StopCoroutine(alternativeFlow_);
    if (auto* main = MainIndicatorController.get()) main->Hide(0.5f, 0, false);
    if (auto* alternative = AlternativeIndicatorController.get()) alternative->Hide(0.5f, 0, false);
    // AlternativeHint may have switched the trigger type; the next round starts from Type again.
    currentType = Type;
    autoPlayTween.Kill();
    autoPlayTween = Tween();
    autoPlaySet_ = false;
}

Routine InteractionController::MainHint() {
    // The two waits add up: with the defaults of 5 and 10 seconds and a multiplier of 1, the main
    // hint comes at 5 s and the alternative at 15 s.
    co_await Seconds(TimeToShowMainIndicator * timeMultiplier);
    if (!Enabled) co_return;
    if (auto* main = MainIndicatorController.get()) {
        // Set even while paused, so ResumeHints knows which indicator is due.
        primaryHintOn = true;
        if (!hintPaused) main->Show(0.5f, 0, false, ShowMainIndicatorUIMessage);
    }
    if (AlternativeIndicatorController) {
        alternativeFlow_ = StartCoroutine(AlternativeHint());
        counterFlow = alternativeFlow_;
    }
}

Routine InteractionController::AlternativeHint() {
    co_await Seconds(TimeToShowAlternativeIndicator * timeMultiplier);
    // From here on Update and the trigger callbacks answer AlternativeType, whether or not an
    // alternative indicator is set.
    currentType = AlternativeType;
    if (auto* main = MainIndicatorController.get()) {
        primaryHintOn = false;
        main->Hide(0.5f, 0, false);
    }
    if (Enabled)
        if (auto* alternative = AlternativeIndicatorController.get()) {
            alternativeHintOn = true;
            if (!hintPaused) alternative->Show(0.5f, 0, false, ShowAlternativeIndicatorUIMessage);
        }
}

void InteractionController::PauseHints() {
    if (!hintEnabled) return;
    // The hint timers keep running during a pause; a stage that falls due then sets its flag but
    // shows nothing.
    hintPaused = true;
    if (auto* main = MainIndicatorController.get()) main->Hide(0.5f, 0, false);
    if (auto* alternative = AlternativeIndicatorController.get()) alternative->Hide(0.5f, 0, false);
}

void InteractionController::ResumeHints() {
    if (!hintEnabled) return;
    hintPaused = false;
    if (primaryHintOn)
        if (auto* main = MainIndicatorController.get()) main->Show(0.3f, 0, false, false);
    if (alternativeHintOn)
        if (auto* alternative = AlternativeIndicatorController.get())
            alternative->Show(0.3f, 0, false, false);
}

void InteractionController::Update() {
    if (!Answers(InteractionType::Tap, InteractionType::Both) || !Enabled) return;
    Collider* collider = interactiveCollider.get();
    Camera* camera = mainCamera.get();
    if (!collider || !camera || Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);
    // Only the frame in which the finger lands counts, so holding it down fires once.
    if (touch.phase != TouchPhase::Began) return;
    // Only this interaction's own collider counts: a tap on something in front of it still
    // reaches it, a tap on another interaction does not. Where two interactions overlap on
    // screen, one tap is one action: the nearer one takes it.
    RaycastHit hit;
    const Ray ray = camera->ScreenPointToRay(touch.position);
    if (!collider->Raycast(ray, hit, kTapReach)) return;
    if (TapTakenByNearer(ray, hit.distance)) return;
    // Recorded before DisableAction can clear Enabled, so interactions updated later in this frame
    // still see that the tap was used.
    tapFiredFrame_ = Time::frameCount();
    OnTapEvent.Invoke();
    if (DisabeOnInteract) DisableAction();
}

bool InteractionController::TapTakenByNearer(const Ray& ray, float distance) const {
    for (InteractionController* other : FindObjectsOfType<InteractionController>()) {
        if (other == this || !other->interactiveCollider) continue;
        const bool takesTaps =
            other->Enabled && other->Answers(InteractionType::Tap, InteractionType::Both);
        // Makes the result independent of update order. With colliders at 2 and 5, the one at 2
        // may fire and disable itself first; its frame mark still stops the one at 5.
        if (!takesTaps && other->tapFiredFrame_ != Time::frameCount()) continue;
        RaycastHit hit;
        if (other->interactiveCollider->Raycast(ray, hit, kTapReach) && hit.distance < distance)
            return true;
    }
    return false;
}

void InteractionController::OnTriggerEnter(Collider* /*other*/) {
    if (!Answers(InteractionType::Proximity, InteractionType::Both) || !Enabled) return;
    OnTriggerEnterEvent.Invoke();
    if (DisabeOnInteract) DisableAction();
}

void InteractionController::OnTriggerExit(Collider* /*other*/) {
    if (!Answers(InteractionType::Proximity, InteractionType::Both) || !Enabled) return;
    OnTriggerExitEvent.Invoke();
    // Re-arming restarts the hint timers and returns currentType to Type. It is reached only if
    // the entry left the action enabled.
    if (ResetOnExit) EnableAction();
}

}  // namespace Vexo::Kestrani
