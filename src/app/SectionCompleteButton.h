#pragma once
// Put on a button: a click completes the section the button belongs to (the nearest section
// controller on its object or above, inactive ones included).
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"

namespace Vexo::UI {

class SectionCompleteButton : public Behaviour {
public:
    // The button on this object, taken when enabled.
    Ref<Button> button;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();
};

}  // namespace Vexo::UI
