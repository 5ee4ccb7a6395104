#pragma once
// A clickable control: onClick runs when a press on it is released on it.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Button : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = UiEvent<>;
    ButtonClickedEvent onClick;

    void OnPointerClick(PointerEventData& eventData) override;

    template <class V>
    void Fields(V& v) {
        SelectableFields(v);
        v("onClick", onClick);
    }
};
