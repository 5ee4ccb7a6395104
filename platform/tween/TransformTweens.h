#pragma once
// Transform shortcuts. Each tween targets the transform (so KillTarget(transform) stops it)
// and does nothing once the transform is destroyed.
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

Tween DOMove(Transform* t, glm::vec3 end, float duration);
Tween DOLocalMove(Transform* t, glm::vec3 end, float duration);
Tween DOScale(Transform* t, glm::vec3 end, float duration);
Tween DOScale(Transform* t, float end, float duration);
Tween DORotateQuaternion(Transform* t, glm::quat end, float duration);
Tween DOLocalRotateQuaternion(Transform* t, glm::quat end, float duration);

// Getter and setter pair over a component that may be destroyed while the tween runs.
template <class T, class V, class Get, class Set>
Tween TweenOn(T* target, Get get, Set set, V end, float duration) {
    Ref<T> ref(target);
    return Tween::To(std::function<V()>([ref, get]() -> V { return ref ? get(ref.get()) : V{}; }),
                     std::function<void(V)>([ref, set](V v) {
                         if (ref) set(ref.get(), v);
                     }),
                     end, duration)
        .SetTarget(target);
}
