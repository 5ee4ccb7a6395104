/*
 * Checks the immediate-mode button: a behaviour calls GUI::Button from OnGUI, the call leaves a
 * record for drawing, and its return value reports a finished click. The fixture runs one frame in
 * its constructor, so a record exists before a test body starts.
 */
#include <gtest/gtest.h>

#include "platform/ui/GUI.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

class DebugButton : public Behaviour {
public:
    int clicks = 0;
    void OnGUI() override {
        GUIStyle style = GUI::skin().button;
        style.fontSize = 64;
        if (GUI::Button(Rect{10, 200, 300, 150}, "Complete\nSection", style)) ++clicks;
    }
};

class GuiTest : public UiFixture {
protected:
    GuiTest() {
        button = GameObject::Create("Section")->AddComponent<DebugButton>();
        Frame();
    }
    // GUI space counts from the top: y 200..350 is screen y 450..600.
    DebugButton* button;
};

TEST_F(GuiTest, ButtonIsRecordedForDrawingEveryFrame) {
    ASSERT_EQ(GUI::buttons().size(), 1u);
    const GuiButtonRecord& r = GUI::buttons().front();
    EXPECT_EQ(r.label, "Complete\nSection");
    EXPECT_EQ(r.style.fontSize, 64);
    // The y axis is flipped using the far edge of the rect: 800 - (200 + 150) = 450.
    EXPECT_EQ(r.screenRect, (Rect{10, 450, 300, 150}));
    // Records last one frame, so a behaviour that no longer runs OnGUI leaves none behind.
    button->SetEnabled(false);
    Frame();
    EXPECT_TRUE(GUI::buttons().empty());
}

TEST_F(GuiTest, ClickCountsOnceWhenPressAndReleaseAreOnTheButton) {
    Press({100, 500});
    EXPECT_TRUE(GUI::buttons().front().pressed);
    EXPECT_EQ(button->clicks, 0);
    Release({100, 500});
    EXPECT_EQ(button->clicks, 1);
    // Button returns true for a single frame, so idle frames must not add clicks.
    RunFrames(3);
    EXPECT_EQ(button->clicks, 1);

    Swipe({100, 500}, {380, 500}, 2);  // released beside it
    Swipe({380, 500}, {100, 500}, 2);  // pressed beside it
    EXPECT_EQ(button->clicks, 1);
}

}  // namespace
