/*
 * Keeps a selected option, shows it in the caption and builds a pop-up list for choosing another.
 * A click runs Show, which creates a full-screen blocker and a list with one button per option
 * under the root canvas. An item's click goes through OnSelectItem to Hide and then SetValue,
 * while a click on the blocker just hides the list. All value changes by index pass through Set,
 * which clamps them.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
// Above every designed canvas; the blocker just under the list.
constexpr int kListSortingOrder = 30000;

// Anchors on the parent's corners with no size delta make the rect fill its parent.
RectTransform* Stretch(RectTransform* rt) {
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

void OwnCanvas(GameObject* go, int order) {
    auto* c = go->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = order;
}
}  // namespace

void Dropdown::Set(int v, bool notify) {
    // With 3 options, 7 becomes 2 and -1 becomes 0; with none the value is 0.
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // An unchanged value neither refreshes the caption nor notifies.
    if (v == value_) return;
    value_ = v;
    // The caption is updated first, so listeners see it matching the new value.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(v);
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::RefreshShownValue() {
    // False when there are no options, which blanks the caption and turns the image off.
    const bool any = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (captionText) captionText->text = any ? options[static_cast<size_t>(value_)].text : "";
    if (captionImage) {
        captionImage->sprite = any ? options[static_cast<size_t>(value_)].image : nullptr;
        captionImage->SetEnabled(captionImage->sprite != nullptr);
    }
}

void Dropdown::ClearOptions() {
    options.clear();
    // Reset directly, so listeners are not told.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, nullptr});
    // The value does not move, but options added to an empty list give the caption something to
    // show.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // An open list sits under the root canvas, not under this object, so it has to be closed
    // explicitly.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    isExpanded() ? Hide() : Show();
}

std::vector<GameObject*> Dropdown::listItems() const {
    std::vector<GameObject*> out;
    for (auto& item : items_)
        if (item) out.push_back(item.get());
    return out;
}

void Dropdown::Show() {
    if (isExpanded() || !IsInteractable()) return;
    Canvas* own = nullptr;
    // Stops at the nearest canvas, starting with this object; its root then carries the list.
    for (Transform* t = transform(); t && !own; t = t->parent())
        own = t->gameObject()->GetComponent<Canvas>();
    RectTransform* self = GetComponent<RectTransform>();
    RectTransform* root = own ? own->rootCanvas()->GetComponent<RectTransform>() : nullptr;
    if (!root || !self) {
        Debug::LogError("Dropdown '" + name() + "' needs a canvas above it to show its list");
        return;
    }
    // The listeners below hold this reference and test it, since the dropdown may be gone when
    // they run.
    Ref<Dropdown> me(this);

    RectTransform* blocker = Stretch(CreateUiObject("Blocker", root));
    OwnCanvas(blocker->gameObject(), kListSortingOrder - 1);
    // Fully transparent, but still there to take clicks outside the list.
    blocker->gameObject()->AddComponent<Image>()->color = glm::vec4(0);
    blocker->gameObject()->AddComponent<Button>()->onClick.AddListener([me] {
        if (me) me->Hide();
    });
    blocker_ = blocker->gameObject();

    // Under the dropdown, as wide as it, one row per option.
    const auto corners = self->GetWorldCorners();
    // Measured in the root's own space, so the list's width is in layout units, not screen pixels.
    const glm::mat4 toRoot = root->transform()->worldToLocalMatrix();
    const glm::vec2 bottomLeft(toRoot * glm::vec4(corners[0], 1));
    const glm::vec2 bottomRight(toRoot * glm::vec4(corners[3], 1));
    RectTransform* list = CreateUiObject("Dropdown List", root);
    OwnCanvas(list->gameObject(), kListSortingOrder);
    // A top-left pivot makes the list hang down from the dropdown's bottom-left corner.
    list->SetPivot({0, 1});
    list->SetSizeDelta(
        {bottomRight.x - bottomLeft.x, itemHeight * static_cast<float>(options.size())});
    list->SetAnchoredPosition(bottomLeft);
    list->gameObject()->AddComponent<Image>()->color = glm::vec4(1);
    list_ = list->gameObject();

    const int fontSize = captionText ? captionText->fontSize : 14;
    items_.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        RectTransform* item =
            CreateUiObject("Item " + std::to_string(i) + ": " + options[i].text, list);
        item->SetAnchors({0, 1}, {1, 1});
        item->SetPivot({0.5f, 1});
        item->SetSizeDelta({0, itemHeight});
        // Rows are stacked downwards from the top edge: with itemHeight 20, row 2 sits at -40.
        item->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        auto* background = item->gameObject()->AddComponent<Image>();
        background->color =
            static_cast<int>(i) == value_ ? glm::vec4(0.85f, 0.85f, 0.85f, 1) : glm::vec4(1);
        const int index = static_cast<int>(i);
        item->gameObject()->AddComponent<Button>()->onClick.AddListener([me, index] {
            if (me) me->OnSelectItem(index);
        });
        auto* label =
            Stretch(CreateUiObject("Item Label", item))->gameObject()->AddComponent<Text>();
        label->text = options[i].text;
        label->fontSize = fontSize;
        label->color = glm::vec4(0, 0, 0, 1);
        label->alignment = TextAnchor::MiddleLeft;
        // Lets the pointer through to the row's button.
        label->raycastTarget = false;
        items_.emplace_back(item->gameObject());
    }
}

void Dropdown::Hide() {
    for (Ref<GameObject>* r : {&list_, &blocker_}) {
        if (GameObject* go = r->get()) {
            go->SetActive(false);  // gone for pointers now, freed at the end of the frame
            Destroy(go);
        }
        *r = nullptr;
    }
    // The rows are children of the list and go with it; only the references are dropped here.
    items_.clear();
}

void Dropdown::OnSelectItem(int index) {
    // Closed first, so the list is already gone when listeners run, and picking the current option
    // still closes it.
    Hide();
    SetValue(index);
}
