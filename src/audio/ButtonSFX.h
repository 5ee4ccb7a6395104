#pragma once
// Gives the button on its own object the standard click sound while enabled.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"

namespace Vexo::Kestrani {

class ButtonSFX : public Behaviour {
public:
    Ref<Button> button;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();
    Connection click_;
};

}  // namespace Vexo::Kestrani
