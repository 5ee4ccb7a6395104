#pragma once
#include "platform/engine/Behaviour.h"

namespace Vexo::UI {

// Flips another component on and off.
class UIToggleComponent : public Behaviour {
public:
    Ref<Behaviour> component;

    void Toggle() {
        if (component) component->SetEnabled(!component->enabled());
    }

    template <class V>
    void Fields(V& v) {
        v("component", component);
    }
};

}  // namespace Vexo::UI
