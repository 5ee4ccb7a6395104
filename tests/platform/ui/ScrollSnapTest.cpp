/*
 * Drives a three-page horizontal carousel with a simulated finger, buttons and direct calls, and
 * checks which page is selected, where the content comes to rest and which events are raised. The
 * fixture builds the carousel and runs one frame, so a test starts on page 0 with the layout done.
 * A release or a call selects the page at once, and the content then glides there unless told to
 * jump, so tests let time pass before checking its final position. Events collect in two lists
 * that are not cleared within a test, so later checks include earlier pages.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/HorizontalScrollSnap.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Toggle.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// A 400 x 300 carousel across the middle of the screen (y 250..550) with three pages.
class ScrollSnapTest : public UiFixture {
protected:
    // Each page is created at {0, 0}, so the spacing the tests see comes from the snap component.
    // The listeners are attached before the first frame, and starting on page 0 must raise no
    // change, since some tests expect `pages` to stay empty.
    ScrollSnapTest() {
        canvas = MakeCanvas();
        Image* view = MakeImage("Carousel", canvas, {0, 0}, {400, 300});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        snap = view->gameObject()->AddComponent<HorizontalScrollSnap>();
        content = MakeRect("Content", view->rectTransform(), {0, 0}, {10, 10});
        scroll->content = content;
        scroll->vertical = false;
        for (int i = 0; i < 3; ++i)
            MakeImage("Page" + std::to_string(i), content, {0, 0}, {300, 200});
        snap->OnSelectionPageChangedEvent.AddListener([this](int p) { pages.push_back(p); });
        snap->OnSelectionChangeEndEvent.AddListener([this](int p) { ends.push_back(p); });
        Frame();
    }

    // With the default step of one 400-unit view, page n rests at -400 * n: 0, -400 and -800.
    float contentX() const { return content->anchoredPosition().x; }
    // Half a second must outlast the glide to a page, or the position checks would catch the
    // content on its way.
    void Settle() { RunFor(0.5); }

    RectTransform* canvas;
    RectTransform* content;
    ScrollRect* scroll;
    HorizontalScrollSnap* snap;
    // `pages` grows when a page is selected, `ends` when the content has arrived there.
    std::vector<int> pages, ends;
};

TEST_F(ScrollSnapTest, PagesAreLaidOutOneViewApart) {
    EXPECT_EQ(snap->pageCount(), 3);
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_EQ(contentX(), 0);
    const auto children = snap->ChildObjects();
    ASSERT_EQ(children.size(), 3u);
    // Page 0 starts at (400 - 300) / 2 = 50 and page 1 one view further, at 450; y is 400 - 100 =
    // 300.
    EXPECT_EQ(children[1]->GetComponent<RectTransform>()->ScreenRect(), (Rect{450, 300, 300, 200}));
    EXPECT_EQ(children[0]->GetComponent<RectTransform>()->ScreenRect(), (Rect{50, 300, 300, 200}));
}

TEST_F(ScrollSnapTest, ASwipeSnapsToTheNextPageOnRelease) {
    // 120 units is short of the halfway mark at 200, so picking the nearest page would return to
    // page 0; a swipe has to advance all the same.
    Swipe({300, 400}, {150, 400}, 5);  // the drag begins at 270: the content moved 120
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(pages, (std::vector<int>{1}));
    EXPECT_TRUE(snap->isSnapping());
    // One frame after the release the content lies between the drag's end and the target, which
    // shows that it glides, and the end event has to wait.
    Frame();
    EXPECT_LT(contentX(), -120);
    EXPECT_GT(contentX(), -400);
    EXPECT_TRUE(ends.empty());
    Settle();
    EXPECT_FLOAT_EQ(contentX(), -400);
    EXPECT_FALSE(snap->isSnapping());
    EXPECT_EQ(ends, (std::vector<int>{1}));
    EXPECT_EQ(pages, (std::vector<int>{1}));

    // The drag begins at 130 and takes the content from -400 to -280, still nearer page 1, yet the
    // swipe selects page 0.
    Swipe({100, 400}, {250, 400}, 5);  // back to the first
    Settle();
    EXPECT_EQ(pages, (std::vector<int>{1, 0}));
    EXPECT_FLOAT_EQ(contentX(), 0);
}

TEST_F(ScrollSnapTest, AShortDragReturnsAndALongOneStopsAtTheNearestPage) {
    Swipe({300, 400}, {270, 400}, 3);  // 20 units after the threshold
    Settle();
    EXPECT_TRUE(pages.empty());
    EXPECT_FLOAT_EQ(contentX(), 0);

    Swipe({380, 400}, {20, 400}, 6);  // 300 units: past page 1's halfway point, not page 2's
    Settle();
    EXPECT_EQ(pages, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(contentX(), -400);

    Swipe({10, 400}, {390, 400}, 4);  // back to the first page
    // Starts without settling after the previous swipe; page 0 is already selected, so no second 0
    // is recorded.
    Swipe({10, 400}, {390, 400}, 4);  // and nothing lies further left
    Settle();
    EXPECT_EQ(pages, (std::vector<int>{1, 0}));
}

TEST_F(ScrollSnapTest, ProgrammaticMovesAndButtons) {
    Image* next = MakeImage("Next", canvas, {150, -300}, {50, 50});
    snap->nextButton = next->gameObject()->AddComponent<Button>();
    snap->SetEnabled(false);
    snap->SetEnabled(true);  // rewired with the button

    // The button's centre is (200 + 150, 400 - 300), below the carousel.
    Tap({350, 100});
    Settle();
    EXPECT_EQ(snap->CurrentPage(), 1);
    snap->NextScreen();
    Settle();
    snap->NextScreen();  // already last
    Settle();
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(contentX(), -800);

    // Without animation the content is in place when the call returns, with no frame run, and the
    // page change is still raised.
    snap->GoToScreen(0, false);
    EXPECT_FLOAT_EQ(contentX(), 0);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0}));
}

// A carousel that ends on a finish button of its own: no next button on its last page, and no
// previous one on its first; without the switch both stay.
TEST_F(ScrollSnapTest, ButtonsAtTheEndsGoWhenAskedTo) {
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden at the ends" : "always shown");
        Button* next =
            MakeImage("Next", canvas, {150, -300}, {50, 50})->gameObject()->AddComponent<Button>();
        Button* previous = MakeImage("Previous", canvas, {50, -300}, {50, 50})
                               ->gameObject()
                               ->AddComponent<Button>();
        snap->nextButton = next;
        snap->prevButton = previous;
        snap->hideButtonsAtEnds = hide;
        // The second pass begins on page 2, where the first ended. Going back first makes
        // switching the component off and on apply page 0's button states to the new pair.
        snap->GoToScreen(0, false);
        snap->SetEnabled(false);
        snap->SetEnabled(true);
        Frame();
        EXPECT_TRUE(next->gameObject()->activeSelf());
        EXPECT_EQ(previous->gameObject()->activeSelf(), !hide);
        snap->GoToScreen(1, false);
        EXPECT_TRUE(next->gameObject()->activeSelf());
        EXPECT_TRUE(previous->gameObject()->activeSelf());
        snap->GoToScreen(2, false);
        EXPECT_EQ(next->gameObject()->activeSelf(), !hide) << "the last page";
        EXPECT_TRUE(previous->gameObject()->activeSelf());
    }
}

TEST_F(ScrollSnapTest, DisabledScrollingIgnoresDrags) {
    snap->SetScrollingEnabled(false);
    Swipe({300, 400}, {100, 400}, 5);
    Settle();
    EXPECT_TRUE(pages.empty());
    EXPECT_FLOAT_EQ(contentX(), 0);

    snap->SetScrollingEnabled(true);
    // The same gesture as above, so only the switch can account for the different result.
    Swipe({300, 400}, {100, 400}, 5);
    Settle();
    EXPECT_EQ(pages, (std::vector<int>{1}));
}

TEST_F(ScrollSnapTest, AButtonOnAPageClicksOnATapButNotOnASwipe) {
    int clicks = 0;
    auto* button = snap->ChildObjects()[0]->AddComponent<Button>();
    button->onClick.AddListener([&] { ++clicks; });
    // The content follows the finger by 120, so page 0 spans -70..230 at release and x = 100 is
    // still over the button. The click is withheld because of the drag, not because the finger
    // left.
    Swipe({250, 400}, {100, 400}, 5);
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(snap->CurrentPage(), 1);
    snap->GoToScreen(0, false);
    Tap({200, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollSnapTest, NarrowStepsShowTheNeighboursAndNewPagesJoinAtTheEnd) {
    // With a 300-unit step page n rests at (400 - 300) / 2 - 300 * n, so page 2 is at -550.
    snap->pageStep = 300;
    Frame();
    EXPECT_FLOAT_EQ(contentX(), 50);  // page 0 centred, page 1 peeking in from the right
    EXPECT_EQ(snap->ChildObjects()[1]->GetComponent<RectTransform>()->ScreenRect().x, 350);

    // A pagination row mirrors the page.
    RectTransform* dots = MakeRect("Dots", canvas, {0, -200}, {100, 20});
    std::vector<Toggle*> toggles;
    // One toggle more than there are pages yet; the last serves the page added below.
    for (int i = 0; i < 4; ++i)
        toggles.push_back(Add<Toggle>(MakeRect("Dot", dots, {0, 0}, {10, 10})));
    snap->pagination = dots->transform();

    snap->GoToScreen(2);
    Settle();
    EXPECT_FLOAT_EQ(contentX(), 50 - 600);
    RectTransform* extra = MakeRect("Extra", canvas, {0, 0}, {300, 200});
    // Adding a page must leave the selection and position alone, so `pages` gains no entry here.
    snap->AddChild(extra->gameObject());
    Frame();
    EXPECT_EQ(snap->pageCount(), 4);
    EXPECT_EQ(snap->ChildObjects().back(), extra->gameObject());
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(contentX(), 50 - 600);
    snap->NextScreen();
    Settle();
    EXPECT_EQ(extra->ScreenRect(), (Rect{50, 300, 300, 200}));
    EXPECT_EQ(pages, (std::vector<int>{2, 3}));
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_TRUE(toggles[3]->isOn());
}

}  // namespace
