#pragma once
// Base of the controls. A control reacts while it is interactable itself and every canvas
// group above it is; its target graphic shows the state by colour tint (set instantly, no
// fade): normal, highlighted (pointer over), pressed, disabled.
#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"

struct ColorBlock {
    glm::vec4 normalColor{1};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;

    template <class V>
    void Fields(V& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("colorMultiplier", colorMultiplier);
    }
};

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };

    Ref<Graphic> targetGraphic;  // none: the first graphic on this object
    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // interactable(), active and enabled, and allowed by every canvas group above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

    // Brings the look in line with the state (the frame pass calls it for every control).
    virtual void RefreshVisuals();

protected:
    template <class V>
    void SelectableFields(V& v) {
        v("interactable", interactable_);
        v("transition", transition);
        v("colors", colors);
        v("targetGraphic", targetGraphic);
    }

private:
    Graphic* tinted() const;

    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};
