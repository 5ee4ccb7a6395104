/*
 * Drives buttons with simulated taps and swipes and checks which clicks, pointer events and
 * listener calls result. The fixture builds a canvas with a floor image and one button at its
 * centre, whose listener counts clicks; tests add graphics or components around it and then move
 * the pointer. They cover when a press becomes a click, when a drag takes it away, and how
 * listeners added in code live beside calls stored with the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Writes every pointer event it gets, in order.
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

// A target whose method can be reached both through its registered name and through a member
// pointer, so the two kinds of call add to one count.
class Counter : public Behaviour {
public:
    int count = 0;
    void Bump() { ++count; }
};

class ButtonTest : public UiFixture {
protected:
    ButtonTest() {
        canvas = MakeCanvas();
        // Covers the canvas beneath the button, so a press outside the button still lands on a
        // graphic.
        MakeImage("Floor", canvas, {0, 0}, {400, 800});
        image = MakeImage("Play", canvas, {0, 0}, {100, 100});  // x 150..250, y 350..450
        button = image->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    RectTransform* canvas;
    Image* image;
    Button* button;
    int clicks = 0;
};

struct ReleaseCase {
    const char* name;
    glm::vec2 press, release;
    int clicks;
};

TEST_F(ButtonTest, ClicksOnlyWhenReleasedOverTheButtonItWasPressedOn) {
    const ReleaseCase cases[] = {
        {"tap", {200, 400}, {200, 400}, 1},
        {"slides within", {160, 360}, {240, 440}, 1},
        {"slides off", {200, 400}, {300, 400}, 0},
        {"slides on", {300, 400}, {200, 400}, 0},
    };
    for (const ReleaseCase& c : cases) {
        clicks = 0;
        Swipe(c.press, c.release, 3);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(ButtonTest, ChildGraphicsPassTheClickToTheButton) {
    // The label covers the tapped point but handles no clicks, so the event has to climb to its
    // parent.
    MakeImage("Label", image->rectTransform(), {0, 0}, {80, 30});
    Tap({200, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableIgnoresClicksAndShowsDisabled) {
    button->SetInteractable(false);
    Tap({200, 400});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->crossFadeColor, button->colors.disabledColor);
    button->SetInteractable(true);
    // Press and release are split here so that the pressed state can be seen in between.
    Press({200, 400});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(image->crossFadeColor, button->colors.pressedColor);
    Release({200, 400});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PointerEventsArriveInOrder) {
    Image* area = MakeImage("Area", canvas, {0, 0}, {200, 100});  // x 100..300
    auto* probe = area->gameObject()->AddComponent<PointerProbe>();
    // The first of the five steps already passes the threshold, so it brings both the begin and a
    // drag. The release is still over the area, so a click follows even after a drag, and it comes
    // before the end event.
    Swipe({200, 400}, {260, 400}, 5);
    const std::vector<std::string> expected = {"enter", "down", "begin", "drag",  "drag", "drag",
                                               "drag",  "drag", "up",    "click", "end",  "exit"};
    EXPECT_EQ(probe->events, expected);

    // Under the drag threshold no drag starts.
    probe->events.clear();
    Swipe({200, 400}, {205, 400}, 1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(ButtonTest, DraggingAScrollViewCancelsThePressOnAButtonInside) {
    Image* view = MakeImage("View", canvas, {0, 0}, {400, 300});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", view->rectTransform(), {0, 0}, {800, 300});
    scroll->content = content;
    // With vertical movement off, the 20 units the swipe climbs must not show in the content's
    // position.
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    scroll->inertia = false;
    Image* inside = MakeImage("Inside", content, {0, 0}, {100, 100});
    int insideClicks = 0;
    inside->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++insideClicks; });

    // Four steps of 25 units: the first starts the drag and the other three move the content by
    // -75. The button then spans x 75 to 175, so the release at 100 is over it, and the missing
    // click comes from the scroll view taking the drag.
    Swipe({200, 400}, {100, 420}, 4);
    EXPECT_EQ(insideClicks, 0);
    // The content follows the finger from where the drag began (past the threshold).
    EXPECT_EQ(content->anchoredPosition(), glm::vec2(-75, 0));

    Swipe({100, 400}, {104, 400}, 1);  // a shaky tap is still a tap
    EXPECT_EQ(insideClicks, 1);
}

TEST_F(ButtonTest, ListenersComeOffOneAtATimeAndSceneCallsStay) {
    // The scene call below stores its method as a name, which is looked up in this registry, so
    // both must be registered before the tap.
    TypeRegistry::Instance().RegisterComponent<Counter>("Counter");
    TypeRegistry::Instance().RegisterMethod("Bump", &Counter::Bump);
    auto* counter = image->gameObject()->AddComponent<Counter>();
    button->onClick.calls.push_back({counter, "Bump", nullptr});
    // Removes the fixture's own listener but leaves `calls` alone, so clicks are counted again
    // only after the lambda is added below.
    button->onClick.RemoveAllListeners();

    auto twice = button->onClick.AddListener({counter, &Counter::Bump});
    button->onClick.AddListener({counter, &Counter::Bump});
    auto lambda = button->onClick.AddListener([this] { ++clicks; });
    // Counts listeners added in code; the scene call is not among them.
    EXPECT_EQ(button->onClick.listenerCount(), 3);
    button->onClick.RemoveListener(twice);  // takes off one of the two
    Tap({200, 400});
    EXPECT_EQ(counter->count, 2);  // the scene call and the one listener left
    EXPECT_EQ(clicks, 1);

    button->onClick.RemoveListener(lambda);
    button->onClick.RemoveListener(lambda);  // nothing left to remove: harmless
    EXPECT_EQ(button->onClick.listenerCount(), 1);
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    Tap({200, 400});
    EXPECT_EQ(counter->count, 3);  // only the scene call
    EXPECT_EQ(clicks, 1);
}

}  // namespace
