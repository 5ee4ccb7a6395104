#pragma once
// The root of one pop-up copy: a coloured ribbon with a message that slides in, stays and
// slides out, then reports Dismiss.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Image.h"
#include "src/app/PopupUI.h"

namespace Vexo {

class PopupController : public Behaviour {
public:
    enum class ColorScheme { Error = 0, Info = 1 };

    // Raised when the pop-up has finished.
    Event<> Dismiss;
    Ref<UI::PopupUI> ui;
    Ref<Image> background;

    // Sets the label's text, then shows the ribbon.
    void SetMessage(const std::string& message);
    // Colours the background; a value outside the schemes leaves it as it is.
    void SetColorScheme(ColorScheme colorScheme);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("ui", ui);
        v("background", background);
    }

private:
    void OnDismiss();
    Connection dismiss_;
};

}  // namespace Vexo
