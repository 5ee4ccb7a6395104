#pragma once

#include <string_view>

#include "platform/tween/Ease.h"

// The process-wide tween runner. Main thread only.
//
// The frame loop calls Tick once per frame in its tween phase (after routines, before
// animators). Scaled tweens move by `deltaTime`, tweens set to ignore the time scale (and
// delayed calls, by default) by `unscaledDeltaTime`.
//
// The Kill functions reach tweens inside sequences too and return how many were killed;
// with `complete` each jumps to its end and fires OnComplete first.
class TweenRunner {
public:
    static void Tick(float deltaTime, float unscaledDeltaTime);

    static int KillTarget(const void* target, bool complete = false);
    static int KillId(int id, bool complete = false);
    static int KillId(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    // Whether any live tween (paused ones too) has this target.
    static bool IsTweening(const void* target);

    // Tweens made outside sequences that are still alive.
    static int ActiveCount();
    // Drops every tween without firing callbacks and restores the default ease; for tests
    // and for tearing a world down.
    static void Reset();

    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
};
