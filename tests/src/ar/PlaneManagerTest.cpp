/*
 * Checks how detected planes are sorted into walls, surfaces, a user plane and a largest ground
 * plane, and how plane geometry, ray casts and anchors behave on them. Tests edit the planes of a
 * simulated device, then run a frame, which carries the edit to the trackables and on to the plane
 * manager. Results are read only after that frame. A plane is known by the first half of its id,
 * and the second half is 0 throughout.
 */
#include <vector>

#include "src/ar/ARPlaneExtensions.h"
#include "tests/src/ar/ArFixture.h"

namespace {

class PlaneManagerTest : public ArFixture {
protected:
    PlaneManagerTest() { RunFrames(1); }
    ARPlane* Find(uint64_t id) { return planes->GetPlane({id, 0}); }
    // Turns a missing plane into 0, so tables can write 0 for "none". Planes in these tests are
    // therefore numbered from 1.
    static uint64_t Id(const ARPlane* p) { return p ? p->trackableId().subId1 : 0; }
};

// user and largest are plane ids, with 0 where no plane is expected. The unnamed namespace keeps
// this type apart from the ChoiceCase of the camera tests.
struct ChoiceCase {
    const char* name;
    std::vector<XRPlaneData> planes;
    uint64_t user;
    uint64_t largest;
};

class PlaneChoiceTest : public PlaneManagerTest,
                        public ::testing::WithParamInterface<ChoiceCase> {};

// The two answers can differ. With a 1 x 1 floor and a 3 x 3 ceiling at 2.5 m, the ceiling is the
// largest plane, but the user plane is the floor, as the camera at 1.4 m looks for it below. At
// equal area the plane at 0.5 m, 0.9 m under the camera, is preferred to the one at 0, 1.4 m under
// it.
TEST_P(PlaneChoiceTest, UserAndLargestPlane) {
    // All planes are added before the one frame, so the manager meets them together and not one by
    // one.
    for (const auto& p : GetParam().planes) device->AddPlane(p);
    RunFrames(1);
    EXPECT_EQ(Id(planeManager->UserPlane()), GetParam().user);
    EXPECT_EQ(Id(planeManager->LargestGroundPlane()), GetParam().largest);
    // The user plane is kept out of the surfaces.
    for (ARPlane* s : *planeManager->Surfaces()) EXPECT_NE(s, planeManager->UserPlane());
}

// The camera stands at (0, 1.4, 0).
INSTANTIATE_TEST_SUITE_P(
    Table, PlaneChoiceTest,
    ::testing::Values(
        ChoiceCase{
            "largest below wins",
            {ArFixture::Plane(1, {0, 0, 0}, {1, 1}), ArFixture::Plane(2, {0, 0.5f, 0}, {2, 2})},
            2,
            2},
        ChoiceCase{
            "equal area: first hit stays",
            {ArFixture::Plane(1, {0, 0.5f, 0}, {1, 1}), ArFixture::Plane(2, {0, 0, 0}, {1, 1})},
            1,
            1},
        ChoiceCase{"ceiling above is never hit",
                   {ArFixture::Plane(1, {0, 0, 0}, {1, 1}),
                    ArFixture::Plane(2, {0, 2.5f, 0}, {3, 3}, PlaneAlignment::HorizontalDown)},
                   1,
                   2},
        ChoiceCase{"downward-facing plane below qualifies",
                   {ArFixture::Plane(1, {0, 0.8f, 0}, {1, 1}, PlaneAlignment::HorizontalDown)},
                   1,
                   1},
        // Every kind of hit counts, the infinite plane too.
        ChoiceCase{
            "plane off to the side still counts", {ArFixture::Plane(1, {5, 0, 0}, {1, 1})}, 1, 1},
        ChoiceCase{"walls are neither",
                   {ArFixture::Plane(1, {0, 0, 1}, {4, 4}, PlaneAlignment::Vertical)},
                   0,
                   0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "equal
        // area: first hit stays" becomes equal_area__first_hit_stays.
        std::string n = info.param.name;
        // The cast matters because isalnum is undefined for negative char values.
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(PlaneManagerTest, SurfacesIsAFreshListAndRemovalsLeaveTheLists) {
    device->AddPlane(Plane(1, {0, 0, 0}, {1, 1}));
    device->AddPlane(Plane(2, {4, 0.4f, 0}, {1, 1}));
    device->AddPlane(Plane(3, {0, 1, 3}, {2, 2}, PlaneAlignment::Vertical));
    RunFrames(1);
    // The list as the manager hands it out, not a copy made here.
    const auto before = planeManager->Surfaces();
    // Two planes are horizontal and one of them is the user plane, which leaves one surface.
    ASSERT_EQ(before->size(), 1u);
    ARPlane* held = before->front();
    EXPECT_EQ(planeManager->Walls().size(), 1u);
    // The second id names the plane that takes over the removed one. Plane 1 is then the only
    // horizontal plane left and so the user plane, which empties the surfaces.
    device->RemovePlane({2, 0}, {1, 0});
    RunFrames(1);
    EXPECT_TRUE(planeManager->Surfaces()->empty());
    EXPECT_NE(planeManager->Surfaces(), before);
    ASSERT_EQ(before->size(), 1u);  // the old list keeps its contents
    EXPECT_EQ(before->front(), held);
    EXPECT_EQ(planeManager->HorizontalPlanes().size(), 1u);
}

TEST_F(PlaneManagerTest, NoUserPlaneIsLogged) {
    device->AddPlane(Plane(1, {0, 1, 2}, {2, 2}, PlaneAlignment::Vertical));
    RunFrames(1);
    EXPECT_TRUE(log.Contains("No UserPlane found."));
    EXPECT_EQ(planeManager->UserPlane(), nullptr);
}

// Plane geometry: a 2 x 2 m floor plane centred on (1, 0, 1).
class PlaneGeometryTest : public PlaneManagerTest {
protected:
    PlaneGeometryTest() {
        // The plane covers 0 to 2 in both x and z, the bounds the numbers in the tests below rely
        // on.
        device->AddPlane(Plane(1, {1, 0, 1}, {2, 2}));
        RunFrames(1);
        plane = Find(1);
    }
    ARPlane* plane = nullptr;
};

// The inset scales the half width of 1 m around the centre at x = 1. At 0.8 the plane ends at x =
// 1.8, so 1.7 is over it and 1.9 is not; at 1.5 it ends at 2.5. An inset of 0.5 is raised to 0.6,
// which ends at 1.6, between the last two points.
TEST_F(PlaneGeometryTest, InsetScales) {
    using E = Vexo::AR::ARPlaneExtensions;
    struct Case {
        glm::vec3 point;
        float inset;
        bool over;
    };
    const Case cases[] = {
        {{1.9f, 5, 1.0f}, 1.0f, true},                                   // height is ignored
        {{1.9f, 0, 1.0f}, 0.8f, false},                                  // shrunk to 1.6 m
        {{1.7f, 0, 1.0f}, 0.8f, true},   {{2.3f, 0, 1.0f}, 1.5f, true},  // grown to 3 m
        {{1.55f, 0, 1.0f}, 0.5f, true},  // treated as 0.6 (1.2 m across)
        {{1.65f, 0, 1.0f}, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(E::IsPointOverPlane(*plane, c.point, c.inset), c.over)
            << c.point.x << " " << c.inset;
    // One message for each of the two cases with inset 0.5.
    EXPECT_EQ(log.Count("InsetScale too smal!!!"), 2);
}

TEST_F(PlaneGeometryTest, WalkingTowardsAndAcross) {
    using E = Vexo::AR::ARPlaneExtensions;
    // Already over the plane: returned at the reference point's height.
    auto [found, at] = E::NearestPointOnPlane(*plane, {1, 0.3f, 1}, {1.5f, 7, 0.5f}, 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(at, glm::vec3(1.5f, 0.3f, 0.5f));
    // Outside: walked back towards the reference until inside.
    std::tie(found, at) = E::NearestPointOnPlane(*plane, {1, 0, 1}, {5, 0, 1}, 1);
    EXPECT_TRUE(found);
    // The edge is at x = 2, and the walk back from 5 must stop less than 0.2 m inside it.
    EXPECT_LT(at.x, 2.0f);
    EXPECT_GT(at.x, 1.8f);
    // A reference outside the plane is warned about, and may still succeed.
    std::tie(found, at) = E::NearestPointOnPlane(*plane, {-1, 0, 1}, {1, 0, 1}, 1);
    EXPECT_TRUE(found);
    EXPECT_TRUE(log.Contains("Warning! Reference point is not inside the plane."));
    // Without a reference point the point is dropped onto the plane: height 3 becomes 0, while x
    // and z stay.
    EXPECT_EQ(E::NearestPointOnPlane(*plane, glm::vec3(1.2f, 3, 1.2f)), glm::vec3(1.2f, 0, 1.2f));

    // From x = 1 the edge is at 2, and with 0.1 as the last argument the result lies that much
    // short of it, at 1.9. The downward slant of the direction does not change this.
    auto [edge, p, polygon] = E::FarthestPointOnPlane(*plane, {1, 2, 1}, {1, -0.5f, 0}, 0.1f);
    EXPECT_TRUE(edge);
    EXPECT_NEAR(p.x, 1.9f, 1e-4f);
    EXPECT_EQ(polygon.size(), 4u);
    // With 0 as the last argument no edge is reported, and the plane's centre comes back as the
    // point.
    auto [stuck, centre, _] = E::FarthestPointOnPlane(*plane, {1, 0, 1}, {1, 0, 0}, 0);
    EXPECT_FALSE(stuck);
    EXPECT_EQ(centre, plane->center());
}

// Plane 2 is 0.4 m wide around (1, 1) and so ends at 1.2: the ray at 1.1 meets both polygons, the
// one at 1.5 only the floor's. From a height of 2 the hits lie at 1.5 m and 2 m.
TEST_F(PlaneGeometryTest, RayCastsFilterAndSortByDistance) {
    device->AddPlane(Plane(2, {1, 0.5f, 1}, {0.4f, 0.4f}));
    RunFrames(1);
    std::vector<ARRaycastHit> hits;
    const Ray down{{1.1f, 2, 1.1f}, {0, -1, 0}};
    ASSERT_TRUE(raycaster->Raycast(down, hits, TrackableType::PlaneWithinPolygon));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].trackableId.subId1, 2u);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[1].pose.position.y, 0, 1e-5f);
    // Past the small plane's polygon only the infinite-plane kind reaches it.
    const Ray aside{{1.5f, 2, 1.5f}, {0, -1, 0}};
    raycaster->Raycast(aside, hits, TrackableType::PlaneWithinPolygon);
    // The same vector held two hits before, so a ray cast replaces its contents and does not add
    // to them.
    EXPECT_EQ(hits.size(), 1u);
    raycaster->Raycast(aside, hits,
                       TrackableType::PlaneWithinPolygon | TrackableType::PlaneWithinInfinity);
    // Each plane gives one hit even with both kinds requested: the floor reports the polygon, the
    // small plane only its infinite extension, which is nearer and so comes first.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].hitType, TrackableType::PlaneWithinInfinity);
    EXPECT_EQ(hits[1].hitType, TrackableType::PlaneWithinPolygon);
}

}  // namespace

#include "platform/xr/ARAnchorManager.h"

namespace {

TEST_F(PlaneManagerTest, AnchorsFollowTheirPlaneItsSubsumerAndGoWithAReset) {
    auto* anchors = planes->gameObject()->AddComponent<ARAnchorManager>();
    device->AddPlane(Plane(1, {1, 0, 1}, {1, 1}));
    device->AddPlane(Plane(2, {3, 0, 1}, {1, 1}));
    RunFrames(1);
    ARAnchor* free = anchors->AddAnchor({{0, 1, 0}, {}});
    // Tied to plane 1, unlike the free anchor, which must not move when a plane does.
    ARAnchor* onPlane = anchors->AttachAnchor(Find(1), {{1.2f, 0, 1}, {}});
    RunFrames(1);
    // The device refines plane 1: it sits 5 cm higher than first thought.
    XRPlaneData moved = Plane(1, {1, 0.05f, 1}, {1.2f, 1});
    device->UpdatePlane(moved);
    RunFrames(1);
    EXPECT_NEAR(onPlane->pose().position.y, 0.05f, 1e-5f);
    EXPECT_EQ(free->pose().position, glm::vec3(0, 1, 0));
    // Plane 1 is merged into plane 2: the anchor stays where it is and moves with plane 2.
    device->RemovePlane({1, 0}, {2, 0});
    RunFrames(1);
    // The removal names plane 2 as successor, so the anchor is handed over and not dropped.
    EXPECT_EQ(onPlane->attachedPlane(), Find(2));
    device->UpdatePlane(Plane(2, {3, 0.1f, 1}, {3, 1}));
    RunFrames(1);
    // The anchor was at 0.05 when it changed planes, and plane 2 then rose by 0.1. The sum of 0.15
    // shows that the offset was kept and not snapped to the new plane.
    EXPECT_NEAR(onPlane->pose().position.y, 0.15f, 1e-5f);
    XRRuntime::ResetSession();
    RunFrames(1);
    // Covers both anchors: a reset clears the free one as well as the attached one.
    EXPECT_TRUE(anchors->trackables().empty());
}

}  // namespace
