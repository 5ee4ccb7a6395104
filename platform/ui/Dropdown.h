#pragma once
// A choice among text options. The caption shows the chosen option; a click opens a list
// over everything else (its own top canvas with a blocker behind it), and choosing an item
// sets the value and closes the list; a click outside just closes it.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        template <class V>
        void Fields(V& v) {
            v("text", text);
            v("image", image);
        }
    };
    using DropdownEvent = UiEvent<int>;

    DropdownEvent onValueChanged;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    float itemHeight = 40;  // layout units per list row
    std::vector<OptionData> options;

    int value() const { return value_; }
    // Clamped to the options; reports a change.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    // Shows the chosen option in the caption (call after changing `options` directly).
    void RefreshShownValue();
    // Empties the list and resets the value to 0 without a report.
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    // The list's item objects while it is open.
    std::vector<GameObject*> listItems() const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        SelectableFields(v);
        v("captionText", captionText);
        v("captionImage", captionImage);
        v("itemHeight", itemHeight);
        v("options", options);
        v("value", value_);
        v("onValueChanged", onValueChanged);
    }

private:
    void Set(int v, bool notify);
    void OnSelectItem(int index);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
    std::vector<Ref<GameObject>> items_;
};
