#pragma once
// Panel and toggle switches for buttons and scene calls.
#include "platform/engine/Behaviour.h"

namespace Vexo::UI {

// A panel that shows or hides its own object.
class UIPanel : public Behaviour {
public:
    void Toggle(bool show) { gameObject()->SetActive(show); }
};

}  // namespace Vexo::UI
