#pragma once
// Base of views that animate in and out; in the base every step does nothing.
#include <functional>

#include "platform/engine/Behaviour.h"

namespace Vexo::UI {

class AnimatableUI : public Behaviour {
public:
    virtual void Show(std::function<void()> onComplete) { (void)onComplete; }
    virtual void Show() {}
    virtual void Hide(std::function<void()> onComplete) { (void)onComplete; }
    virtual void Hide() {}
    virtual void Reset() {}
};

}  // namespace Vexo::UI
