/*
 * Wraps Transform getters and setters as tweens through TweenOn, which holds the transform by Ref
 * and skips the write once it is gone. The type of the end value picks the Tween::To overload, so
 * vectors and quaternions take different paths.
 */
#include "platform/tween/TransformTweens.h"

Tween DOMove(Transform* t, glm::vec3 end, float duration) {
    return TweenOn(
        t, [](Transform* x) { return x->position(); },
        [](Transform* x, glm::vec3 v) { x->SetPosition(v); }, end, duration);
}

Tween DOLocalMove(Transform* t, glm::vec3 end, float duration) {
    return TweenOn(
        t, [](Transform* x) { return x->localPosition(); },
        [](Transform* x, glm::vec3 v) { x->SetLocalPosition(v); }, end, duration);
}

Tween DOScale(Transform* t, glm::vec3 end, float duration) {
    return TweenOn(
        t, [](Transform* x) { return x->localScale(); },
        [](Transform* x, glm::vec3 v) { x->SetLocalScale(v); }, end, duration);
}

// Uniform scale: glm::vec3(end) fills all three components, so 2 means (2, 2, 2).
Tween DOScale(Transform* t, float end, float duration) {
    return DOScale(t, glm::vec3(end), duration);
}

// The end value must stay a glm::quat here, since that selects the overload that turns the short
// way round.
Tween DORotateQuaternion(Transform* t, glm::quat end, float duration) {
    return TweenOn(
        t, [](Transform* x) { return x->rotation(); },
        [](Transform* x, glm::quat v) { x->SetRotation(v); }, end, duration);
}

Tween DOLocalRotateQuaternion(Transform* t, glm::quat end, float duration) {
    return TweenOn(
        t, [](Transform* x) { return x->localRotation(); },
        [](Transform* x, glm::quat v) { x->SetLocalRotation(v); }, end, duration);
}
