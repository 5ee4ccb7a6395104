// The simulated phone walked through the content rooms, with the real AR services on top.
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/xr/ARCameraManager.h"
#include "platform/xr/sim/SimCameraImage.h"
#include "platform/xr/sim/SimDevice.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/src/ar/ArFixture.h"

namespace {

using AppTracking = Vexo::AR::TrackingState;

// Runs the app's plane and tracking managers on a simulated phone. Open() builds the whole scene,
// and until it is called the pointers below are null. A test then gives movements to
// sim->motion(), runs frames, and reads either the managers or the two records, states and
// planeLog, which the event handlers fill.
class SimulatorTest : public EngineFixture {
protected:
    // Returns void because ASSERT_TRUE needs that. Images are rendered only on request, since only
    // the tests that look at the camera image need them.
    void Open(const std::string& room, bool render = false) {
        sim = std::make_shared<SimDevice>();
        std::string error;
        ASSERT_TRUE(sim->LoadRoom(std::string(KESTRANI_CONTENT_DIR) + "/rooms", room, error))
            << error;
        sim->SetRenderImages(render);
        // The provider and the permission answer are set before the session component exists, so
        // the first frame already finds both.
        XRRuntime::SetProvider(sim);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Clears a single bit of the mask: the main camera draws every layer except the one
        // SimCameraImage uses.
        cam->AddComponent<Camera>()->cullingMask = ~(1 << SimCameraImage::kLayer);
        cam->AddComponent<ARCameraManager>();
        cam->AddComponent<ARPoseDriver>();
        GameObject::Create("AR Session")->AddComponent<ARSession>();
        GameObject* origin = GameObject::Create("AR Session Origin");
        planes = origin->AddComponent<ARPlaneManager>();
        raycaster = origin->AddComponent<ARRaycastManager>();
        // Writes one line per event, such as "t=12 +3 ~1:1500x500 -2": frame 12, plane 3 added,
        // plane 1 now 1.5 x 0.5 m, plane 2 removed. Sizes are cut to whole millimetres. The frame
        // number makes the same event in another frame count as a difference when two runs are
        // compared.
        planes->planesChanged.Add([this](ARPlanesChangedEventArgs a) {
            std::ostringstream line;
            line << "t=" << Time::frameCount();
            for (ARPlane* p : a.added) line << " +" << p->trackableId().subId1;
            for (ARPlane* p : a.updated)
                line << " ~" << p->trackableId().subId1 << ":"
                     << static_cast<int>(p->size().x * 1000) << "x"
                     << static_cast<int>(p->size().y * 1000);
            for (ARPlane* p : a.removed) line << " -" << p->trackableId().subId1;
            planeLog.push_back(line.str());
        });
        planeManager = Make<Vexo::AR::PlaneManager>(
            [&](Vexo::AR::PlaneManager* p) { p->planeManager = planes; });
        tracking = Make<Vexo::AR::TrackingManager>();
        tracking->TrackingUpdated.Add([this](AppTracking s) { states.push_back(s); });
        // One frame runs here so that the new components have started before a test gives its
        // first movement.
        RunFrames(1);
    }
    // A slow pan across the floor in front of the start point.
    void SlowPan() {
        // The turns are given at once and play out one after another over the next 12 s of frames.
        // The headings -35, +70 and -35 and the pitches -10 and +10 both add up to 0, so the phone
        // ends up facing the way it started.
        SimMotion& m = sim->motion();
        m.TurnBy(-35, -10, 3);
        m.TurnBy(70, 0, 6);
        m.TurnBy(-35, 10, 3);
    }
    bool RunUntilState(AppTracking s, double seconds) {
        // The limit is in frames, at 60 to the second: 12 s become 720. The result is false if the
        // state was not reached by then.
        return RunUntil([&] { return tracking->GetTrackingState() == s; },
                        static_cast<int>(seconds * 60));
    }

    std::shared_ptr<SimDevice> sim;
    // These pointers belong to the current engine's scene. A test that replaces the engine has to
    // call Open() again before using them, as the ones below do.
    ARPlaneManager* planes = nullptr;
    ARRaycastManager* raycaster = nullptr;
    Vexo::AR::PlaneManager* planeManager = nullptr;
    Vexo::AR::TrackingManager* tracking = nullptr;
    // The states in the order they were reported, so a test can check the path and not only the
    // end.
    std::vector<AppTracking> states;
    std::vector<std::string> planeLog;
};

// The living room's walls stand at x = +-2.2 and z = +-2.5: walking into one stops the phone
// short of it, and a walk along a slant slides along the wall.
TEST_F(SimulatorTest, WallsStopThePhone) {
    Open("living");
    SimMotion& m = sim->motion();
    struct Walk {
        const char* name;
        glm::vec3 to;
        glm::vec3 ends;
    };
    // The phone is held 0.15 m off the walls: 2.2 - 0.15 = 2.05 in x and 2.5 - 0.15 = 2.35 in z.
    // Each walk starts where the one before ended. The second therefore begins at the far wall,
    // where z stays at 2.35 while x still goes from 0.2 to 1.
    for (const Walk w : {Walk{"into the far wall", {0.2f, 1.4f, 6}, {0.2f, 1.4f, 2.35f}},
                         Walk{"along the far wall", {1, 1.4f, 9}, {1, 1.4f, 2.35f}},
                         Walk{"into a corner", {9, 1.4f, -9}, {2.05f, 1.4f, -2.35f}},
                         Walk{"back in the room", {0, 1.4f, 0}, {0, 1.4f, 0}}}) {
        SCOPED_TRACE(w.name);
        // The walk takes 2 s and 2.5 s are run, so it is over when the position is read.
        m.WalkTo(w.to, 2);
        RunFor(2.5);
        // Stopped within a step of the wall's margin, never past it.
        const glm::vec3 at = sim->motion().sample().position;
        EXPECT_NEAR(at.x, w.ends.x, 0.1f);
        EXPECT_NEAR(at.z, w.ends.z, 0.1f);
        EXPECT_LE(std::abs(at.x), 2.05f + 1e-3f);
        EXPECT_LE(std::abs(at.z), 2.35f + 1e-3f);
    }
    // Driven by keys as by a script.
    for (int i = 0; i < 120; ++i) m.Drive({0, 0, 3}, 0, 0, 1.0 / 60);
    // The 120 steps of 1/60 s make 2 s of driving with no engine frame in between, so the wall has
    // to hold within Drive() itself.
    EXPECT_LE(m.sample().position.z, 2.35f + 1e-3f);
}

TEST_F(SimulatorTest, ASlowPanInTheLivingRoomReachesTracking) {
    Open("living");
    SlowPan();
    // The limit equals the length of the pan, so tracking has to be reached while the phone is
    // still turning.
    ASSERT_TRUE(RunUntilState(AppTracking::Tracking, 12))
        << "progress " << tracking->TrackingProgress();
    EXPECT_FLOAT_EQ(tracking->TrackingProgress(), 1.0f);
    // The list is compared as a whole: the space warning comes first, then tracking, with no
    // repeat and no fall back between them.
    EXPECT_EQ(states, (std::vector<AppTracking>{AppTracking::TrackingInInsufficientSpace,
                                                AppTracking::Tracking}));
    // Like a phone: not at once.
    EXPECT_GT(Time::time(), 1.5f);
    // The floor is found where the room's floor is, under the phone.
    ARPlane* floor = planeManager->LargestGroundPlane();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->alignment(), PlaneAlignment::HorizontalUp);
    EXPECT_NEAR(floor->center().y, 0, 1e-4f);
    std::vector<ARRaycastHit> hits;
    const glm::vec3 eye = sim->devicePose().position;
    // Aimed from the phone at the centre of the floor plane, the ray must hit that same plane, at
    // the height of the room's floor.
    ASSERT_TRUE(raycaster->Raycast(Ray{eye, glm::normalize(floor->center() - eye)}, hits,
                                   TrackableType::PlaneWithinPolygon));
    EXPECT_NEAR(hits.front().pose.position.y, 0, 1e-4f);
    EXPECT_EQ(hits.front().trackableId, floor->trackableId());
}

// A phone held still over the living room's floor maps none of it, however long it waits;
// sweeping the same view then finds the floor.
TEST_F(SimulatorTest, AStillPhoneMapsNothingUntilItSweepsTheFloor) {
    Open("living");
    RunFor(20);
    // Checked in the finder itself, as the tracking state alone would not tell whether some floor
    // had been mapped.
    EXPECT_EQ(sim->planeFinder().mappedCellCount(), 0);
    EXPECT_NE(tracking->GetTrackingState(), AppTracking::Tracking);
    SlowPan();
    EXPECT_TRUE(RunUntilState(AppTracking::Tracking, 12));
}

// Sweeps nearly the whole room before judging it. The turns last 12 + 4 + 8 = 24 s, and at least
// 20 s of them are run.
TEST_F(SimulatorTest, TheSmallRoomNeverHasEnoughFloor) {
    Open("small");
    SlowPan();
    sim->motion().TurnBy(90, 0, 4);
    sim->motion().TurnBy(-180, -10, 8);
    ASSERT_TRUE(RunUntilState(AppTracking::TrackingInInsufficientSpace, 5));
    RunFor(20);
    EXPECT_EQ(tracking->GetTrackingState(), AppTracking::TrackingInInsufficientSpace);
    // The bounds show that floor was found but not enough of it: a progress near 0 would mean that
    // mapping had not worked.
    EXPECT_GT(tracking->TrackingProgress(), 0.2f);
    EXPECT_LT(tracking->TrackingProgress(), 1.0f);
}

TEST_F(SimulatorTest, TheDimRoomReportsInsufficientLight) {
    Open("dim");
    SlowPan();
    RunFor(4);
    // The platform's reason and the app's state are checked separately, since the app reports only
    // that it is not tracking.
    EXPECT_EQ(ARSession::notTrackingReason(), NotTrackingReason::InsufficientLight);
    EXPECT_EQ(tracking->GetTrackingState(), AppTracking::NotTracking);
    // Switching the light on lets it track.
    sim->SetLightLevel(12);
    // 4 s of the 12 s pan have passed and at most 4 more are run here, so the phone is still
    // moving when the light lets it track.
    EXPECT_TRUE(RunUntilState(AppTracking::TrackingInInsufficientSpace, 4));
}

TEST_F(SimulatorTest, ShakingLosesTrackingAndItComesBack) {
    Open("living");
    ASSERT_TRUE(
        RunUntil([&] { return ARSession::state() == ARSessionState::SessionTracking; }, 300));
    sim->motion().Shake(1.5);
    bool sawMotion = false;
    // The condition also does the recording. Shaking may show as the reason for only some frames,
    // so it is noted on each one until the movement has ended.
    RunUntil([&] {
        sawMotion =
            sawMotion || ARSession::notTrackingReason() == NotTrackingReason::ExcessiveMotion;
        return !sim->motion().busy();
    });
    EXPECT_TRUE(sawMotion);
    // Recovery has 120 frames, or 2 s.
    EXPECT_TRUE(
        RunUntil([&] { return ARSession::state() == ARSessionState::SessionTracking; }, 120));
}

TEST_F(SimulatorTest, TheCeilingAndAFeaturelessFloorGiveNoPlanes) {
    Open("living");
    // TurnTo sets an absolute direction, unlike TurnBy. A positive pitch looks up, so 75 degrees
    // faces the ceiling.
    sim->motion().TurnTo(0, 75, 0.5);
    RunFor(6);
    for (ARPlane* p : planes->trackables())
        EXPECT_NE(p->alignment(), PlaneAlignment::HorizontalDown);
    EXPECT_EQ(ARSession::notTrackingReason(), NotTrackingReason::InsufficientFeatures);
}

TEST_F(SimulatorTest, ForcedReasonsAndResets) {
    Open("living");
    SlowPan();
    ASSERT_TRUE(RunUntilState(AppTracking::TrackingInInsufficientSpace, 6));
    // The forced reason has to override a session that is already tracking, so that state is
    // reached first.
    sim->ForceNotTrackingReason(NotTrackingReason::Relocalizing);
    RunFrames(2);
    EXPECT_EQ(ARSession::notTrackingReason(), NotTrackingReason::Relocalizing);
    EXPECT_EQ(tracking->GetTrackingState(), AppTracking::NotTracking);
    sim->ClearForcedReason();
    EXPECT_TRUE(RunUntilState(AppTracking::TrackingInInsufficientSpace, 2));
    // Waits for at least one plane, because a reset of an empty list would prove nothing.
    ASSERT_TRUE(RunUntil([&] { return planes->trackablesCount() > 0; }, 600));
    XRRuntime::ResetSession();
    RunFrames(1);
    EXPECT_EQ(planes->trackablesCount(), 0);
    // The reset has to reach the app's manager as well as the platform's, in the same frame.
    EXPECT_TRUE(planeManager->HorizontalPlanes().empty());
}

TEST(SimulatorRoom, FeaturelessFloorNeverMaps) {
    // The same walk over a floor with detail finds it, so finding nothing here is the floor's.
    auto floorPlanes = [](const std::string& room, float* freeFloor) {
        // Declared before the engine that uses it, so the clock is destroyed after it.
        ManualClock clock;
        Engine engine(clock);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        SimDevice sim;
        std::string error;
        EXPECT_TRUE(sim.LoadRoom(std::string(KESTRANI_CONTENT_DIR) + "/rooms", room, error))
            << error;
        *freeFloor = sim.room().FreeFloorArea();
        // No ARSession exists here to start the device, so the test switches it on and steps it by
        // hand.
        sim.SetRunning(true);
        sim.motion().TurnBy(40, 0, 4);
        // 360 steps make 6 s, enough for the 4 s turn and 2 s of rest. Counting from 1 makes the
        // time given to Simulate() equal the clock after its advance.
        for (int i = 1; i <= 360; ++i) {
            clock.Advance(1.0 / 60);
            sim.Simulate(i / 60.0, 1.0 / 60);
        }
        int found = 0;
        // Counts only upward-facing planes, so a wall or table underside cannot pass for floor.
        for (const XRPlaneData& p : sim.planes())
            found += p.alignment == PlaneAlignment::HorizontalUp ? 1 : 0;
        return found;
    };
    float freeFloor = 0;
    EXPECT_EQ(floorPlanes("featureless", &freeFloor), 0);
    EXPECT_LT(freeFloor, 25.0f);
    EXPECT_GT(floorPlanes("living", &freeFloor), 0);
}

TEST(SimulatorRoom, RoomFilesMatchTheirPromises) {
    struct Case {
        const char* room;
        float minFree, maxFree;
    };
    // The tracking tests rest on these areas: the living room must offer enough free floor to
    // track, the small room too little. A change to a room file that leaves the range fails here
    // first.
    for (Case c : {Case{"living", 12, 25}, Case{"small", 0.5f, 2.0f}}) {
        SimRoom room;
        std::string error;
        ASSERT_TRUE(
            room.Load(std::string(KESTRANI_CONTENT_DIR) + "/rooms/" + c.room + ".json", error))
            << error;
        EXPECT_GT(room.FreeFloorArea(), c.minFree) << c.room;
        EXPECT_LT(room.FreeFloorArea(), c.maxFree) << c.room;
    }
    SimRoom bad;
    std::string error;
    EXPECT_FALSE(bad.Load("/nonexistent/room.json", error));
    // A failed load returns false and puts the cause into error.
    EXPECT_NE(error.find("cannot read the room file"), std::string::npos);
}

// Two runs of one path: the same plane events and the same camera images.
class SimulatorRepeatTest : public SimulatorTest {
protected:
    // What one pass produced: the plane event lines and the image hashes, in the order they were
    // taken.
    struct Run {
        std::vector<std::string> planes;
        std::vector<uint64_t> images;
    };
};

TEST_F(SimulatorRepeatTest, OnePathTwiceGivesTheSameEventsAndImages) {
    SceneRenderer* renderer = SharedSceneRenderer(256);
    Run runs[2];
    for (Run& run : runs) {
        // The old engine is destroyed before the next is created, and the clock goes back to 0.
        // Both passes then start alike, which the comparison needs because the event lines contain
        // frame numbers.
        engine.reset();
        clock.Set(0);
        engine = std::make_unique<Engine>(clock);
        planeLog.clear();
        Open("living", renderer != nullptr);
        sim->SetCurrentConfiguration(sim->configurations().front());  // 640x480 keeps it quick
        SlowPan();
        // Six samples 0.4 s apart cover 2.4 s, all within the first 3 s turn of the pan, so the
        // phone is moving at each of them.
        for (int i = 0; i < 6; ++i) {
            RunFor(0.4);
            run.images.push_back(sim->CameraImageHash());
        }
        run.planes = planeLog;
    }
    EXPECT_FALSE(runs[0].planes.empty());
    EXPECT_EQ(runs[0].planes, runs[1].planes);
    // With no renderer both lists hold hashes of a device that drew nothing, so this comparison
    // says something only when graphics are present.
    EXPECT_EQ(runs[0].images, runs[1].images);
    // Without graphics the pictures went unchecked: say so rather than pass.
    if (!renderer) GTEST_SKIP() << "no graphics here: " << SharedGraphicsError();
    // Equal hashes alone could also come from images that were never drawn, hence the check for a
    // non-zero one.
    EXPECT_NE(runs[0].images.front(), 0u);
    EXPECT_NE(runs[0].images[2], runs[0].images[3]);  // the view moved
}

}  // namespace

namespace {

TEST_F(SimulatorTest, TheLightEstimateFollowsTheRoom) {
    // Builds a new engine for each room and returns the last average brightness seen. The value
    // stays -1 until a frame brings one.
    auto brightness = [&](const std::string& room) {
        engine.reset();
        clock.Set(0);
        engine = std::make_unique<Engine>(clock);
        Open(room);
        float seen = -1;
        std::optional<SphericalHarmonicsL2> sh;
        // Open() keeps no pointer to the camera manager, so it is looked up. The handler refers to
        // locals of this call, so no frame may run after the return until the engine is replaced,
        // which the next call does first.
        FindObjectOfType<ARCameraManager>()->frameReceived.Add([&](ARCameraFrameEventArgs a) {
            seen = a.lightEstimation.averageBrightness.value_or(-1);
            sh = a.lightEstimation.ambientSphericalHarmonics;
            EXPECT_TRUE(a.displayMatrix.has_value());
            EXPECT_TRUE(a.projectionMatrix.has_value());
        });
        RunFor(1);
        // The harmonics are set only by a frame event, so this also proves that at least one frame
        // arrived.
        EXPECT_TRUE(sh.has_value());
        return seen;
    };
    const float living = brightness("living");
    const float dim = brightness("dim");
    EXPECT_GT(living, 0.1f);
    EXPECT_LT(dim, 0.05f);
    // The ratio ties the two rooms together, so the estimate has to follow the light and not
    // merely fall on the right side of two limits.
    EXPECT_GT(living, dim * 4);
}

TEST_F(SimulatorTest, DepthIsMissingOnFeaturelessSurfacesAndFarAway) {
    // Looks up or down at a fixed pitch and returns the share of pixels with a known depth,
    // together with the nearest one.
    auto depthOf = [&](const std::string& room, float pitch) {
        engine.reset();
        clock.Set(0);
        engine = std::make_unique<Engine>(clock);
        Open(room);
        // Requested before the frames run, so that they deliver a depth image.
        sim->SetEnvironmentDepthRequested(true);
        sim->motion().TurnTo(0, pitch, 0.1);
        RunFor(0.5);
        const XRDepthImage* d = sim->environmentDepth();
        EXPECT_NE(d, nullptr);
        int known = 0;
        float nearest = 1e9f, farthest = 0;
        // A depth of 0 or less counts as unknown. If no pixel is known, farthest stays 0 and
        // nearest stays 1e9.
        for (float z : d->depth)
            if (z > 0) ++known, nearest = std::min(nearest, z), farthest = std::max(farthest, z);
        EXPECT_LE(farthest, SimDevice::kDepthRange + 0.2f);
        return std::pair(static_cast<float>(known) / static_cast<float>(d->depth.size()), nearest);
    };
    const auto [livingShare, livingNearest] = depthOf("living", -70);
    EXPECT_GT(livingShare, 0.9f);
    // From 1.4 m up at 70 degrees down, the image centre meets the floor at 1.4 / sin 70°, about
    // 1.49 m. Pixels towards the lower edge are nearer, hence the wide tolerance.
    EXPECT_NEAR(livingNearest, 1.4f, 0.4f);  // the floor below, seen along the optical axis
    EXPECT_LT(depthOf("featureless", -70).first, 0.1f);  // a plain sheet gives nothing
}

}  // namespace

namespace {

// Plane discovery on its own: two patches of one floor, then the floor between them.
TEST(SimPlaneFinderTest, PatchesAppearGrowAndMergeWithSubsumption) {
    SimRoomDefinition d;
    d.floor = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    SimRoom room;
    std::string error;
    ASSERT_TRUE(room.LoadDefinition(d, error)) << error;
    SimPlaneFinder finder;
    // The finder is given the room's address, so the room is declared first and outlives it.
    finder.SetRoom(&room);
    const SimSurface& floor = room.surfaces().front();
    int frame = 0;
    double time = 0;
    // Looks at a rectangle of the floor (in the floor's own u, v) for `seconds`.
    auto look = [&](glm::vec2 lo, glm::vec2 hi, double seconds) {
        // Each pass is one frame: every sample point in the rectangle is observed, then the finder
        // is updated once. Points start 0.05 in and lie 0.1 apart, so a 0.2 x 0.2 m patch gets 2 x
        // 2 of them.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            ++frame;
            time += 1.0 / 60;
            for (float u = lo.x + 0.05f; u < hi.x; u += 0.1f)
                for (float v = lo.y + 0.05f; v < hi.y; v += 0.1f)
                    finder.Observe(floor, {u, v}, 1.0f, 1.0f / 60, frame);
            finder.Update(time, true, true, true);
        }
    };
    const glm::vec2 base = floor.min;
    look(base + glm::vec2(0.2f, 0.2f), base + glm::vec2(0.4f, 0.4f), 1);  // too small for a plane
    // TakeChanges() hands over what happened since the last call, so calling it after each stage
    // keeps the stages apart.
    XRPlaneChanges c = finder.TakeChanges();
    EXPECT_TRUE(c.added.empty());
    look(base + glm::vec2(0.2f, 0.2f), base + glm::vec2(1.0f, 1.0f), 1);
    look(base + glm::vec2(2.0f, 0.2f), base + glm::vec2(2.6f, 1.0f), 1);
    c = finder.TakeChanges();
    // The patches are 0.8 x 0.8 = 0.64 and 0.6 x 0.8 = 0.48 square metres. The gap from 1.0 to 2.0
    // has not been seen, so they stay two planes.
    ASSERT_EQ(c.added.size(), 2u);
    ASSERT_EQ(finder.planes().size(), 2u);
    EXPECT_NEAR(finder.planes()[0].size.x * finder.planes()[0].size.y, 0.64f, 1e-4f);
    const TrackableId first = c.added[0], second = c.added[1];
    // Seeing the floor between them joins the parts: the larger keeps it, the other is subsumed.
    look(base + glm::vec2(0.2f, 0.2f), base + glm::vec2(2.6f, 1.0f), 1);
    c = finder.TakeChanges();
    ASSERT_EQ(c.removed.size(), 1u);
    EXPECT_EQ(c.removed[0], second);
    // The two lists run in parallel: entry 0 here names the plane that took over entry 0 of
    // removed.
    EXPECT_EQ(c.removedSubsumedBy[0], first);
    ASSERT_EQ(finder.planes().size(), 1u);
    // The joined plane runs from 0.2 to 2.6, which is 2.4 m.
    EXPECT_NEAR(finder.planes()[0].size.x, 2.4f, 1e-4f);
    EXPECT_NEAR(finder.planes()[0].pose.position.y, 0, 1e-5f);
    // A reset removes everything.
    finder.Clear();
    c = finder.TakeChanges();
    // Clear() reports the one remaining plane as removed and does not drop it silently, so
    // listeners can let go of it.
    EXPECT_EQ(c.removed.size(), 1u);
    EXPECT_TRUE(finder.planes().empty());
}

}  // namespace

namespace {

// Frames drawn only now and then (a fast run in a window): a camera frame that passed without
// its image is rendered when images come back on, or at once for a picture.
TEST_F(SimulatorTest, ImagesSwitchedBackOnCatchUpWithTheView) {
    SceneRenderer* renderer = SharedSceneRenderer(256);
    if (!renderer) GTEST_SKIP() << "no headless graphics here";
    Open("living", true);
    sim->SetCurrentConfiguration(sim->configurations().front());
    RunFor(0.2);
    const uint64_t before = sim->CameraImageHash();
    // The checks below compare against this hash, so there must be a drawn image to begin with.
    ASSERT_NE(before, 0u);

    sim->SetRenderImages(false);
    // The turn takes 0.2 s of the 0.5 s run, so the view has come to rest before the images are
    // switched on again.
    sim->motion().TurnBy(40, -10, 0.2);
    RunFor(0.5);
    EXPECT_EQ(sim->CameraImageHash(), before) << "no image while switched off";
    sim->CatchUpImage();
    EXPECT_EQ(sim->CameraImageHash(), before) << "switched off, nothing is caught up";

    sim->SetRenderImages(true);
    // No frame runs between switching on and reading the hash, so a changed image can come only
    // from this call.
    sim->CatchUpImage();
    const uint64_t caughtUp = sim->CameraImageHash();
    EXPECT_NE(caughtUp, before) << "the turned view, at once";
    sim->CatchUpImage();
    EXPECT_EQ(sim->CameraImageHash(), caughtUp) << "caught up once, not again";
}

// The room's light is baked into it: a scene's shadow-casting sun must not make each camera
// frame draw the room into a shadow map as well.
TEST_F(SimulatorTest, TheCameraImageDrawsNoShadowMapOfTheRoom) {
    SceneRenderer* renderer = SharedSceneRenderer(256);
    if (!renderer) GTEST_SKIP() << "no headless graphics here";
    Open("living", true);
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    // The light must ask for shadows and the quality settings must allow them; otherwise the count
    // would be 0 for the wrong reason.
    sun->shadows = LightShadows::Soft;
    sun->transform()->SetRotation(glm::quat(glm::radians(glm::vec3(50, 30, 0))));
    QualitySettings::SetShadows(ShadowQuality::All);
    // Cleared just before the frames, so that the totals cover only what they draw.
    renderer->renderer().ResetStats();
    RunFor(0.2);
    // Shows that camera images were drawn at all, without which a count of 0 shadow draws would
    // mean nothing.
    EXPECT_NE(sim->CameraImageHash(), 0u);
    EXPECT_EQ(renderer->renderer().totalStats().shadowDrawCalls, 0);
}

}  // namespace
