/*
 * Drives toggles, sliders and dropdowns through their setters and through injected touches, and
 * compares what their listeners recorded with the changes expected. Elements are placed from the
 * centre of a 400 x 800 canvas at scale 1, so one at (x, y) is touched at (200 + x, 400 + y). The
 * listeners append to vectors that live through a whole test, so the counts and orders checked
 * later include the earlier steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestDriver.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

class ValueControlsTest : public UiFixture {
protected:
    ValueControlsTest() { canvas = MakeCanvas(); }

    Toggle* MakeToggle(const std::string& name, glm::vec2 position) {
        Image* box = MakeImage(name, canvas, position, {50, 50});
        Image* mark = MakeImage(name + "Mark", box->rectTransform(), {0, 0}, {30, 30});
        // The mark covers the middle of the box, just where the tests tap, so it must let the
        // pointer through to the box that carries the Toggle.
        mark->raycastTarget = false;
        auto* t = box->gameObject()->AddComponent<Toggle>();
        t->graphic = mark;
        // All toggles of a test append to the same list, which is what lets the group test check
        // the order of reports across toggles.
        t->onValueChanged.AddListener([this, t](bool on) { changes.push_back({t, on}); });
        return t;
    }

    RectTransform* canvas;
    std::vector<std::pair<Toggle*, bool>> changes;
};

TEST_F(ValueControlsTest, ToggleReportsChangesUnlessToldNotTo) {
    Toggle* sound = MakeToggle("Sound", {0, 0});
    ASSERT_TRUE(sound->isOn());
    sound->SetIsOnWithoutNotify(false);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(sound->graphic->crossFadeAlpha, 0);  // the mark follows either way

    Tap({200, 400});
    EXPECT_TRUE(sound->isOn());
    EXPECT_EQ(sound->graphic->crossFadeAlpha, 1);
    sound->SetIsOn(true);  // no change, no report
    sound->SetIsOn(false);
    // The two reports are the tap turning it on and the last call turning it off. The silent
    // change before the tap left none.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(sound, true));
    EXPECT_EQ(changes[1], std::make_pair(sound, false));
}

TEST_F(ValueControlsTest, AGroupKeepsOneToggleOn) {
    auto* group = Add<ToggleGroup>(MakeRect("Quality", canvas, {0, 300}, {10, 10}));
    Toggle* low = MakeToggle("Low", {-100, 0});
    Toggle* high = MakeToggle("High", {100, 0});
    // A new toggle starts on, so High is turned off before it joins. The group then receives
    // exactly one toggle that is on, and joining has nothing to report.
    high->SetIsOnWithoutNotify(false);
    low->SetGroup(group);
    high->SetGroup(group);
    ASSERT_TRUE(changes.empty());

    Tap({300, 400});  // High
    EXPECT_TRUE(high->isOn());
    EXPECT_FALSE(low->isOn());
    // The order matters here: the toggle that gives way reports before the one that was tapped.
    EXPECT_EQ(changes, (std::vector<std::pair<Toggle*, bool>>{{low, false}, {high, true}}));

    changes.clear();
    Tap({300, 400});  // the one that is on stays on
    EXPECT_TRUE(high->isOn());
    EXPECT_TRUE(changes.empty());

    // The same tap that did nothing a moment ago now turns High off and leaves the group with no
    // active toggle.
    group->allowSwitchOff = true;
    Tap({300, 400});
    EXPECT_FALSE(high->isOn());
    EXPECT_TRUE(group->ActiveToggles().empty());
}

// One row: the range, whether values are rounded, the value set, and the value read back.
struct SliderCase {
    float min, max;
    bool whole;
    float set, expected;
};

TEST_F(ValueControlsTest, SliderClampsAndRounds) {
    const SliderCase cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1}, {0, 1, false, -2, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.5f, 4}, {0, 10, true, 12.7f, 10},
        {-5, 5, true, -2.6f, -3},    {2, 2, false, 7, 2},
    };
    auto* slider = Add<Slider>(MakeRect("Slider", canvas, {0, 0}, {200, 20}));
    for (const SliderCase& c : cases) {
        // One slider serves all rows, so it enters a row with the range and value of the row
        // before. Setting the minimum first keeps the range in order throughout: from -5..5 to
        // 2..2 it passes through 2..5.
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(ValueControlsTest, SliderDragSetsTheValueAndMovesTheFill) {
    RectTransform* track = MakeRect("Slider", canvas, {0, 0}, {200, 20});  // x 100..300
    auto* slider = Add<Slider>(track);
    Add<Image>(track);
    RectTransform* fill = CreateUiObject("Fill", track);
    // With no size of its own the fill spans exactly its anchors, so its width follows from the
    // anchors the slider sets.
    fill->SetSizeDelta({0, 0});
    slider->fillRect = fill;
    slider->SetMaxValue(4);
    slider->SetWholeNumbers(true);
    std::vector<float> reported;
    slider->onValueChanged.AddListener([&](float v) { reported.push_back(v); });

    // (160 - 100) / 200 is 0.3 of the track, and 0.3 of 4 is 1.2, which rounds to 1. At x 260 the
    // same sum gives 3.2, which rounds to the 3 already set.
    Press({160, 400});  // 30% along: rounds to 1
    EXPECT_EQ(slider->value(), 1);
    MoveTo({250, 400});  // 75%: 3
    MoveTo({260, 400});  // still 3: no report
    Release({260, 400});
    EXPECT_EQ(reported, (std::vector<float>{1, 3}));
    // The fill shows the rounded value, not the finger: 3 of 4 is 0.75, and 0.75 of the 200-wide
    // track is 150. The finger itself is at 0.8.
    EXPECT_EQ(fill->anchorMax().x, 0.75f);
    EXPECT_EQ(fill->ScreenRect().width, 150);

    slider->SetValueWithoutNotify(4);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(fill->anchorMax().x, 1);
    slider->SetInteractable(false);
    // On an active slider this press, 5% along, would round to 0.
    Press({110, 400});
    EXPECT_EQ(slider->value(), 4);
}

TEST_F(ValueControlsTest, DropdownValueAndOptions) {
    RectTransform* box = MakeRect("Locale", canvas, {0, 200}, {200, 40});  // y 580..620
    Add<Image>(box);
    auto* dropdown = Add<Dropdown>(box);
    auto* caption = Add<Text>(MakeRect("Caption", box, {0, 0}, {200, 40}));
    // The caption covers the whole box and would otherwise take the taps meant for the dropdown.
    caption->raycastTarget = false;
    dropdown->captionText = caption;
    std::vector<int> reported;
    dropdown->onValueChanged.AddListener([&](int v) { reported.push_back(v); });

    dropdown->AddOptions(std::vector<std::string>{"English", "Deutsch", "Français"});
    EXPECT_EQ(caption->text, "English");
    dropdown->SetValue(2);
    dropdown->SetValue(2);
    dropdown->SetValue(9);  // clamped to the last: no change
    dropdown->SetValueWithoutNotify(1);
    // Only the first SetValue changed anything. The silent one still moved the caption to option
    // 1.
    EXPECT_EQ(reported, (std::vector<int>{2}));
    EXPECT_EQ(caption->text, "Deutsch");

    // Open the list and pick the first item; then open and close it by tapping elsewhere.
    Tap({200, 600});
    ASSERT_TRUE(dropdown->isExpanded());
    ASSERT_EQ(dropdown->listItems().size(), 3u);
    EXPECT_EQ(UiTestDriver::Tap(dropdown->listItems()[0]), "");
    RunFrames(2);
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(reported, (std::vector<int>{2, 0}));
    Tap({200, 600});
    ASSERT_TRUE(dropdown->isExpanded());
    Tap({200, 100});  // the blocker
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(reported.size(), 2u);

    // The value was already 0 from the pick above, so emptying the list blanks the caption without
    // a report.
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    EXPECT_EQ(reported.size(), 2u);
}

}  // namespace
