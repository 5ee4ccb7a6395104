#pragma once

#include "platform/tween/Tween.h"

// A timeline of tweens and calls that plays as one tween.
//
// Tweens placed in a sequence are driven by it: their own pause and time settings no longer
// apply, and a tween looping forever plays once. Killing a placed tween (by handle, target or
// id) stops only that tween; the sequence keeps its timing. A sequence is not eased unless
// SetEase is called on it. Items can be added while it plays (Append extends it); a tween
// given to a sequence that has already finished keeps running on its own.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    // Places `tween` at the end of the timeline.
    Sequence& Append(Tween tween);
    // Places `tween` where the previous Append, Insert or callback was placed.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atPosition, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float atPosition, TweenCallback callback);

private:
    explicit Sequence(detail::TweenRef ref) : Tween(ref) {}
};
