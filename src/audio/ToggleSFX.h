#pragma once
// Gives the toggle on its own object the standard click sound on every change while enabled.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Toggle.h"

namespace Vexo::Kestrani {

class ToggleSFX : public Behaviour {
public:
    Ref<Toggle> toggle;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnValueChanged(bool isOn);
    Connection valueChanged_;
};

}  // namespace Vexo::Kestrani
