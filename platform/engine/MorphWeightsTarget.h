#pragma once
// A component whose morph-target weights clips animate (a "weights" channel on its node), and
// a handle to one that reads as none once the component is destroyed.
#include <span>

#include "platform/engine/Component.h"

class MorphWeightsTarget {
public:
    virtual ~MorphWeightsTarget() = default;
    virtual std::span<const float> morphWeights() const = 0;
    virtual void SetMorphWeights(std::span<const float> weights) = 0;
};

class MorphTargetRef {
public:
    MorphTargetRef() = default;
    // None when `c` takes no morph weights.
    explicit MorphTargetRef(Component* c)
        : target_(dynamic_cast<MorphWeightsTarget*>(c)), owner_(target_ ? c : nullptr) {}

    MorphWeightsTarget* get() const { return owner_ ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    MorphWeightsTarget* target_ = nullptr;
    Ref<Component> owner_;  // the target is only reached while its component lives
};
