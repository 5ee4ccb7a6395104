// The arrows toward a placed scene out of view: which side, the cone that narrows with
// distance (and at its boundaries), the 2 s delay, hiding at once when the scene is back in
// view, and a fresh start after being disabled; the zoom ring's start and rest.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "src/ar/ARArrowIndicator.h"
#include "src/ar/UserCircle.h"
#include "src/ui/AnimationEases.h"
#include "tests/support/EngineFixture.h"

namespace {

using Vexo::AR::ARArrowIndicator;

class Arrows : public EngineFixture {
protected:
    Arrows() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        camera = eye->AddComponent<Camera>();
        eye->transform()->SetPosition({0.3f, 1.4f, -0.5f});
        eye->transform()->SetEulerAngles({0, 25, 0});
        left = GameObject::Create("LeftArrow");
        right = GameObject::Create("RightArrow");
        left->SetActive(false);
        right->SetActive(false);
        indicator = GameObject::Create("Arrows")->AddComponent<ARArrowIndicator>();
        indicator->leftArrow = left;
        indicator->rightArrow = right;
        RunFrames(1);
    }
    // The scene `metres` away at eye height, `degrees` to the right of the view (negative: left).
    void PlaceScene(float degrees, float metres) {
        const Transform* t = camera->transform();
        const float a = glm::radians(degrees);
        const glm::vec3 f = glm::normalize(glm::vec3(t->forward().x, 0, t->forward().z));
        const glm::vec3 r = glm::normalize(glm::vec3(t->right().x, 0, t->right().z));
        indicator->targetTransform = t->position() + (f * std::cos(a) + r * std::sin(a)) * metres;
    }
    // "left", "right", "none" or "both".
    std::string Shown() const {
        const bool l = left->activeSelf(), r = right->activeSelf();
        return l && r ? "both" : l ? "left" : r ? "right" : "none";
    }

    Camera* camera = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    ARArrowIndicator* indicator = nullptr;
};

TEST_F(Arrows, PositiveAnglesAreTheScreensRightSide) {
    PlaceScene(10, 2);
    RunFrames(1);
    EXPECT_NEAR(indicator->angle, 10, 0.01);
    EXPECT_GT(camera->WorldToViewportPoint(indicator->targetTransform).x, 0.5f);
}

TEST_F(Arrows, TheArrowOnTheScenesSideShowsTwoSecondsAfterItLeftTheCone) {
    struct Case {
        const char* name;
        float degrees;
        std::string expected;
    };
    const Case cases[] = {{"left", -90, "left"},
                          {"right", 70, "right"},
                          {"behind, left", -179, "left"},
                          {"behind, right", 179, "right"},
                          {"inside the cone", 40, "none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        indicator->gameObject()->SetActive(false);
        indicator->gameObject()->SetActive(true);
        PlaceScene(c.degrees, 2);
        RunFor(1.9);
        EXPECT_EQ(Shown(), "none") << "before the delay";
        EXPECT_FLOAT_EQ(indicator->angleThreshold, 45);
        RunFor(0.2);
        EXPECT_EQ(Shown(), c.expected);
        RunFor(5);
        EXPECT_EQ(Shown(), c.expected) << "it stays while the scene is out of view";
    }
}

TEST_F(Arrows, StraightBehindShowsExactlyOneArrow) {
    PlaceScene(180, 2);
    RunFor(2.1);
    const std::string shown = Shown();
    EXPECT_TRUE(shown == "left" || shown == "right") << shown;
}

TEST_F(Arrows, TurningBackIntoTheConeHidesTheArrowAtOnce) {
    PlaceScene(-90, 2);
    RunFor(2.1);
    ASSERT_EQ(Shown(), "left");
    PlaceScene(-20, 2);
    RunFrames(1);
    EXPECT_EQ(Shown(), "none");
    EXPECT_TRUE(indicator->isArrowInactive);
}

TEST_F(Arrows, TheConeNarrowsWithDistanceAndHoldsAtItsBoundaries) {
    struct Case {
        float metres;
        float threshold;
    };
    const Case cases[] = {{0, 360},    {0.5f, 360}, {1.0f, 360}, {1.01f, 90}, {1.5f, 90},
                          {1.51f, 45}, {3.5f, 45},  {3.51f, 30}, {20, 30}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ARArrowIndicator::ThresholdFor(c.metres, 7), c.threshold) << c.metres;
    EXPECT_FLOAT_EQ(ARArrowIndicator::ThresholdFor(-1, 7), 7) << "no rule: unchanged";

    // The running component either side of the boundaries (a placed scene's distance is never
    // exact, so just inside them).
    struct Run {
        float metres, degrees;
        std::string expected;
    };
    const Run runs[] = {{0.99f, 179, "none"}, {1.2f, 80, "none"},   {1.2f, 100, "right"},
                        {3.49f, 40, "none"},  {3.51f, 40, "right"}, {3.6f, -29, "none"}};
    for (const Run& r : runs) {
        SCOPED_TRACE(std::to_string(r.metres) + " m, " + std::to_string(r.degrees) + " deg");
        indicator->gameObject()->SetActive(false);
        indicator->gameObject()->SetActive(true);
        PlaceScene(r.degrees, r.metres);
        RunFor(2.5);
        EXPECT_EQ(Shown(), r.expected);
    }
}

TEST_F(Arrows, DisablingHidesBothAndTheNextEnablingStartsAFreshDelay) {
    PlaceScene(90, 2);
    RunFor(2.1);
    ASSERT_EQ(Shown(), "right");
    indicator->SetEnabled(false);
    EXPECT_EQ(Shown(), "none");
    EXPECT_TRUE(indicator->isArrowInactive);
    EXPECT_TRUE(indicator->routineReady());
    indicator->SetEnabled(true);
    PlaceScene(90, 2);  // enabling takes the target from the scene manager; there is none here
    RunFor(1.9);
    EXPECT_EQ(Shown(), "none");
    RunFor(0.2);
    EXPECT_EQ(Shown(), "right");
}

// Ease6 is a late rush here, so a wrong curve shows half way through.
TEST_F(Arrows, TheRingZoomsFromFourTimesItsSizeToRestWithEase6) {
    auto* eases = GameObject::Create("AnimationEases")->AddComponent<Vexo::UI::AnimationEases>();
    eases->Ease6 = AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.1f, 0.2f, 0.2f}, {1, 1, 0, 0}});
    auto* ring = GameObject::Create("Ring")->AddComponent<Vexo::AR::UserCircle>();
    ring->Show();
    EXPECT_EQ(ring->transform()->localScale(), glm::vec3(4));
    RunFor(0.333);
    const float half = ring->transform()->localScale().x;
    EXPECT_NEAR(half, 4 - 3 * eases->Ease6.Evaluate(0.333f / 0.666f), 0.05f);
    RunFor(0.35);
    EXPECT_EQ(ring->transform()->localScale(), glm::vec3(1));
    ring->ZoomInInstant();
    EXPECT_EQ(ring->transform()->localScale(), glm::vec3(4));
}

}  // namespace
