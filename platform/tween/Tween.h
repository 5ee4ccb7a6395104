#pragma once

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"
#include "platform/tween/detail/TweenRef.h"

// A handle to a running tween, delayed call or sequence.
//
// The handle is weak: once the tween completed or was killed, every call on it does nothing
// and IsActive() is false, even when its slot holds a newer tween. Settings are chained:
//   Tween::To(get, set, 1.0f, 0.5f).SetEase(Ease::InOutSine).SetDelay(0.25f).OnComplete(done);
//
// Tweens play as soon as they are made. They read their start value through the getter when
// they start (after the delay) and first move on the next TweenRunner::Tick, which the frame
// loop calls in its tween phase; one made during a tick (from a callback) first moves on the
// following tick. A finished tween fires OnComplete once and is killed. Main thread only.
class Tween {
public:
    Tween() = default;

    // A tween of the value behind getter/setter to `endValue` over `duration` seconds, with
    // the runner's default ease (OutQuad). Colours are glm::vec4 RGBA.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    static Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                    glm::vec2 endValue, float duration);
    static Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                    glm::vec3 endValue, float duration);
    static Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                    glm::vec4 endValue, float duration);
    // Rotations go the short way round.
    static Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                    glm::quat endValue, float duration);
    // A value from `from` to `to` that lives only in the callback.
    static Tween Virtual(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls `callback` once after `delay` seconds; by default counted in unscaled time.
    // Killing it (without completing) cancels the call.
    static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

    Tween& SetEase(Ease ease);
    // Eases by an authored curve evaluated over normalised time (stretched over its keys).
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // `loops` -1 loops forever; each loop fires OnStepComplete.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Advance with the unscaled frame time, so a zero time scale does not hold it.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetId(int id);
    Tween& SetId(std::string id);
    Tween& SetTarget(const void* target);
    // The end value is added to the start value (composed, for rotations) when it starts.
    Tween& SetRelative(bool relative = true);
    // Runs from the given value to the current one; the given value is written at once.
    Tween& From(bool relative = false);

    Tween& OnStart(TweenCallback callback);
    Tween& OnUpdate(TweenCallback callback);
    Tween& OnStepComplete(TweenCallback callback);
    Tween& OnComplete(TweenCallback callback);
    Tween& OnKill(TweenCallback callback);

    // Stops the tween; with `complete` it first jumps to its end and fires OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    Tween& Pause();
    Tween& Play();

    bool IsActive() const;
    // Active and not paused (nor inside a paused sequence).
    bool IsPlaying() const;
    float Delay() const;
    // One loop, or all of them (infinite for a tween looping forever).
    float Duration(bool includeLoops = true) const;
    // Seconds since it was made (inside a sequence: since its place in it), delay included.
    float Elapsed() const;

    bool operator==(const Tween&) const = default;

protected:
    explicit Tween(detail::TweenRef ref) : ref_(ref) {}

    detail::TweenRef ref_;

    friend class Sequence;
};
