/*
 * Compares the camera's view with the direction to the target each frame and shows an arrow when
 * the target is too far to the side. Update refreshes angle, distance and angleThreshold, hides
 * the arrows inside the cone and otherwise starts ArrowRoutine. The routine waits, then picks a
 * side from the angle Update has kept current. routineReady_ passes between the two so that
 * routines do not overlap.
 */
#include "src/ar/ARArrowIndicator.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "src/app/UXManager.h"
#include "src/ar/TrackingManager.h"
#include "src/experience/ExperienceSectionController.h"
#include "src/menu/SceneManager.h"

namespace Vexo::AR {

namespace {
void Show(GameObject* arrow, bool on) {
    if (arrow) arrow->SetActive(on);
}
bool Shown(const GameObject* arrow) {
    return arrow && arrow->activeSelf();
}
}  // namespace

// Bounds fall to the wider cone: exactly 3.5 gives 45 and exactly 1.0 gives 360. SignedAngle stays
// within 180 either way, so 360 means no arrow. A negative or NaN distance keeps the current
// value.
float ARArrowIndicator::ThresholdFor(float d, float current) {
    if (d > 3.5f) return 30;
    if (d > 1.5f) return 45;
    if (d > 1.0f) return 90;
    if (d >= 0) return 360;
    return current;
}

float ARArrowIndicator::SignedAngle(glm::vec3 forward, glm::vec3 right, glm::vec3 toTarget) {
    const glm::vec2 f(forward.x, forward.z), r(right.x, right.z), t(toTarget.x, toTarget.z);
    // A target straight above or below, or a camera looking straight up or down, has no horizontal
    // direction; 0 counts as straight ahead.
    if (glm::dot(t, t) < 1e-12f || glm::dot(f, f) < 1e-12f) return 0;
    // Measured in the camera's own frame, so "right" is the screen's right whatever the
    // world's handedness.
    const float along = glm::dot(t, glm::normalize(f));
    // Both axes are normalized because flattening shortens them when the camera tilts, which would
    // skew the ratio. With forward (0, 1), right (1, 0) and target (1, 1), along and across are
    // both 1, giving 45 degrees to the right.
    const float across = glm::dot(t, glm::dot(r, r) > 1e-12f ? glm::normalize(r) : r);
    return glm::degrees(std::atan2(across, along));
}

void ARArrowIndicator::ResetArrow() {
    angle = 0;
    distance = 0;
    // With no scene manager the last known target stays in use.
    if (auto* scenes = Kestrani::SceneManager::Existing())
        targetTransform = scenes->TargetBundleTransform;
}

void ARArrowIndicator::HideArrows() {
    if (Shown(leftArrow.get()) || Shown(rightArrow.get()))
        Debug::Log("[ARArrowIndicator] arrows hidden");
    Show(leftArrow.get(), false);
    Show(rightArrow.get(), false);
    isArrowInactive = true;
}

void ARArrowIndicator::Start() {
    ResetArrow();
}

void ARArrowIndicator::OnEnable() {
    ResetArrow();
}

void ARArrowIndicator::OnDisable() {
    // A stopped routine never reaches its own last line, so the flag is restored here; otherwise
    // no arrow could start after enabling again.
    routineReady_ = true;
    StopCoroutine(arrowRoutine_);
    HideArrows();
    ResetArrow();
}

void ARArrowIndicator::Update() {
    const Kestrani::ExperienceSectionController* section = experienceSectionController.get();
    const UXManager* flow = UXManager::Existing();
    const TrackingManager* tracking = TrackingManager::Existing();
    if ((section && section->isSceneComplete) ||
        (flow && flow->CurrentSection() == SectionType::Experience && tracking &&
         tracking->ShouldBeTracking()))
        ResetArrow();

    Camera* camera = Camera::main();
    if (!camera) return;
    const Transform* view = camera->transform();
    const glm::vec3 toTarget = targetTransform - view->position();
    angle = SignedAngle(view->forward(), view->right(), toTarget);
    distance = glm::length(toTarget);
    angleThreshold = ThresholdFor(distance, angleThreshold);

    if (-angleThreshold < angle && angle < angleThreshold) {
        HideArrows();
        return;
    }
    isArrowInactive = false;
    if (routineReady_) {
        routineReady_ = false;
        arrowRoutine_ = StartCoroutine(ArrowRoutine(angleThreshold));
    }
}

Routine ARArrowIndicator::ArrowRoutine(float threshold) {
    if (!isArrowInactive) {
        co_await Seconds(2);
        // The threshold is the one from the routine's start, but the angle is read after the wait.
        // Started at 50 degrees with threshold 45, it shows the left arrow if the angle is now
        // -60, and none if it is 10.
        const bool right = angle > threshold, left = angle < -threshold;
        if (right || left) {
            GameObject* shown = (right ? rightArrow : leftArrow).get();
            if (!Shown(shown))
                Debug::Log(std::string("[ARArrowIndicator] ") + (right ? "right" : "left") +
                           " arrow shown");
            Show(shown, true);
            Show((right ? leftArrow : rightArrow).get(), false);
        }
    }
    co_await NextFrame();
    // Lets Update start another round, so the side is chosen again about every 2 s while the
    // target stays outside.
    routineReady_ = true;
}

}  // namespace Vexo::AR
