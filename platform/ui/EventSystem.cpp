/*
 * Turns touches or the mouse into handler calls on UI objects. Process runs once per frame: it
 * collects the graphics, lets go of fingers that are no longer reported, then hit-tests the
 * touches or the mouse against the graphics. One PointerEventData per pointer, kept in the shared
 * event state, carries hover, press and drag from frame to frame. Hover is updated before the
 * press, so objects see enter before down, and Press chooses the targets that Drag and Release
 * later use.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/detail/UiWorld.h"

namespace {
// In seconds of unscaled time, measured from one press to the next, not from release to press.
constexpr float kDoubleClickTime = 0.3f;

detail::EventState& S() {
    return detail::World().events;
}

// Sorting order and depth are the values stored by the last draw-order pass.
RaycastResult Hit(Graphic* g, glm::vec2 position) {
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.graphic = g;
    r.screenPosition = position;
    r.sortingOrder = g->sortingOrder();
    r.depth = g->drawOrder();
    return r;
}

RaycastResult TopHit(const std::vector<Graphic*>& graphics, glm::vec2 position) {
    // The list is in drawing order, so walking it backwards meets the topmost graphic first.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->IsRaycastTarget() && (*it)->Raycast(position)) return Hit(*it, position);
    return {};
}

// Climbs from a to the first object that is b or has b below it. The result is null when either is
// null or they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        if (b->transform() == t || b->transform()->IsChildOf(t)) return t->gameObject();
    return nullptr;
}

// Exit from what the pointer left, enter into what it is now over, up to their common parent.
void EnterAndExit(PointerEventData& data, GameObject* target) {
    // Example: moving from button A to button B in the same panel exits A and enters B, while the
    // panel, their common root, gets neither call. Leaving for empty space exits all of
    // data.hovered.
    GameObject* previous = data.pointerEnter.get();
    if (!target || !previous) {
        // Iterates over a copy, because handlers receive data and could change its hovered list
        // during the loop.
        auto hovered = data.hovered;
        for (auto& h : hovered)
            ExecuteEvents::Execute<IPointerExitHandler>(
                h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        data.pointerEnter = nullptr;
        if (!target) return;
        previous = nullptr;
    }
    // This makes the call cheap to repeat while the pointer stays on one object.
    if (previous == target) return;
    GameObject* root = CommonRoot(previous, target);
    if (previous) {
        // With no common root the walk runs to the top of the tree.
        for (Transform* t = previous->transform(); t && t->gameObject() != root; t = t->parent()) {
            GameObject* go = t->gameObject();
            ExecuteEvents::Execute<IPointerExitHandler>(
                go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            // Entries whose object no longer exists are dropped along the way.
            std::erase_if(data.hovered,
                          [&](const Ref<GameObject>& h) { return !h || h.get() == go; });
        }
    }
    // Set before the enter handlers run, so they already see the new target.
    data.pointerEnter = target;
    for (Transform* t = target->transform(); t && t->gameObject() != root; t = t->parent()) {
        GameObject* go = t->gameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(go);
    }
}

// Starts a press: resets the click and drag state, picks the object that takes the press and,
// separately, the one that would take a drag.
void Press(PointerEventData& data) {
    GameObject* go = data.pointerCurrentRaycast.gameObject.get();
    data.eligibleForClick = true;
    data.delta = glm::vec2(0);
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        go, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not downs must still become pointerPress, or Release would
    // have nothing to match the click against.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);

    const float now = Time::unscaledTime();
    // Compares with the previous press, not the first of the series. Mouse presses on one object
    // at 1.0, 1.2 and 1.4 s count 1, 2, 3; another at 1.8 s starts again at 1.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < kDoubleClickTime)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = pressed;
    data.lastPress = pressed;
    data.rawPointerPress = go;
    // May be an ancestor of the pressed object, such as a scrolling area around a button. Drag
    // resolves that conflict once the threshold is passed.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(go);
    if (GameObject* drag = data.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// The order is up, click, end drag; the press fields are cleared last because the handlers read
// them through data.
void Release(PointerEventData& data, bool canceled) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Compares handlers, not hit graphics, so pressing a button's label and releasing on its
    // background still clicks.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Read again after the up handlers, which may have changed it.
    GameObject* pressed = data.pointerPress.get();
    if (!canceled && pressed && pressed == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(S().dragThreshold);
        // With a threshold of 10, a distance of 9.9 pixels still waits and exactly 10 begins the
        // drag. The distance is from the press position, so slow movement adds up.
        if (data.useDragThreshold && glm::length(data.position - data.pressPosition) < threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(
            drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A drag that another object takes cancels the press.
    if (data.pointerPress && data.pointerPress.get() != data.pointerDrag.get()) {
        // The up is sent now and pointerPress cleared, so the later Release sends neither a second
        // up nor a click. If one object takes both press and drag, this block is skipped.
        ExecuteEvents::Execute<IPointerUpHandler>(
            data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // pointerDrag is tested again because the handlers above may have cleared it.
    if (data.IsPointerMoving() && data.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(),
                                             [&](IDragHandler& h) { h.OnDrag(data); });
}

void ProcessTouch(const Touch& touch, const std::vector<Graphic*>& graphics) {
    auto& pointers = S().pointers;
    // Creates the record the first time a finger id is seen.
    PointerEventData& data = pointers[touch.fingerId];
    data.pointerId = touch.fingerId;
    data.button = PointerButton::Left;
    data.delta = touch.deltaPosition;
    data.position = touch.position;
    data.pointerCurrentRaycast = TopHit(graphics, touch.position);
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;

    if (touch.phase == TouchPhase::Began) {
        EnterAndExit(data, over);
        Press(data);
    }
    if (ended) {
        // Up and click come before the exits, so handlers still find the pointer marked as over
        // its object.
        Release(data, touch.phase == TouchPhase::Canceled);
        EnterAndExit(data, nullptr);
        // data refers into this map and is dangling after the erase, hence the immediate return.
        pointers.erase(touch.fingerId);
        return;
    }
    EnterAndExit(data, over);
    Drag(data);
}

void ProcessMouse(const std::vector<Graphic*>& graphics) {
    // Process does not erase this record, so lastPress and the click time last between mouse
    // presses.
    PointerEventData& data = S().pointers[-1];
    const glm::vec2 position(Input::mousePosition());
    data.pointerId = -1;
    data.button = PointerButton::Left;
    // Must be computed before position is overwritten below.
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = TopHit(graphics, position);
    EnterAndExit(data, data.pointerCurrentRaycast.gameObject.get());
    // Separate tests rather than an else chain let a press and release reported in one frame both
    // be handled, in that order.
    if (Input::GetMouseButtonDown(0)) Press(data);
    if (Input::GetMouseButtonUp(0)) Release(data, false);
    if (Input::GetMouseButton(0)) Drag(data);
}
}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPosition) {
    std::vector<RaycastResult> hits;
    const auto graphics = UiSystem::CollectGraphics();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->IsRaycastTarget() && (*it)->Raycast(screenPosition))
            hits.push_back(Hit(*it, screenPosition));
    return hits;
}

// Uses the hit stored by the last pass. Only a mouse without a record is tested afresh; an unknown
// finger counts as over nothing.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
    auto& pointers = S().pointers;
    if (auto it = pointers.find(pointerId); it != pointers.end())
        return it->second.pointerCurrentRaycast.isValid();
    if (pointerId == -1) return !RaycastAll(glm::vec2(Input::mousePosition())).empty();
    return false;
}

// The pointer leads into the live map, so it must not be kept: a finger's record is erased when
// its touch ends.
const PointerEventData* EventSystem::pointerData(int pointerId) {
    auto& pointers = S().pointers;
    auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second;
}

int EventSystem::pixelDragThreshold() {
    return S().dragThreshold;
}
void EventSystem::SetPixelDragThreshold(int pixels) {
    // At 0 no distance is below the threshold, so a held pointer begins dragging without having to
    // move.
    S().dragThreshold = std::max(0, pixels);
}
bool EventSystem::enabled() {
    return S().enabled;
}
void EventSystem::SetEnabled(bool on) {
    S().enabled = on;
}

void EventSystem::Process() {
    if (!S().enabled) return;
    const auto graphics = UiSystem::CollectGraphics();
    const auto touches = Input::touches();
    // Fingers that vanished without an end (input reset) let go without a click.
    std::vector<int> gone;
    // Ids are gathered first, because erasing from the map here would invalidate the loop's
    // iterator. Negative ids are passed over, which keeps the mouse record.
    for (auto& pointer : S().pointers) {
        const int id =
            pointer.first;  // a plain local: clang 14 cannot capture a structured binding
        if (id >= 0 && std::none_of(touches.begin(), touches.end(),
                                    [&](const Touch& t) { return t.fingerId == id; }))
            gone.push_back(id);
    }
    for (int id : gone) {
        PointerEventData& data = S().pointers[id];
        // Canceled: up and end drag are still delivered, so handlers do not stay in a pressed
        // state.
        Release(data, true);
        EnterAndExit(data, nullptr);
        S().pointers.erase(id);
    }
    for (const Touch& t : touches) ProcessTouch(t, graphics);
    if (!InputSystem::mouseAsTouch() && touches.empty()) ProcessMouse(graphics);
}
