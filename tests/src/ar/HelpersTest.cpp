#include <vector>

#include "platform/engine/Device.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Input.h"
#include "src/app/UXManager.h"
#include "src/ar/ARHelpers.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/DragOnARPlane.h"
#include "src/ar/TrackingLostUI.h"
#include "tests/src/ar/ArFixture.h"

namespace {

using Vexo::SectionType;
using AppTracking = Vexo::AR::TrackingState;

class TrackingLostTest : public ArFixture {
protected:
    TrackingLostTest() {
        ux = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
        toggle = Make<Vexo::AR::ARSessionToggle>([&](Vexo::AR::ARSessionToggle* t) { t->arSession = session; });
        GameObject* panel = GameObject::Create("Panel");
        GameObject* label = GameObject::Create("Label");
        label->transform()->SetParent(panel->transform());
        message = label->AddComponent<Text>();
        message->text = "previous";
        ui = Make<Vexo::AR::TrackingLostUI>([&](Vexo::AR::TrackingLostUI* u) {
            u->trackingLostPanel = panel->AddComponent<Vexo::UI::UIPanel>();
            u->trackingLost = message;
            u->button = GameObject::Create("Rescan")->AddComponent<Button>();
        });
        RunFrames(2);
        // Coverage is evaluated from the tracking manager's first frame on.
        device->AddPlane(Plane(1, {0, 0, 0}, {3, 3}));
        device->tracking = true;
        RunFrames(2);
    }
    bool PanelShown() const { return ui->trackingLostPanel->gameObject()->activeSelf(); }
    void LoseTracking(NotTrackingReason reason) {
        device->tracking = false;
        device->reason = reason;
        RunFrames(1);
    }

    Vexo::UXManager* ux = nullptr;
    Vexo::AR::ARSessionToggle* toggle = nullptr;
    Text* message = nullptr;
    Vexo::AR::TrackingLostUI* ui = nullptr;
};

TEST_F(TrackingLostTest, ShowsOnlyDuringPlacementOrExperienceWhileWanted) {
    struct Case {
        SectionType section;
        bool wanted;
        bool shown;
    };
    const Case cases[] = {{SectionType::Menu, true, false},
                          {SectionType::Placement, false, false},
                          {SectionType::Placement, true, true},
                          {SectionType::Experience, true, true}};
    for (const Case& c : cases) {
        device->tracking = true;
        RunFrames(1);
        ux->GoToSection(c.section);
        tracking->SetShouldBeTracking(c.wanted);
        ASSERT_EQ(tracking->GetTrackingState(), AppTracking::Tracking);
        LoseTracking(NotTrackingReason::ExcessiveMotion);
        EXPECT_EQ(PanelShown(), c.shown) << Vexo::ToString(c.section) << " wanted " << c.wanted;
        // Not wanting to track any more hides it.
        tracking->SetShouldBeTracking(false);
        EXPECT_FALSE(PanelShown());
    }
}

TEST_F(TrackingLostTest, MessagePerReasonAndInitializingKeepsThePrevious) {
    EXPECT_EQ(Vexo::AR::TrackingLostUI::MessageKey(NotTrackingReason::InsufficientLight), "tracking.lost.insufficientlight");
    EXPECT_EQ(Vexo::AR::TrackingLostUI::MessageKey(NotTrackingReason::None), "tracking.lostTracking");
    EXPECT_TRUE(Vexo::AR::TrackingLostUI::MessageKey(NotTrackingReason::Relocalizing).empty());
    ux->GoToSection(SectionType::Placement);
    tracking->SetShouldBeTracking(true);
    RunFrames(2);  // the text asked for by that change arrives
    message->text = "previous";
    LoseTracking(NotTrackingReason::Initializing);
    RunFrames(2);
    EXPECT_EQ(message->text, "previous");
    EXPECT_TRUE(PanelShown());
}

TEST_F(TrackingLostTest, RescanSwitchesTheSessionOffAndGoesBackToTheCameraPermission) {
    ux->GoToSection(SectionType::Placement);
    tracking->SetShouldBeTracking(true);
    LoseTracking(NotTrackingReason::InsufficientFeatures);
    ASSERT_TRUE(PanelShown());
    const int resets = device->resets;
    ui->button->onClick.Invoke();
    RunFor(0.3);
    EXPECT_FALSE(session->enabled());
    EXPECT_EQ(device->resets, resets + 1);
    EXPECT_FALSE(tracking->ShouldBeTracking());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(ux->CurrentSection(), SectionType::Placement);
    RunFor(1.1);
    EXPECT_EQ(ux->CurrentSection(), SectionType::CameraPermission);
}

// The puck sits on a floor plane in front of a camera looking 60 degrees down.
class DragTest : public ArFixture {
protected:
    DragTest() {
        camera->transform()->SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
        device->AddPlane(Plane(1, {0, 0, 1}, {2, 2}));
        device->tracking = true;
        GameObject* go = GameObject::Create("Puck");
        go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        go->AddComponent<MeshRenderer>();
        go->transform()->SetLocalScale(glm::vec3(0.3f));
        go->transform()->SetPosition(PuckStart());
        puck = go->AddComponent<Vexo::AR::DragOnARPlane>();
        puck->DidMove.Add([this] { ++moves; });
        RunFrames(2);
    }
    glm::vec3 PuckStart() const { return {0, 0, 1.4f / std::tan(glm::radians(60.0f))}; }
    glm::vec2 Centre() const { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }
    void Touch(TouchPhase phase, glm::vec2 at) {
        InputSystem::InjectTouch(0, phase, at);
        RunFrames(1);
    }
    Vexo::AR::DragOnARPlane* puck = nullptr;
    int moves = 0;
};

TEST_F(DragTest, ATouchOnThePuckDragsItOverThePlane) {
    Touch(TouchPhase::Began, Centre());
    EXPECT_TRUE(puck->isDragging);
    Touch(TouchPhase::Moved, Centre() + glm::vec2(60, 0));
    EXPECT_EQ(moves, 1);
    EXPECT_GT(puck->transform()->position().x, 0.05f);
    EXPECT_NEAR(puck->transform()->position().y, 0, 1e-4f);
    Touch(TouchPhase::Ended, Centre() + glm::vec2(60, 0));
    EXPECT_FALSE(puck->isDragging);
}

TEST_F(DragTest, ATouchThatBeginsAwayNeverDrags) {
    Touch(TouchPhase::Began, Centre() + glm::vec2(200, -300));
    Touch(TouchPhase::Moved, Centre());
    Touch(TouchPhase::Moved, Centre() + glm::vec2(40, 0));
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(puck->transform()->position(), PuckStart());
}

TEST_F(DragTest, ADragOffEveryPlaneLeavesThePuck) {
    Touch(TouchPhase::Began, Centre());
    // Far above the horizon: the ray meets no plane's polygon.
    Touch(TouchPhase::Moved, {Centre().x, static_cast<float>(Screen::height()) - 2});
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(puck->transform()->position(), PuckStart());
}

TEST_F(DragTest, PlaceOnFloorSnapsOnceToThePlaneHeight) {
    GameObject* go = GameObject::Create("Prop");
    go->SetActive(false);
    go->transform()->SetPosition({0.2f, 0.9f, 0.5f});
    auto* place = go->AddComponent<Vexo::AR::PlaceOnFloor>();
    place->offset = {0.1f, 0.05f, 0.1f};
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    const glm::vec3 p = go->transform()->position();
    EXPECT_NEAR(p.x, 0.4f, 1e-5f);
    EXPECT_NEAR(p.y, 0.05f, 1e-5f);
    EXPECT_NEAR(p.z, 0.7f, 1e-5f);
}

}  // namespace
