// Projection helpers: world <-> screen and screen rays, for both projections.
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/gfx/CameraView.h"

namespace {

// The viewport gives x, y, width and height as fractions of the screen.
struct CameraCase {
    const char* name;
    bool ortho;
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    Rect viewport;
};

CameraView Make(const CameraCase& c) {
    CameraView v;
    // glm builds a quaternion from Euler angles in radians, so the degrees in the table are
    // converted first.
    v.SetPose(c.position, glm::quat(glm::radians(c.eulerDegrees)));
    // The 0.5 passed in both branches equals 540 / 1080, the proportions of kScreen. A new case
    // with a differently shaped viewport would not match it.
    if (c.ortho)
        v.SetOrthographic(3, 0.5f, 0.3f, 100);
    else
        v.SetPerspective(60, 0.5f, 0.3f, 100);
    v.rect = c.viewport;
    return v;
}

// The last viewport covers x from 135 to 405 and y from 540 to 1080 on kScreen, so a helper that
// ignored the viewport's offset or size would fail there.
const CameraCase kCameras[] = {
    {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
    {"perspective turned", false, {1, 2, -3}, {20, -35, 10}, {0, 0, 1, 1}},
    {"orthographic turned", true, {-2, 1, 4}, {-10, 120, 0}, {0, 0, 1, 1}},
    {"perspective in a sub-viewport", false, {0, 1, -2}, {0, 15, 0}, {0.25f, 0.5f, 0.5f, 0.5f}},
};

const glm::vec2 kScreen(540, 1080);

class CameraMath : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraMath, WorldToScreenAndBackIsTheSamePoint) {
    CameraView cam = Make(GetParam());
    // Up cross forward points right here: +Y cross +Z is +X. A tilted camera makes the product
    // shorter than 1, hence the normalize. A camera looking straight up or down would make it
    // zero, so no case may do that.
    const glm::vec3 forward = cam.forward(),
                    right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    // These distances lie between the planes at 0.3 and 100. The sideways offset grows with the
    // distance, as does the tolerance, which is 0.0005 at 0.5 and 0.04 at 40.
    for (float d : {0.5f, 3.0f, 40.0f}) {
        glm::vec3 world =
            cam.position() + forward * d + right * (0.1f * d) + glm::vec3(0, 0.05f * d, 0);
        glm::vec3 screen = cam.WorldToScreenPoint(world, kScreen);
        // The z of the screen point carries the depth; without it a pixel would stand for a whole
        // ray instead of one point.
        glm::vec3 back = cam.ScreenToWorldPoint(screen, kScreen);
        EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f * d) << "distance " << d;
    }
}

TEST_P(CameraMath, ScreenRayPassesThroughTheWorldPoint) {
    CameraView cam = Make(GetParam());
    glm::vec3 world = cam.position() + cam.forward() * 5.0f + glm::vec3(0.3f, -0.2f, 0.1f);
    glm::vec3 screen = cam.WorldToScreenPoint(world, kScreen);
    Ray ray = cam.ScreenPointToRay(glm::vec2(screen), kScreen);
    // Unit length matters below, where a dot product with the direction is used as a distance
    // along the ray.
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-4f);
    // Distance from the point to the ray's line.
    glm::vec3 toPoint = world - ray.origin;
    // Projecting the offset onto the direction gives the nearest point of the line, which must be
    // the world point itself.
    glm::vec3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
    EXPECT_NEAR(glm::distance(closest, world), 0, 1e-3f);
    // The distance check would also accept a ray pointing the opposite way, so the sign is tested
    // separately.
    EXPECT_GT(glm::dot(toPoint, ray.direction), 0) << "the point lies ahead along the ray";
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraMath, ::testing::ValuesIn(kCameras), [](const auto& info) {
    std::string n = info.param.name;
    // Test names may hold only letters, digits and underscores, so "perspective at origin" becomes
    // "perspective_at_origin". The cast to unsigned char is needed because isalnum is undefined
    // for negative values.
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(CameraMathPoints, ScreenPointsFollowTheUsualConventions) {
    CameraView cam;
    // glm's constructor takes w first, so this is the identity rotation.
    cam.SetPose({0, 0, -10}, glm::quat(1, 0, 0, 0));  // looking along +Z
    cam.SetPerspective(60, 1, 0.3f, 100);
    const glm::vec2 screen(100, 100);

    // The world origin lies straight ahead, so it lands in the middle of the 100 by 100 screen, 10
    // units from the camera at z = -10.
    glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 0}, screen);
    EXPECT_NEAR(centre.x, 50, 1e-3f);
    EXPECT_NEAR(centre.y, 50, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f) << "z is the distance in front of the camera";

    glm::vec3 rightUp = cam.WorldToScreenPoint({1, 1, 0}, screen);
    EXPECT_GT(rightUp.x, 50) << "+X is to the right";
    EXPECT_GT(rightUp.y, 50) << "+Y is up, with the origin at the lower left";

    // The point at z = -20 is 10 units behind the camera, and the sign of z is what tells a caller
    // so.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}, screen).z, 0) << "behind the camera";

    Ray ray = cam.ScreenPointToRay({50, 50}, screen);
    EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
    EXPECT_NEAR(ray.origin.z, -10 + 0.3f, 1e-4f) << "rays start on the near plane";
}

TEST(CameraMathPoints, ViewMatrixLooksDownMinusZInCameraSpace) {
    CameraView cam;
    cam.SetPose({1, 2, 3}, glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    glm::vec3 ahead = cam.position() + cam.forward() * 4.0f;
    // The camera faces +Z in its own pose, but view space looks along -Z, so a point 4 units ahead
    // comes out at z = -4.
    glm::vec4 v = cam.worldToCameraMatrix * glm::vec4(ahead, 1);
    EXPECT_NEAR(v.z, -4, 1e-4f);
    EXPECT_NEAR(cam.forward().x, 1, 1e-5f) << "yaw 90 turns +Z forward to +X";
    // Compared exactly, without a tolerance: with true passed, the matrix must come back
    // unchanged.
    EXPECT_EQ(CameraView::GPUProjectionMatrix(cam.projectionMatrix, true), cam.projectionMatrix);
}

}  // namespace
