/*
 * Drives Input through injected events and checks what a script sees in each frame. Events wait in
 * InputSystem until Frame() takes them in, so a test injects, runs a frame and then reads touches,
 * mouse buttons, keys or axes. Began, Ended and the Down and Up queries hold for one frame, which
 * is why the tests step frame by frame. The state is reached through static calls, and the last
 * test checks that it doesn't outlive the Engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Input.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

class InputTest : public UiFixture {};

struct Step {
    const char* name;
    TouchPhase inject;  // Stationary: nothing injected this frame
    glm::vec2 position;
    int count;
    TouchPhase phase;
    // Movement since the previous frame: from (10, 20) to (15, 30) is (5, 10), and lifting at (16,
    // 30) still reports the last (1, 0).
    glm::vec2 delta;
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    const Step steps[] = {
        {"press", TouchPhase::Began, {10, 20}, 1, TouchPhase::Began, {0, 0}},
        {"hold", TouchPhase::Stationary, {}, 1, TouchPhase::Stationary, {0, 0}},
        {"move", TouchPhase::Moved, {15, 30}, 1, TouchPhase::Moved, {5, 10}},
        {"hold again", TouchPhase::Stationary, {}, 1, TouchPhase::Stationary, {0, 0}},
        {"lift", TouchPhase::Ended, {16, 30}, 1, TouchPhase::Ended, {1, 0}},
        {"gone", TouchPhase::Stationary, {}, 0, TouchPhase::Began, {0, 0}},
    };
    for (const Step& s : steps) {
        // Finger 4 is used so that the finger's id can't be mistaken for its index, which is 0.
        if (s.inject != TouchPhase::Stationary) InputSystem::InjectTouch(4, s.inject, s.position);
        Frame();
        ASSERT_EQ(Input::touchCount(), s.count) << s.name;
        // The last row has no touch to read, so its phase and delta are placeholders.
        if (s.count == 0) continue;
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 4) << s.name;
        EXPECT_EQ(t.phase, s.phase) << s.name;
        EXPECT_EQ(t.deltaPosition, s.delta) << s.name;
    }
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range: logged, default touch
    EXPECT_TRUE(log.Contains("GetTouch(0)"));
}

// A frame shows one phase per finger. Began and Moved merge into a Began at the moved position (6,
// 5), while the release is held back for the next frame so that a script polling once per frame
// can't miss the tap.
TEST_F(InputTest, APressAndReleaseInOneFrameStillShowBothPhases) {
    InputSystem::InjectTouch(1, TouchPhase::Began, {5, 5});
    InputSystem::InjectTouch(1, TouchPhase::Moved, {6, 5});
    InputSystem::InjectTouch(1, TouchPhase::Ended, {7, 5});
    InputSystem::InjectTouch(2, TouchPhase::Began, {50, 50});  // waits behind the release
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(6, 5));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // Finger 1 is gone after its Ended frame, and finger 2 moves down to index 0.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, MouseAndFirstFingerStandInForEachOther) {
    // The mouse's left button is finger 0 while no real finger is down.
    InputSystem::InjectMouseButton(0, true, {30, 40});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    InputSystem::InjectMouseMove({35, 40});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // A move of 5 pixels reads as 0.5 on the axis, a tenth per pixel.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    InputSystem::InjectMouseButton(0, false, {35, 40});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // The first finger drives mouse button 0.
    InputSystem::InjectTouch(7, TouchPhase::Began, {100, 200});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 200, 0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // A cancelled touch also has to release the mouse button it drives, or the button would stay
    // down.
    InputSystem::InjectTouch(7, TouchPhase::Canceled, {100, 200});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

    InputSystem::SetMouseAsTouch(false);
    InputSystem::InjectMouseButton(0, true, {1, 1});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, KeysAndAxes) {
    InputSystem::InjectKey(KeyCode::LeftShift, true);
    InputSystem::InjectKey(KeyCode::A, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    // The axis is at its full -1 in the first frame of the key press; it doesn't ramp up.
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);
    // Releasing one key leaves the other held: A is still down but no longer newly pressed.
    InputSystem::InjectKey(KeyCode::LeftShift, false);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
}

TEST_F(InputTest, ANewWorldStartsWithNothingPressed) {
    InputSystem::InjectTouch(1, TouchPhase::Began, {5, 5});
    InputSystem::InjectKey(KeyCode::Space, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    InputSystem::InjectTouch(2, TouchPhase::Began, {5, 5});  // still queued when the world ends
    // The old engine is destroyed before the new one is built. Assigning the new one directly
    // would construct it while the old one still exists.
    engine.reset();
    engine = std::make_unique<Engine>(clock);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(InputSystem::mouseAsTouch());
}

}  // namespace
