#pragma once
// Removers: an object that should disappear after a date (checked when it wakes), or after a
// delay from its first frame.
#include "platform/engine/Behaviour.h"
#include "src/storage/PrettyDate.h"

namespace Vexo::Util {

class DestroyAfterDate : public Behaviour {
public:
    bool active = true;
    PrettyDate cutoffDate;

    // Removes the object when the cut-off (local time) is at or before now.
    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("active", active);
        v("cutoffDate", cutoffDate);
    }
};

// The same with the stored stay-tuned cut-off date.
class DestroyAfterStayTunedDate : public Behaviour {
public:
    bool active = true;

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("active", active);
    }
};

class DestroyAfterDelay : public Behaviour {
public:
    float delay = 0;  // seconds, scaled time

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("delay", delay);
    }
};

}  // namespace Vexo::Util
