// A scene's day or night look, chosen by the phone's clock at wake.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTypes.h"
#include "src/scenes/SceneLook.h"
#include "src/ui/LocalClock.h"
#include "tests/support/EngineFixture.h"

namespace {

// The start hour belongs to the night and the end hour to the day: with 19 and 5, hour 19 is night
// and hour 5 is day. The range passes midnight, so 0 and 4 are night too.
TEST(SceneLookTime, NightRunsFromItsStartHourUntilItsEndHour) {
    struct Case {
        int hour;
        SceneTime time;
    };
    for (Case c : {Case{19, SceneTime::Night}, Case{4, SceneTime::Night}, Case{0, SceneTime::Night},
                   Case{5, SceneTime::Day}, Case{18, SceneTime::Day}, Case{12, SceneTime::Day}})
        EXPECT_EQ(SceneLook::TimeAt(c.hour, 19, 5), c.time) << c.hour;
}

class SceneLookTest : public EngineFixture {
protected:
    SceneLookTest() {
        // GoogleTest builds a new fixture for each test, and the static keeps the registration to
        // one run per process.
        static bool once = [] {
            RegisterRenderTypes();
            RegisterSceneTypes();
            return true;
        }();
        (void)once;
    }
    // The clock is a global, so the fixed hour would otherwise carry over into later tests.
    ~SceneLookTest() override { Vexo::Util::LocalClock::now = nullptr; }

    static void SetHour(int hour) {
        Vexo::Util::LocalClock::now = [hour] {
            using namespace std::chrono;
            return local_days{year{2026} / 12 / 24} + hours{hour};
        };
    }
};

TEST_F(SceneLookTest, TheClockPicksOneLookAndTheSceneOwnsTheMainLight) {
    GameObject* stageSun = GameObject::Create("StageSun");
    stageSun->AddComponent<Light>();
    for (int hour : {10, 22}) {
        SCOPED_TRACE(hour);
        SetHour(hour);
        GameObject* root = GameObject::Create("Scene");
        GameObject* day = GameObject::Create("Day");
        GameObject* night = GameObject::Create("Night");
        day->transform()->SetParent(root->transform());
        night->transform()->SetParent(root->transform());
        day->AddComponent<Light>();
        night->AddComponent<Light>();
        // Keeping the root inactive until Day and Night are assigned matters, because the look is
        // chosen at wake.
        root->SetActive(false);
        auto* look = root->AddComponent<SceneLook>();
        look->Day = day;
        look->Night = night;
        root->SetActive(true);
        const bool isNight = hour >= 19;
        EXPECT_EQ(look->current, isNight ? SceneTime::Night : SceneTime::Day);
        EXPECT_EQ(day->activeSelf(), !isNight);
        EXPECT_EQ(night->activeSelf(), isNight);
        EXPECT_FALSE(stageSun->GetComponent<Light>()->enabled())
            << "the stage's own sun is off while the scene lives";
        // Immediate destruction gives the stage its light back before the next line, and the
        // second hour starts from the same state as the first.
        DestroyImmediate(root);
        EXPECT_TRUE(stageSun->GetComponent<Light>()->enabled()) << "and back on when it is gone";
    }
}

}  // namespace
