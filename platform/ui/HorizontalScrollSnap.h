#pragma once
// A horizontal carousel of pages: each child of `content` is a page, centred in its own slot
// of pageStep layout units (the view's width by default; narrower steps let the neighbours
// show). A drag moves the pages (through the ScrollRect on this object when there is one, so
// a subclass of it can filter the drag); on release the carousel eases to a page: the nearest
// one, or the next in the drag's direction when the drag went at least swipeThreshold units
// and did not already reach another page. The snap owns the motion: its scroll rect is made
// unrestricted and without inertia. Events, in order: change start (an animated move begins),
// page changed (the current page is now another), change end (the move is done).
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

class ScrollRect;

class HorizontalScrollSnap : public Behaviour,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler {
public:
    Ref<RectTransform> content;  // none: the scroll rect's content
    int startingScreen = 0;
    float pageStep = 0;          // 0: the view's width
    float snapDuration = 0.25f;  // seconds of unscaled time, easing out
    float swipeThreshold = 50;   // layout units
    Ref<Button> nextButton;
    Ref<Button> prevButton;
    Ref<Transform> pagination;  // its children's toggles mirror the current page
    // The next button goes on the last page and the previous one on the first, where another
    // button (a finish) takes their place.
    bool hideButtonsAtEnds = false;

    UiEvent<> OnSelectionChangeStartEvent;
    UiEvent<int> OnSelectionPageChangedEvent;
    UiEvent<int> OnSelectionChangeEndEvent;

    int CurrentPage() const { return current_; }
    int pageCount() const;
    // The pages, in order.
    std::vector<GameObject*> ChildObjects() const;

    void NextScreen();
    void PreviousScreen();
    void GoToScreen(int page);
    void GoToScreen(int page, bool animate);

    // Adds a page at the end (keeping its local layout unless told otherwise).
    void AddChild(GameObject* page, bool worldPositionStays = false);
    // Takes a page out (it keeps its world place, without a parent); none for a bad index.
    GameObject* RemoveChild(int index);

    bool scrollingEnabled() const { return scrollingEnabled_; }
    // While off, drags are ignored (and the scroll rect is disabled); buttons still work.
    void SetScrollingEnabled(bool on);
    bool isSnapping() const { return snapping_; }
    // Lays the pages out again (done by itself when the view, step or page count change).
    void UpdateLayout();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    template <class V>
    void Fields(V& v) {
        v("content", content);
        v("startingScreen", startingScreen);
        v("pageStep", pageStep);
        v("snapDuration", snapDuration);
        v("swipeThreshold", swipeThreshold);
        v("nextButton", nextButton);
        v("prevButton", prevButton);
        v("pagination", pagination);
        v("hideButtonsAtEnds", hideButtonsAtEnds);
        v("OnSelectionChangeStartEvent", OnSelectionChangeStartEvent);
        v("OnSelectionPageChangedEvent", OnSelectionPageChangedEvent);
        v("OnSelectionChangeEndEvent", OnSelectionChangeEndEvent);
    }

private:
    ScrollRect* scroll() const;
    RectTransform* contentRect() const;
    RectTransform* viewRect() const;
    float step() const;
    float viewWidth() const;
    float PositionOf(int page) const;
    int PageAt(float x) const;
    void SnapTo(int page, bool animate);
    void SetContentX(float x);
    void UpdatePagination();
    void LayoutIfChanged();
    void WireButtons(bool on);

    int current_ = 0;
    std::optional<int> pending_;  // asked for before Start
    bool started_ = false;
    bool wired_ = false;
    Connection next_;
    Connection previous_;
    bool scrollingEnabled_ = true;
    bool snapping_ = false;
    float snapFrom_ = 0, snapTo_ = 0, snapTime_ = 0;
    bool dragging_ = false;
    float dragStartX_ = 0;
    int dragStartPage_ = 0;
    glm::vec2 pointerStartLocal_{0};
    float laidStep_ = -1, laidView_ = -1;
    int laidCount_ = -1;
};
