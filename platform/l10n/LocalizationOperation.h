#pragma once

#include "platform/engine/Event.h"

// The service's initialisation: not done when it starts, done a few frames later once the
// tables are read. `Completed` is raised once, inside the frame's `Pump`, when it becomes done;
// a handler added after that is not called, so check `IsDone` first.
class LocalizationOperation {
public:
    bool IsDone() const { return isDone_; }
    // 0 until started, 1 when done.
    float PercentComplete() const { return percentComplete_; }

    Event<const LocalizationOperation&> Completed;

private:
    friend class LocalizationService;

    bool isDone_ = false;
    float percentComplete_ = 0.0f;
};
