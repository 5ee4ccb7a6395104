/*
 * Exercises the scene components built on top of the AR services: the tracking-lost panel, the
 * session toggle, dragging and placing on a plane, spawning templates, the keyboard and mouse
 * controller, and a debug ray. Each fixture builds a small scene, then feeds it through the
 * scripted device, injected input or the permission status and runs frames, so that the components
 * react in their own updates. Input and permission status are static state, so the tests that
 * leave a key down or a status set clear it at the end.
 */
#include <vector>

#include "platform/engine/Device.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Input.h"
#include "src/app/UXManager.h"
#include "src/ar/ARHelpers.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/DragOnARPlane.h"
#include "src/ar/RayCast.h"
#include "src/ar/TrackingLostUI.h"
#include "src/main/AppHooks.h"
#include "tests/src/ar/ArFixture.h"

namespace {

using Vexo::SectionType;
using AppTracking = Vexo::AR::TrackingState;

// Ends its constructor with the app tracking: the services run first, then a 3 x 3 m floor and
// device tracking are added. The label is a child of the panel, and its text starts with a known
// value so that a test can tell whether it was replaced.
class TrackingLostTest : public ArFixture {
protected:
    TrackingLostTest() {
        ux = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
        toggle = Make<Vexo::AR::ARSessionToggle>(
            [&](Vexo::AR::ARSessionToggle* t) { t->arSession = session; });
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
    // Reads the panel object's own active flag, not whether its parents are active.
    bool PanelShown() const { return ui->trackingLostPanel->gameObject()->activeSelf(); }
    // The reason is set before the frame runs, so the loss and its cause are seen together.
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

// Covers both conditions: the section must be Placement or Experience, and tracking must be
// wanted. Failing either one keeps the panel hidden even though tracking is lost.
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
        // Tracking is restored first, so that every case goes through a real change from tracking
        // to lost; the assertion below confirms that starting point.
        device->tracking = true;
        RunFrames(1);
        ux->GoToSection(c.section);
        tracking->SetShouldBeTracking(c.wanted);
        ASSERT_EQ(tracking->GetTrackingState(), AppTracking::Tracking);
        LoseTracking(NotTrackingReason::ExcessiveMotion);
        EXPECT_EQ(PanelShown(), c.shown) << Vexo::ToString(c.section) << " wanted " << c.wanted;
        // Not wanting to track any more hides it.
        tracking->SetShouldBeTracking(false);
        // No frame runs after the switch, so the panel has to hide within the SetShouldBeTracking
        // call.
        EXPECT_FALSE(PanelShown());
    }
}

// A reason maps to a text key in one of three ways: its own key, the general key for None, or an
// empty key. The second half shows that Initializing leaves the old message standing but still
// opens the panel.
TEST_F(TrackingLostTest, MessagePerReasonAndInitializingKeepsThePrevious) {
    EXPECT_EQ(Vexo::AR::TrackingLostUI::MessageKey(NotTrackingReason::InsufficientLight),
              "tracking.lost.insufficientlight");
    EXPECT_EQ(Vexo::AR::TrackingLostUI::MessageKey(NotTrackingReason::None),
              "tracking.lostTracking");
    EXPECT_TRUE(Vexo::AR::TrackingLostUI::MessageKey(NotTrackingReason::Relocalizing).empty());
    ux->GoToSection(SectionType::Placement);
    tracking->SetShouldBeTracking(true);
    RunFrames(2);  // the text asked for by that change arrives
    // Set only after the pending text has arrived, which would otherwise overwrite this marker and
    // fail the test for the wrong reason.
    message->text = "previous";
    LoseTracking(NotTrackingReason::Initializing);
    RunFrames(2);
    EXPECT_EQ(message->text, "previous");
    EXPECT_TRUE(PanelShown());
}

// Follows the rescan button through its two stages. By 0.3 s the session is off and reset,
// tracking is no longer wanted and the panel is hidden, but the section is unchanged. By 1.4 s in
// all the section has moved to CameraPermission.
TEST_F(TrackingLostTest, RescanSwitchesTheSessionOffAndGoesBackToTheCameraPermission) {
    ux->GoToSection(SectionType::Placement);
    tracking->SetShouldBeTracking(true);
    LoseTracking(NotTrackingReason::InsufficientFeatures);
    ASSERT_TRUE(PanelShown());
    // Counted relative to this value, since setting up the scene may already have reset the
    // device.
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
    // The camera stands 1.4 m up and its centre ray meets the floor at the puck, so a touch at the
    // screen centre lands on it. The plane spans x from -1 to 1 and z from 0 to 2, which leaves
    // room to drag sideways.
    DragTest() {
        camera->transform()->SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
        device->AddPlane(Plane(1, {0, 0, 1}, {2, 2}));
        device->tracking = true;
        GameObject* go = GameObject::Create("Puck");
        go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        drawn = go->AddComponent<MeshRenderer>();
        // The collider is half the drawn cube: 0.15 m across against 0.3 m.
        go->AddComponent<BoxCollider>()->size = glm::vec3(0.5f);
        go->transform()->SetLocalScale(glm::vec3(0.3f));
        go->transform()->SetPosition(PuckStart());
        puck = go->AddComponent<Vexo::AR::DragOnARPlane>();
        puck->DidMove.Add([this] { ++moves; });
        RunFrames(2);
    }
    // Where a ray going 60 degrees down from 1.4 m reaches y = 0: 1.4 / 1.732, about 0.81 m ahead.
    glm::vec3 PuckStart() const { return {0, 0, 1.4f / std::tan(glm::radians(60.0f))}; }
    glm::vec2 Centre() const { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }
    // Runs one frame per phase, so that Began, Moved and Ended are each seen in a frame of their
    // own.
    void Touch(TouchPhase phase, glm::vec2 at) {
        InputSystem::InjectTouch(0, phase, at);
        RunFrames(1);
    }
    Vexo::AR::DragOnARPlane* puck = nullptr;
    MeshRenderer* drawn = nullptr;
    int moves = 0;
};

// One Moved gives exactly one DidMove, so the Began before it must not raise the event. The puck
// goes to the right with the finger and keeps the height of the plane.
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

// What decides is the collider: a touch on the drawn cube beside it does not take the puck.
TEST_F(DragTest, ATouchOnTheDrawnPuckOutsideItsColliderDoesNotDrag) {
    // 0.12 m from the middle lies between the collider's half width of 0.075 m and the drawn
    // cube's 0.15 m. The assertion below makes sure that the point really is inside the drawn
    // bounds, or the test would prove nothing.
    const glm::vec3 beside = PuckStart() + glm::vec3(0.12f, 0, 0);
    const Bounds cube = drawn->bounds();
    ASSERT_TRUE(glm::all(glm::lessThan(cube.min(), beside)) &&
                glm::all(glm::lessThan(beside, cube.max())));
    const glm::vec2 at(camera->WorldToScreenPoint(beside));
    Touch(TouchPhase::Began, at);
    EXPECT_FALSE(puck->isDragging);
    // The drag is decided at Began, so moving after a miss has no effect.
    Touch(TouchPhase::Moved, at + glm::vec2(60, 0));
    EXPECT_EQ(moves, 0);
    // Nearer the middle it does.
    Touch(TouchPhase::Ended, at);
    // 0.05 m is inside the 0.075 m half width. The Ended above closes the first touch, so this
    // counts as a fresh one with the same finger.
    Touch(TouchPhase::Began,
          glm::vec2(camera->WorldToScreenPoint(PuckStart() + glm::vec3(0.05f, 0, 0))));
    EXPECT_TRUE(puck->isDragging);
}

// The finger later passes right over the puck, yet that does not pick it up: only a touch that
// begins on the collider starts a drag.
TEST_F(DragTest, ATouchThatBeginsAwayNeverDrags) {
    Touch(TouchPhase::Began, Centre() + glm::vec2(200, -300));
    Touch(TouchPhase::Moved, Centre());
    Touch(TouchPhase::Moved, Centre() + glm::vec2(40, 0));
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(puck->transform()->position(), PuckStart());
}

// Here the drag has begun properly, so what holds the puck still is the lack of a plane under the
// finger. DidMove is not raised either.
TEST_F(DragTest, ADragOffEveryPlaneLeavesThePuck) {
    Touch(TouchPhase::Began, Centre());
    // Far above the horizon: the ray meets no plane's polygon.
    Touch(TouchPhase::Moved, {Centre().x, static_cast<float>(Screen::height()) - 2});
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(puck->transform()->position(), PuckStart());
}

TEST_F(DragTest, PlaceOnFloorSnapsOnceToThePlaneHeight) {
    GameObject* go = GameObject::Create("Prop");
    // Inactive while the component is added, so that `offset` is set before the first activation.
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

#include "platform/os/CameraPermission.h"
#include "src/sections/PermissionsManager.h"

namespace {

// The assembled app links the session toggle to the camera permission service.
class SessionPermissionTest : public ArFixture {};

// The session needs both the granted status and the wish for the camera, and losing either keeps
// it off. AttachAppHooks() has to come first, because it fills the static link through which the
// toggle subscribes.
TEST_F(SessionPermissionTest, TheSessionRunsWhileTheCameraIsGrantedAndWanted) {
    AttachAppHooks();
    ASSERT_TRUE(Vexo::AR::ARSessionToggle::permissionLink.subscribe);
    // The status is shared by the whole process, so it is cleared here and again at the end to
    // keep tests independent of their order.
    CameraPermission::Forget();
    CameraPermission::SetStatus(PermissionStatus::Granted);
    auto* permissions = Make<Vexo::OS::PermissionsManager>();
    auto* toggle = Make<Vexo::AR::ARSessionToggle>(
        [&](Vexo::AR::ARSessionToggle* t) { t->arSession = session; });
    RunFrames(1);  // the permission service announces the cached state: not wanted yet
    EXPECT_FALSE(session->enabled());
    permissions->SetShouldHaveCameraPermission(true);
    // Checked without running a frame: the wish for the camera reaches the session within the
    // call.
    EXPECT_TRUE(session->enabled());
    const int resets = device->resets;
    CameraPermission::SetStatus(PermissionStatus::Denied);
    RunFrames(1);
    EXPECT_FALSE(session->enabled());
    // Switching the session off also resets the device, so a later start does not resume the old
    // tracking state.
    EXPECT_GT(device->resets, resets);
    toggle->gameObject()->SetActive(false);  // unsubscribed: changes no longer reach it
    CameraPermission::SetStatus(PermissionStatus::Granted);
    permissions->SetShouldHaveCameraPermission(true);
    EXPECT_FALSE(session->enabled());
    CameraPermission::Forget();
}

}  // namespace

namespace {

class SpawningTest : public ArFixture {};

// Walks the template index around both ends, then spawns at the point where the screen centre
// meets the floor.
TEST_F(SpawningTest, TemplatesWrapBothWaysAndSpawnWhereTheCentreMeetsAPlane) {
    camera->transform()->SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
    device->AddPlane(Plane(1, {0, 0, 1}, {3, 3}));
    std::vector<Ref<GameObject>> templates;
    for (const char* name : {"Chair", "Lamp", "Rug"}) {
        GameObject* t = GameObject::Create(name);
        // Templates stay inactive, so they serve only as sources for the copies and are not part
        // of the scene themselves.
        t->SetActive(false);
        templates.emplace_back(t);
    }
    GameObject* labelObject = GameObject::Create("Label");
    Text* label = labelObject->AddComponent<Text>();
    auto* viewer =
        Make<Vexo::AR::AssetSpawningController>([&](Vexo::AR::AssetSpawningController* v) {
            v->templates = templates;
            v->raycastManager = raycaster;
            v->label = label;
        });
    RunFrames(2);
    EXPECT_EQ(label->text, "Chair");
    viewer->Previous();
    EXPECT_EQ(label->text, "Rug");  // back from the first shows the last
    // From index 2, two steps forward go to 0 and then to 1, which is "Lamp".
    viewer->Next();
    viewer->Next();
    EXPECT_EQ(label->text, "Lamp");
    viewer->Spawn();
    viewer->Spawn();  // the earlier one goes
    // No frame runs after the second Spawn(), so the first copy must have left the container
    // within that call.
    ASSERT_EQ(viewer->container->childCount(), 1);
    const glm::vec3 at = viewer->container->GetChild(0)->position();
    EXPECT_NEAR(at.y, 0, 1e-4f);
    EXPECT_NEAR(at.z, 1.4f / std::tan(glm::radians(60.0f)), 0.02f);
}

}  // namespace

namespace {

class CharacterControllerTest : public ArFixture {};

// The body takes the movement and one look axis, the head as its child the other, so the body
// turns the head along with it.
TEST_F(CharacterControllerTest, KeysMoveAndShiftWithTheMouseLooks) {
    GameObject* body = GameObject::Create("Body");
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(body->transform());
    auto* control = Make<Vexo::AR::ARCharacterController>([&](Vexo::AR::ARCharacterController* c) {
        c->movementObject = body->transform();
        c->lookAtXObject = body->transform();
        c->lookAtYObject = head->transform();
    });
    RunFrames(1);
    InputSystem::InjectKey(KeyCode::W, true);
    // One second of W moves the body about 3 m along z; the tolerance of 0.1 leaves room for a
    // frame or two more or less.
    RunFor(1);
    InputSystem::InjectKey(KeyCode::W, false);
    RunFrames(1);
    EXPECT_NEAR(body->transform()->localPosition().z, 3.0f, 0.1f);
    // The mouse alone does not turn the view while PressToLook is on.
    InputSystem::InjectMouseMove({100, 100});
    RunFrames(1);
    InputSystem::InjectMouseMove({110, 100});
    RunFrames(1);
    EXPECT_EQ(control->mouseLook, glm::vec2(0));
    InputSystem::InjectKey(KeyCode::LeftShift, true);
    // The key gets a frame of its own before the mouse moves, so the 20 pixels count as moved
    // while it is held.
    RunFrames(1);
    InputSystem::InjectMouseMove({130, 100});
    RunFrames(1);
    EXPECT_GT(control->mouseLook.x, 0);
    EXPECT_NE(body->transform()->localRotation(), glm::quat(1, 0, 0, 0));
    // Shift is still down, and input is static, so it would carry over into the next test.
    InputSystem::Reset();
}

}  // namespace

namespace {

// The probe looks along +z past a box on the default layer towards one that may be on the
// probe layer.
using RayCastProbe = EngineFixture;

// The near box stands in the way in both cases but is not on the probe layer, so the ray must pass
// through it. A default box is 1 m deep, so the far one at z = 5 has its front face at 4.5.
TEST_F(RayCastProbe, HitsOnlyTheProbeLayerAndDrawsWhatItFound) {
    struct Case {
        int farLayer;
        bool hit;
        float length;
        glm::vec4 color;
        const char* line;
    };
    const Case cases[] = {{13, true, 4.5f, Vexo::AR::RayCast::kHitColor, "Did Hit"},
                          {0, false, 1000, Vexo::AR::RayCast::kMissColor, "Did not Hit"}};
    for (const Case& c : cases) {
        // The log is checked by content, so the line from the previous case has to go first.
        log.Clear();
        GameObject* near = GameObject::Create("Near");
        near->AddComponent<BoxCollider>();
        near->transform()->SetPosition({0, 0, 2});
        GameObject* far = GameObject::Create("Far");
        far->AddComponent<BoxCollider>();
        far->transform()->SetPosition({0, 0, 5});
        far->SetLayer(c.farLayer);
        auto* probe = GameObject::Create("Probe")->AddComponent<Vexo::AR::RayCast>();
        RunFrames(3);
        ASSERT_NE(probe->debugRay(), nullptr);
        EXPECT_EQ(probe->didHit, c.hit) << c.line;
        // "Did not Hit" does not contain "Did Hit", so the count tells the two messages apart.
        EXPECT_EQ(log.Count("Did Hit") > 0, c.hit) << c.line;
        EXPECT_TRUE(log.Contains(c.line));
        if (c.hit) {
            EXPECT_EQ(probe->hit.collider.get(), far->GetComponent<BoxCollider>());
        }
        const Transform* ray = probe->debugRay()->transform();
        // The drawn ray is a unit-long object stretched to the length and centred halfway, so it
        // reaches from the probe to the hit: 4.5 long with its middle at 2.25, or 1000 with its
        // middle at 500 on a miss.
        EXPECT_NEAR(ray->localScale().z, c.length, 1e-3f) << c.line;
        EXPECT_NEAR(ray->position().z, c.length / 2, 1e-3f) << c.line;
        EXPECT_EQ(probe->debugRay()->sharedMaterial()->color(), c.color) << c.line;
        // The drawn ray goes with its probe.
        Ref<GameObject> drawn(probe->debugRay()->gameObject());
        // The boxes go as well, or they would stand in the path of the next case's ray.
        for (GameObject* go : {near, far, probe->gameObject()}) Destroy(go);
        RunFrames(1);
        // The Ref turns empty once its object is destroyed, which takes the frame above.
        EXPECT_FALSE(drawn);
    }
}

}  // namespace
