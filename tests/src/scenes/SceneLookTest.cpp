// A scene's day or night look, chosen by the phone's clock at wake.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTypes.h"
#include "src/scenes/SceneLook.h"
#include "src/ui/LocalClock.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PinnedClock.h"

namespace {

// Builds a small scene with a day and a night object, each with its own light, and checks that the
// pinned hour leaves exactly one of them active while a light outside the scene is switched off
// and later restored. The fixture registers the types once per process and clears the clock
// override on teardown, so a pinned hour does not reach later tests.
class SceneLookTest : public EngineFixture {
protected:
    SceneLookTest() {
        static bool once = [] {
            RegisterRenderTypes();
            RegisterSceneTypes();
            return true;
        }();
        (void)once;
    }
    ~SceneLookTest() override { Vexo::Util::LocalClock::now = nullptr; }

    static void SetHour(int hour) { PinnedClock::Set(hour); }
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
        // SceneLook is added while the root is inactive, so Day and Night are already assigned
        // when the activation below wakes it and the hour is read.
        root->SetActive(false);
        auto* look = root->AddComponent<SceneLook>();
        look->Day = day;
        look->Night = night;
        root->SetActive(true);
        // Hour 10 expects Day and hour 22 expects Night.
        const bool isNight = hour >= 19;
        EXPECT_EQ(look->current,
                  isNight ? Vexo::Kestrani::TimeType::Night : Vexo::Kestrani::TimeType::Day);
        EXPECT_EQ(day->activeSelf(), !isNight);
        EXPECT_EQ(night->activeSelf(), isNight);
        EXPECT_FALSE(stageSun->GetComponent<Light>()->enabled())
            << "the stage's own sun is off while the scene lives";
        DestroyImmediate(root);
        EXPECT_TRUE(stageSun->GetComponent<Light>()->enabled()) << "and back on when it is gone";
    }
}

}  // namespace
