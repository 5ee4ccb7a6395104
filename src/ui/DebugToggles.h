#pragma once
// The testers' switches.
#include "platform/engine/Behaviour.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiEvent.h"

namespace Vexo::Kestrani {

// A toggle that exists only in builds whose app configuration enables the debug panel; there
// it forwards each change to the calls set in the scene.
class AppConfigDependentToggle : public Behaviour {
public:
    UiEvent<bool> onToggleEvent;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("onToggleEvent", onToggleEvent);
    }

private:
    Ref<Toggle> toggle_;
};

// Shows and switches whether error pop-ups carry the localized message or the raw error.
class UserFacingErrorsToggle : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<Toggle> toggle_;
    Connection changed_;
};

}  // namespace Vexo::Kestrani
