/*
 * Turns a row of children into pages and moves their shared parent so that one page is centred in
 * the view. Button presses, code and released drags end up in SnapTo, which updates the current
 * page and either jumps or starts an ease that Update advances frame by frame. Start must run
 * first: earlier page requests are only stored, and earlier added children are laid out then.
 * Layout, easing and dragging share the content's anchored x, so the snapping and dragging flags
 * decide which of them may write it.
 */
#include "platform/ui/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"

ScrollRect* HorizontalScrollSnap::scroll() const {
    return GetComponent<ScrollRect>();
}

RectTransform* HorizontalScrollSnap::contentRect() const {
    if (content) return content.get();
    ScrollRect* s = scroll();
    return s ? s->content.get() : nullptr;
}

// The content's parent is the frame that positions are measured in; this object's own rect stands
// in when there is no content or it has no parent.
RectTransform* HorizontalScrollSnap::viewRect() const {
    RectTransform* c = contentRect();
    RectTransform* parent = c ? c->parentRect() : nullptr;
    return parent ? parent : GetComponent<RectTransform>();
}

float HorizontalScrollSnap::viewWidth() const {
    RectTransform* v = viewRect();
    return v ? v->rect().width : 0.0f;
}

// Stays positive even before the view has a width, because PageAt divides by it.
float HorizontalScrollSnap::step() const {
    const float s = pageStep > 0 ? pageStep : viewWidth();
    return s > 0 ? s : 1.0f;
}

int HorizontalScrollSnap::pageCount() const {
    RectTransform* c = contentRect();
    return c ? c->transform()->childCount() : 0;
}

std::vector<GameObject*> HorizontalScrollSnap::ChildObjects() const {
    std::vector<GameObject*> pages;
    if (RectTransform* c = contentRect())
        for (Transform* t : c->transform()->children()) pages.push_back(t->gameObject());
    return pages;
}

// The content's left edge sits at the view's left edge plus this, which centres the page.
float HorizontalScrollSnap::PositionOf(int page) const {
    const float s = step();
    return (viewWidth() - s) * 0.5f - s * static_cast<float>(page);
}

// Inverse of PositionOf, rounded to the nearest page and clamped. With a view of 1000 and a step
// of 800, page 2 sits at 100 - 1600 = -1500; an x of -1800 gives 1900 / 800 = 2.375, so page 2
// again.
int HorizontalScrollSnap::PageAt(float x) const {
    const int n = pageCount();
    if (n == 0) return 0;
    const float s = step();
    const int page = static_cast<int>(std::lround(((viewWidth() - s) * 0.5f - x) / s));
    return std::clamp(page, 0, n - 1);
}

void HorizontalScrollSnap::SetContentX(float x) {
    RectTransform* c = contentRect();
    if (!c) return;
    const glm::vec2 p = c->anchoredPosition();
    if (p.x != x) c->SetAnchoredPosition({x, p.y});
    // Any velocity left in the scroll rect would otherwise carry the content away from the x just
    // set.
    if (ScrollRect* s = scroll()) s->StopMovement();
}

void HorizontalScrollSnap::UpdateLayout() {
    RectTransform* c = contentRect();
    if (!c) return;
    const float s = step();
    const int n = pageCount();
    // Pivot and anchors on the left edge make anchored x the offset between the content's and the
    // view's left edges, which PositionOf relies on.
    c->SetPivot({0, 0.5f});
    c->SetAnchors({0, 0}, {0, 1});
    c->SetSizeDelta({s * static_cast<float>(n), 0});
    int i = 0;
    for (Transform* t : c->transform()->children()) {
        auto* page = t->gameObject()->GetComponent<RectTransform>();
        // The index advances even for a child without a rect, so slots keep matching the child
        // indices that pageCount counts.
        const float slot = s * (static_cast<float>(i++) + 0.5f);
        if (!page) continue;
        // Read before the anchors change: sizeDelta is relative to the anchored region, and equals
        // the size only once both anchors meet in a point.
        const glm::vec2 size = page->size();
        page->SetAnchors({0, 0.5f}, {0, 0.5f});
        page->SetSizeDelta(size);
        const glm::vec2 pivot = page->pivot();
        // Centres the page whatever its pivot. In slot 0 of step 800, a 600 wide page with pivot x
        // 0 goes to 400 - 300 = 100 and so covers 100 to 700.
        page->SetAnchoredPosition({slot + (pivot.x - 0.5f) * size.x, (pivot.y - 0.5f) * size.y});
    }
    laidStep_ = s;
    laidView_ = viewWidth();
    laidCount_ = n;
    // Removing pages can lower the current page here; no selection event is raised for that.
    current_ = std::clamp(current_, 0, std::max(0, n - 1));
    UpdatePagination();  // the page count may have changed which ends there are
    if (!snapping_ && !dragging_) SetContentX(PositionOf(current_));
}

void HorizontalScrollSnap::LayoutIfChanged() {
    if (step() != laidStep_ || viewWidth() != laidView_ || pageCount() != laidCount_)
        UpdateLayout();
}

void HorizontalScrollSnap::UpdatePagination() {
    if (hideButtonsAtEnds) {
        // Without pages this is -1, so both buttons are hidden.
        const int last = pageCount() - 1;
        if (nextButton) nextButton->gameObject()->SetActive(current_ < last);
        if (prevButton) prevButton->gameObject()->SetActive(current_ > 0);
    }
    if (!pagination) return;
    int i = 0;
    for (Transform* t : pagination->children()) {
        // Setting a toggle without notifying keeps its listeners from taking this mirroring for a
        // user's choice.
        if (auto* toggle = t->gameObject()->GetComponent<Toggle>())
            toggle->SetIsOnWithoutNotify(i == current_);
        ++i;
    }
}

// The current page changes at once, so during an ease CurrentPage() already names the destination.
// A jump raises no start event but does raise the end event, even when the page stays the same.
void HorizontalScrollSnap::SnapTo(int page, bool animate) {
    const int n = pageCount();
    page = std::clamp(page, 0, std::max(0, n - 1));
    RectTransform* c = contentRect();
    const float target = PositionOf(page);
    const bool moving = animate && snapDuration > 0 && c && c->anchoredPosition().x != target;
    if (moving) OnSelectionChangeStartEvent.Invoke();
    if (page != current_) {
        current_ = page;
        UpdatePagination();
        OnSelectionPageChangedEvent.Invoke(page);
    }
    if (moving) {
        snapping_ = true;
        snapFrom_ = c->anchoredPosition().x;
        snapTo_ = target;
        snapTime_ = 0;
        if (ScrollRect* s = scroll()) s->StopMovement();
        return;
    }
    snapping_ = false;
    SetContentX(target);
    OnSelectionChangeEndEvent.Invoke(current_);
}

void HorizontalScrollSnap::GoToScreen(int page) {
    GoToScreen(page, true);
}

void HorizontalScrollSnap::GoToScreen(int page, bool animate) {
    if (!started_) {
        // Only the latest early request survives, and Start prefers it to startingScreen.
        pending_ = page;
        return;
    }
    LayoutIfChanged();
    SnapTo(page, animate);
}

void HorizontalScrollSnap::NextScreen() {
    GoToScreen(current_ + 1);
}
void HorizontalScrollSnap::PreviousScreen() {
    GoToScreen(current_ - 1);
}

void HorizontalScrollSnap::AddChild(GameObject* page, bool worldPositionStays) {
    RectTransform* c = contentRect();
    if (!page || !c) return;
    page->transform()->SetParent(c->transform(), worldPositionStays);
    if (started_) UpdateLayout();
}

GameObject* HorizontalScrollSnap::RemoveChild(int index) {
    RectTransform* c = contentRect();
    if (!c || index < 0 || index >= pageCount()) return nullptr;
    GameObject* page = c->transform()->GetChild(index)->gameObject();
    page->transform()->SetParent(nullptr, true);
    if (started_) UpdateLayout();
    return page;
}

void HorizontalScrollSnap::SetScrollingEnabled(bool on) {
    // Checked only when a drag begins, so turning it off does not end one already accepted here.
    scrollingEnabled_ = on;
    if (ScrollRect* s = scroll()) s->SetEnabled(on);
}

void HorizontalScrollSnap::Start() {
    if (ScrollRect* s = scroll()) {
        s->movementType = ScrollRect::MovementType::Unrestricted;
        s->inertia = false;
    }
    // Only the lower bound is applied here; UpdateLayout below clamps to the last page.
    current_ = std::max(0, pending_ ? *pending_ : startingScreen);
    pending_.reset();
    started_ = true;
    WireButtons(true);
    UpdateLayout();
    UpdatePagination();
}

void HorizontalScrollSnap::Update() {
    if (!started_) return;
    // Laying out again waits for the end of a drag, so the pages do not shift under the finger.
    if (!dragging_) LayoutIfChanged();
    if (!snapping_ || dragging_) return;
    snapTime_ += Time::unscaledDeltaTime();
    const float t = std::min(1.0f, snapTime_ / snapDuration);
    // Cubic ease-out: halfway through the time, 1 - 0.125 = 0.875 of the distance is covered. At t
    // = 1 it is exactly 1, so the content lands on the target.
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    SetContentX(snapFrom_ + (snapTo_ - snapFrom_) * eased);
    if (t >= 1) {
        snapping_ = false;
        OnSelectionChangeEndEvent.Invoke(current_);
    }
}

void HorizontalScrollSnap::WireButtons(bool on) {
    // Start and OnEnable can both ask for wiring; this guard prevents a second connection, which
    // would turn two pages per press.
    if (on == wired_) return;
    wired_ = on;
    if (on) {
        if (nextButton)
            next_ = nextButton->onClick.Connect({this, &HorizontalScrollSnap::NextScreen});
        if (prevButton)
            previous_ = prevButton->onClick.Connect({this, &HorizontalScrollSnap::PreviousScreen});
        UpdatePagination();  // and shown as the page they start on says
    } else {
        next_.Disconnect();
        previous_.Disconnect();
    }
}

// Buttons set from code before the first frame are wired at Start.
void HorizontalScrollSnap::OnEnable() {
    if (started_) WireButtons(true);
}

void HorizontalScrollSnap::OnDisable() {
    WireButtons(false);
    dragging_ = false;
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* c = contentRect();
    if (!scrollingEnabled_ || !c || eventData.button != PointerButton::Left) return;
    dragging_ = true;
    // Grabbing the content cancels a running ease, and its end event is not raised; the release
    // starts a new snap.
    snapping_ = false;
    dragStartX_ = c->anchoredPosition().x;
    dragStartPage_ = current_;
    if (!scroll()) {
        // Measured in the view, which stays still, rather than in the content, which moves with
        // the pointer.
        auto local = viewRect()->ScreenToLocal(eventData.position);
        pointerStartLocal_ = local ? *local : glm::vec2(0);
    }
}

void HorizontalScrollSnap::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || scroll()) return;  // a scroll rect moves the content itself
    auto local = viewRect()->ScreenToLocal(eventData.position);
    if (local) SetContentX(dragStartX_ + local->x - pointerStartLocal_.x);
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData& eventData) {
    RectTransform* c = contentRect();
    if (!dragging_ || !c || eventData.button != PointerButton::Left) return;
    dragging_ = false;
    const float x = c->anchoredPosition().x;
    const float moved = x - dragStartX_;
    int page = PageAt(x);
    // Content moving left means going forward. With a step of 800 and a threshold of 50, dragging
    // page 1 by -60 still rounds to page 1, so the swipe makes it 2. SnapTo clamps a swipe past
    // either end.
    if (page == dragStartPage_ && std::abs(moved) >= swipeThreshold) page += moved < 0 ? 1 : -1;
    SnapTo(page, true);
}
