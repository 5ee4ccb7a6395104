// Planes, anchors and ray casts over the hand-driven device: anchors that follow their plane,
// move to the plane that takes it over and go with a reset; ray casts by the kind of hit each
// filter admits, nearest first.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/xr/ARAnchorManager.h"
#include "platform/xr/ARPlane.h"
#include "platform/xr/ARPlaneManager.h"
#include "platform/xr/ARRaycastManager.h"
#include "tests/platform/xr/XRFixture.h"

namespace {

// Plane entries in the log carry an id and anchor events a bare "anchors", so one list shows how
// the events of the two managers interleave.
class XRTrackablesTest : public XRFixture {
protected:
    XRTrackablesTest() {
        GameObject* origin = GameObject::Create("AR Session Origin");
        planes = origin->AddComponent<ARPlaneManager>();
        anchors = origin->AddComponent<ARAnchorManager>();
        raycaster = origin->AddComponent<ARRaycastManager>();
        // One entry is written per plane, while the anchor handler below writes one per event
        // however many anchors it carries. Updated planes leave no entry.
        planeEvents = planes->planesChanged.Connect([this](ARPlanesChangedEventArgs e) {
            for (ARPlane* p : e.added) order.push_back("plane+" + p->trackableId().ToString());
            for (ARPlane* p : e.removed) order.push_back("plane-" + p->trackableId().ToString());
        });
        anchorEvents = anchors->anchorsChanged.Connect([this](ARAnchorsChangedEventArgs e) {
            last = e;
            order.push_back("anchors");
        });
    }

    ARPlaneManager* planes = nullptr;
    ARAnchorManager* anchors = nullptr;
    ARRaycastManager* raycaster = nullptr;
    // Overwritten only when an anchor event arrives, so it keeps the previous event's lists
    // through a quiet frame. Tests set it to {} before a frame whose own changes, or lack of them,
    // they want to see.
    ARAnchorsChangedEventArgs last;
    std::vector<std::string> order;

private:
    Connection planeEvents, anchorEvents;
};

// Measures the length of the difference, so the tolerance of 0.1 mm covers the whole vector rather
// than each component.
void ExpectNear(glm::vec3 got, glm::vec3 want, const char* what) {
    EXPECT_NEAR(glm::distance(got, want), 0, 1e-4f)
        << what << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
}

TEST_F(XRTrackablesTest, AnchorsAnnounceTheirStateAndFollowTheirPlane) {
    StartSession(false);
    device->AddPlane(Plane(1, {0, 0, -1}, {2, 2}));
    RunFrames(1);
    ARPlane* floor = planes->GetPlane({1, 0});
    ASSERT_NE(floor, nullptr);

    ARAnchor* free = anchors->AddAnchor({{0.5f, 1, 0}, {}});
    // Poses are given in world space: with the floor centred at (0, 0, -1), this one lies (0.2, 0,
    // -0.3) from the centre, and that offset is what has to turn with the plane later.
    ARAnchor* held = anchors->AttachAnchor(floor, {{0.2f, 0, -1.3f}, {}});
    // A null plane yields no anchor, and nothing of the attempt may show up in the added list
    // below.
    EXPECT_EQ(anchors->AttachAnchor(nullptr, {}), nullptr);
    RunFrames(1);
    // Both pointers are usable as soon as they are returned, but the announcement comes with the
    // next frame, in the order of creation.
    EXPECT_EQ(last.added, (std::vector<ARAnchor*>{free, held}));
    EXPECT_EQ(free->trackingState(), TrackingState::Limited) << "the session is not tracking";
    EXPECT_EQ(held->attachedPlane(), floor);

    device->tracking = true;
    last = {};
    RunFrames(1);
    EXPECT_EQ(last.updated, (std::vector<ARAnchor*>{free, held})) << "now tracking";
    EXPECT_EQ(free->trackingState(), TrackingState::Tracking);

    // The device refines the floor: up 10 cm, turned a quarter about y.
    XRPlaneData moved = Plane(1, {0, 0.1f, -1}, {2, 2});
    // A quarter turn about y takes (x, y, z) to (z, y, -x); adding the raised centre (0, 0.1, -1)
    // to the turned offset gives the position expected below.
    moved.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    device->UpdatePlane(moved);
    last = {};
    RunFrames(1);
    // (0.2, 0, -0.3) from the floor's centre, turned: (-0.3, 0, -0.2).
    ExpectNear(held->pose().position, {-0.3f, 0.1f, -1.2f}, "the held anchor follows");
    ExpectNear(free->pose().position, {0.5f, 1, 0}, "the free one stays");
    // The free anchor kept both its pose and its state, so it must not be listed although an event
    // was raised in this frame.
    EXPECT_EQ(last.updated, (std::vector<ARAnchor*>{held}));

    // Without this reset the held anchor from the frame before would still be in the updated list
    // and the check would fail.
    last = {};
    RunFrames(1);
    EXPECT_TRUE(last.updated.empty()) << "nothing moved, nothing announced";
}

TEST_F(XRTrackablesTest, AnAnchorMovesToThePlaneThatTakesItsPlaneOver) {
    StartSession(true);
    device->AddPlane(Plane(1, {0, 0, -1}, {1, 1}));
    device->AddPlane(Plane(2, {1, 0, -1}, {1, 1}));
    RunFrames(1);
    // The anchor sits 0.1 m from the centre of plane 1 and 0.9 m from that of plane 2, so a change
    // of plane that reused the old offset would throw it to x = 1.1.
    ARAnchor* a = anchors->AttachAnchor(planes->GetPlane({1, 0}), {{0.1f, 0, -1}, {}});
    RunFrames(1);
    ARPlane* merged = planes->GetPlane({2, 0});
    // The second id names the plane that takes over from the removed one; it is already known to
    // the manager, so the anchor has somewhere to go in the same frame.
    device->RemovePlane({1, 0}, {2, 0});
    RunFrames(1);
    EXPECT_EQ(a->attachedPlane(), merged);
    ExpectNear(a->pose().position, {0.1f, 0, -1}, "the pose is kept over the change");

    // Only the height of the centre changes, by 5 cm, so the offset (-0.9, 0, 0) now leads to
    // (0.1, 0.05, -1). The larger size must not move the anchor.
    XRPlaneData grown = Plane(2, {1, 0.05f, -1}, {2, 1});
    device->UpdatePlane(grown);
    RunFrames(1);
    ExpectNear(a->pose().position, {0.1f, 0.05f, -1}, "and follows the new plane");
}

TEST_F(XRTrackablesTest, RemovalAndResetTakeAnchorsAway) {
    StartSession(true);
    device->AddPlane(Plane(1, {0, 0, -1}, {1, 1}));
    RunFrames(1);
    ARAnchor* a = anchors->AddAnchor({{0, 0, -1}, {}});
    ARAnchor* b = anchors->AttachAnchor(planes->GetPlane({1, 0}), {{0, 0, -1}, {}});
    ARAnchor* c = anchors->AddAnchor({{1, 0, 0}, {}});
    RunFrames(1);
    // The reference turns false once the object is destroyed. After the next frame the raw pointer
    // is good only for comparing addresses and must not be followed.
    Ref<ARAnchor> gone(a);
    EXPECT_TRUE(anchors->RemoveAnchor(a));
    EXPECT_FALSE(anchors->RemoveAnchor(a)) << "only once";
    RunFrames(1);
    EXPECT_EQ(last.removed, (std::vector<ARAnchor*>{a}));
    EXPECT_FALSE(gone) << "its object went at the end of the frame";
    EXPECT_EQ(anchors->trackables(), (std::vector<ARAnchor*>{b, c}));

    // Drops the entries from adding the plane and the anchors, so that the log holds the reset
    // alone.
    order.clear();
    FindObjectOfType<ARSession>()->Reset();
    RunFrames(1);
    EXPECT_TRUE(anchors->trackables().empty());
    // The anchor attached to the plane and the free one leave in a single event, hence the one
    // "anchors" entry expected below.
    EXPECT_EQ(last.removed, (std::vector<ARAnchor*>{b, c}));
    EXPECT_EQ(order, (std::vector<std::string>{"plane-" + TrackableId{1, 0}.ToString(), "anchors"}))
        << "the planes go first, then the anchors, in the same frame";
    EXPECT_EQ(planes->trackablesCount(), 0);
}

TEST_F(XRTrackablesTest, RayCastsHitEachPlaneByTheMostExactKindTheFilterAdmits) {
    StartSession(true);
    // A floor 2 m square whose polygon is only the triangle on its -x, -z side, and a table
    // top above its centre.
    device->AddPlane(Plane(1, {0, 0, 0}, {2, 2}, {{-1, -1}, {1, -1}, {-1, 1}}));
    // The table spans 0.2 m to each side of the origin and is given no polygon of its own, yet
    // hits within its rectangle count as polygon hits.
    device->AddPlane(Plane(2, {0, 0.7f, 0}, {0.4f, 0.4f}));
    RunFrames(1);
    const TrackableId floor{1, 0}, table{2, 0};
    const glm::vec3 down(0, -1, 0);
    using T = TrackableType;
    struct Hit {
        TrackableId id;
        T kind;
        float distance;
    };
    struct Case {
        const char* name;
        Ray ray;
        T filter;
        std::vector<Hit> hits;
    };
    // The floor's triangle holds the points with x + z at most 0: (-0.1, -0.1) is inside, (0.8,
    // 0.8) is outside but within the 1 m bounds, and x = 1.2 is past them. From a height of 2 the
    // table is 1.3 away and the floor 2. The slanted ray meets the floor at (-0.6, 0, -0.6) after
    // a length of √2, having crossed the table's height at (-0.6, 0.1), outside the table.
    const Case cases[] = {
        {"down through the table onto the floor's polygon",
         {{-0.1f, 2, -0.1f}, down},
         T::All,
         {{table, T::PlaneWithinPolygon, 1.3f}, {floor, T::PlaneWithinPolygon, 2}}},
        {"inside the floor's bounds, outside its polygon",
         {{0.8f, 2, 0.8f}, down},
         T::All,
         {{table, T::PlaneWithinInfinity, 1.3f}, {floor, T::PlaneWithinBounds, 2}}},
        {"just past the floor's edge", {{1.2f, 2, 0}, down}, T::PlaneWithinBounds, {}},
        {"beyond both: only the infinite planes",
         {{5, 2, 0}, down},
         T::All,
         {{table, T::PlaneWithinInfinity, 1.3f}, {floor, T::PlaneWithinInfinity, 2}}},
        {"beyond both, polygons only", {{5, 2, 0}, down}, T::PlaneWithinPolygon, {}},
        {"the bounds hit falls back to infinity when bounds are not asked",
         {{0.8f, 2, 0.8f}, down},
         T::PlaneWithinPolygon | T::PlaneWithinInfinity,
         {{table, T::PlaneWithinInfinity, 1.3f}, {floor, T::PlaneWithinInfinity, 2}}},
        {"between the planes, looking up",
         {{0, 0.3f, 0}, {0, 1, 0}},
         T::All,
         {{table, T::PlaneWithinPolygon, 0.4f}}},
        {"a slanted ray, its length along its own direction",
         {{-0.6f, 1, 0.4f}, {0, -1, -1}},
         T::PlaneWithinPolygon,
         {{floor, T::PlaneWithinPolygon, std::sqrt(2.0f)}}},
        {"level with the planes", {{0, 0.3f, 0}, {1, 0, 0}}, T::All, {}},
        {"a filter of no planes", {{-0.1f, 2, -0.1f}, down}, T::FeaturePoint, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ARRaycastHit> hits = {ARRaycastHit{}};  // cleared by the cast
        EXPECT_EQ(raycaster->Raycast(c.ray, hits, c.filter), !c.hits.empty());
        // Stops the whole test on a mismatch, since the loop below indexes the expected hits by
        // the same i.
        ASSERT_EQ(hits.size(), c.hits.size());
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].trackableId, c.hits[i].id) << i;
            EXPECT_EQ(hits[i].hitType, c.hits[i].kind) << i;
            EXPECT_NEAR(hits[i].distance, c.hits[i].distance, 1e-4f) << i;
            EXPECT_EQ(hits[i].trackable, planes->GetPlane(c.hits[i].id)) << i;
            // The direction has to be normalized: the slanted one has length √2, and scaling it as
            // it stands by the distance would end at y = -0.41 instead of on the floor.
            ExpectNear(hits[i].pose.position,
                       c.ray.origin + glm::normalize(c.ray.direction) * c.hits[i].distance,
                       "the hit lies on the ray");
        }
    }
}

}  // namespace
