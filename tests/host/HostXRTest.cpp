// The simulated phone in the host: walking from the keyboard and turning with the right mouse
// button, as in the window.
#include <gtest/gtest.h>

#include "host/HostXR.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Input.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimDevice.h"

TEST(HostXR, KeysWalkAndTheRightButtonTurns) {
    ManualClock clock;
    Engine engine(clock);
    HostOptions options;
    options.headless = true;
    HostXR xr;
    // Start returns its error as text, empty on success. The test stops on a failure because
    // everything after it uses the device.
    ASSERT_EQ(xr.Start(options), "");
    const glm::vec3 start = xr.device()->motion().pose().position;
    // Plays the host's loop for n frames. The time is read after engine.Frame(), so the motion and
    // the key handling both get the new frame's time. The turn is passed again on each of the n
    // frames, and true lets the keys act.
    auto frames = [&](int n, glm::vec2 turn = {}) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60);
            engine.Frame();
            xr.device()->motion().Advance(Time::timeAsDouble());
            xr.AfterFrame(Time::timeAsDouble(), 1.0 / 60, true, turn);
        }
    };
    InputSystem::InjectKey(KeyCode::W, true);
    frames(60);
    InputSystem::InjectKey(KeyCode::W, false);
    // One frame with the key up, so that the walk is over before the position is read.
    frames(1);
    const glm::vec3 walked = xr.device()->motion().pose().position;
    // 60 frames of 1/60 s at 0.8 a second give 0.8. One frame is worth about 0.013, so the
    // tolerance allows for fewer than four frames of lag.
    EXPECT_NEAR(walked.z - start.z, 0.8f, 0.05f);  // a second at walking pace, facing +z
    InputSystem::InjectKey(KeyCode::E, true);
    frames(30);
    InputSystem::InjectKey(KeyCode::E, false);
    frames(1);
    // E lifts the phone. Half a second at the walking pace would give 0.4, and more than 0.3 is
    // asked for.
    EXPECT_GT(xr.device()->motion().pose().position.y, walked.y + 0.3f);
    const float yaw = xr.device()->motion().sample().yaw;
    frames(1, {100, 0});
    // 100 units to the right add 20 to the yaw, 0.2 for each unit.
    EXPECT_NEAR(xr.device()->motion().sample().yaw - yaw, 20.0f, 0.01f);
    // Without a window the keys do nothing.
    InputSystem::InjectKey(KeyCode::W, true);
    const glm::vec3 before = xr.device()->motion().pose().position;
    for (int i = 0; i < 10; ++i) {
        clock.Advance(1.0 / 60);
        engine.Frame();
        xr.AfterFrame(Time::timeAsDouble(), 1.0 / 60, false, {});
    }
    EXPECT_EQ(xr.device()->motion().pose().position, before);
    // W is still down, and the key state is shared by the whole process; without this the next
    // test would begin with the key held.
    InputSystem::Reset();
}

#include "host/Script.h"

TEST(HostXR, PhoneCommandsAreCheckedBeforeTheRun) {
    struct Case {
        const char* line;
        bool ok;
    };
    // Each line is only parsed, never run. Refused are too few values (move 1 2), words in place
    // of numbers (turn a b c), a word too many (clear now) and unknown states (lamp lamp dim). In
    // the lamp rows the first word is the command and the second the light's name.
    const Case cases[] = {
        {"move 0.5 1.4 -1 2", true},
        {"walk 1 1.4 1 3", true},
        {"turn -40 -30 2", true},
        {"look 0 0 1 1", true},
        {"shake 1.5", true},
        {"light 0.2", true},
        {"lamp lamp off", true},
        {"lamp sun on", true},
        {"force InsufficientLight", true},
        {"clear", true},
        {"drag 10 10 200 300 0.5", true},
        {"session reset", true},
        {"until tracking Tracking 20", true},
        {"expect tracking NotTracking", true},
        {"move 1 2", false},
        {"turn a b c", false},
        {"session maybe", false},
        {"until tracking Lost", false},
        {"clear now", false},
        {"arview", false},
        {"lamp lamp", false},
        {"lamp lamp dim", false},
    };
    for (const Case& c : cases) {
        auto lines = Script::Parse(c.line);
        EXPECT_EQ(lines.ok(), c.ok) << c.line << ": " << lines.error();
    }
}

TEST(HostXR, MotionsHoldTheScriptUntilTheyEnd) {
    std::vector<std::string> said;
    bool busy = true;
    ScriptHooks hooks;
    // Stands in for the phone: it notes the command's first word and reports success with an empty
    // Result. The test ends the motion by clearing busy, which deviceBusy reads by reference.
    hooks.device = [&](const std::vector<std::string>& w) -> Result<void> {
        said.push_back(w[0]);
        return {};
    };
    hooks.deviceBusy = [&] { return busy; };
    Script script;
    ASSERT_TRUE(script.LoadText("turn 10 0 1\nlight 0.5\n"));
    EXPECT_EQ(script.Step(0.0, {}, hooks), Script::State::Running);
    EXPECT_EQ(script.Step(0.5, {}, hooks), Script::State::Running);
    EXPECT_EQ(said, (std::vector<std::string>{"turn"}));  // started once, still turning
    busy = false;
    // One Step can pass several lines: with the turn over it sends light, which holds nothing up
    // here, and reaches the end of the script.
    EXPECT_EQ(script.Step(1.0, {}, hooks), Script::State::Finished);
    EXPECT_EQ(said, (std::vector<std::string>{"turn", "light"}));
}

// A lamp switched by name reaches the room's light, its shade's glow and the picture; a name the
// room does not have is refused with the reason.
TEST(HostXR, LampsSwitchByTheirNames) {
    ManualClock clock;
    Engine engine(clock);
    HostOptions options;
    options.headless = true;
    HostXR xr;
    ASSERT_EQ(xr.Start(options), "");
    const SimRoom& room = xr.device()->room();
    const glm::vec3 nearLamp(1.4f, 0.5f, 1.2f);
    // All three measurements use this point and an upward normal, so the lamp is the only thing
    // that changes between them.
    const float lit = SimLuminance(room.Irradiance(nearLamp, {0, 1, 0}));
    Result<void> done = xr.Command({"lamp", "lamp", "off"});
    ASSERT_TRUE(done) << done.error();
    EXPECT_LT(SimLuminance(room.Irradiance(nearLamp, {0, 1, 0})), lit - 0.05f);
    // rfind from position 0 can match only at the start, so this picks the surfaces whose names
    // begin with "lamp shade".
    for (const SimSurface& s : room.surfaces())
        if (s.name.rfind("lamp shade", 0) == 0) {
            EXPECT_EQ(s.look.emission, 0) << s.name;
        }
    done = xr.Command({"lamp", "lamp", "on"});
    ASSERT_TRUE(done) << done.error();
    // Switching on has to bring back the earlier strength itself, not merely some light.
    EXPECT_FLOAT_EQ(SimLuminance(room.Irradiance(nearLamp, {0, 1, 0})), lit);
    done = xr.Command({"lamp", "chandelier", "off"});
    EXPECT_FALSE(done);
    EXPECT_NE(done.error().find("no light named 'chandelier'"), std::string::npos) << done.error();
}
