// Camera math and lookup. The math must agree with gfx's CameraView for the same pose and
// lens (the renderer draws with that), and with plain geometry.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

class CameraTest : public RenderFixture {};

::testing::AssertionResult Close(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    // Compares the length of the difference, not each component on its own, so the tolerance is a
    // distance.
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Each case is checked twice: against a CameraView given the same pose and lens, and against
// values worked out by hand, so an error common to both implementations would still show.
TEST_F(CameraTest, AgreesWithTheGfxViewAndWithGeometry) {
    struct Case {
        const char* what;
        bool orthographic;
        Rect rect;
        glm::ivec2 target;  // 0: the screen
        glm::vec2 centre;   // pixel where the point straight ahead lands
        float aspect;
    };
    // The full-screen centre (32, 32) implies a screen 64 pixels square. Its right half starts at
    // pixel 32 and is 32 wide, so the centre is 32 + 16 = 48 and the aspect 32 / 64 = 0.5. The 40
    // by 20 texture gives 40 / 20 = 2.
    const Case cases[] = {
        {"perspective", false, {0, 0, 1, 1}, {0, 0}, {32, 32}, 1.0f},
        {"orthographic", true, {0, 0, 1, 1}, {0, 0}, {32, 32}, 1.0f},
        {"right half of the screen", false, {0.5f, 0, 0.5f, 1}, {0, 0}, {48, 32}, 0.5f},
        {"wide target texture", false, {0, 0, 1, 1}, {40, 20}, {20, 10}, 2.0f},
    };
    const glm::vec3 position(1, 2, -4);
    // A slanted axis turns the camera about x and y together, so swapped axes or a wrong sign
    // would not cancel out.
    const glm::quat rotation =
        glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(1, 1, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = AddCamera(position);
        cam->transform()->SetRotation(rotation);
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 2;
        cam->rect = c.rect;
        if (c.target.x)
            cam->targetTexture = std::make_shared<RenderTexture>(c.target.x, c.target.y, 0);
        // The aspect is not set anywhere here; it has to follow from the rect and the target's
        // size.
        EXPECT_FLOAT_EQ(cam->aspect(), c.aspect);

        CameraView gfx;
        gfx.SetPose(position, rotation);
        // The clip planes and field of view are read from the camera, so the two views agree
        // whatever its defaults are.
        if (c.orthographic)
            gfx.SetOrthographic(2, c.aspect, cam->nearClipPlane, cam->farClipPlane);
        else
            gfx.SetPerspective(cam->fieldOfView, c.aspect, cam->nearClipPlane, cam->farClipPlane);
        gfx.rect = c.rect;
        // This is the size of the whole target, not of the rect's part; the view applies its rect
        // within it.
        const glm::vec2 size = c.target.x ? glm::vec2(c.target) : glm::vec2(kScreen);

        // Five units along the camera's own +Z. It must land on the centre pixel with z = 5, since
        // a screen point's z is the distance along the view direction.
        const glm::vec3 ahead = position + rotation * glm::vec3(0, 0, 5);
        EXPECT_TRUE(Close(cam->WorldToScreenPoint(ahead), glm::vec3(c.centre, 5)));
        for (glm::vec3 p :
             {glm::vec3(0, 0, 0), glm::vec3(2, 3, 1), ahead + glm::vec3(0.5f, -0.3f, 0)}) {
            EXPECT_TRUE(Close(cam->WorldToScreenPoint(p), gfx.WorldToScreenPoint(p, size)));
            // The z kept from the projection is what lets ScreenToWorldPoint find the same point
            // again; x and y alone fix only a ray.
            const glm::vec3 screen = cam->WorldToScreenPoint(p);
            EXPECT_TRUE(Close(cam->ScreenToWorldPoint(screen), p)) << "round trip";
        }
        Ray ray = cam->ScreenPointToRay(glm::vec3(c.centre, 0));
        EXPECT_TRUE(Close(ray.direction, rotation * glm::vec3(0, 0, 1)));
        // Off the centre the two lenses differ: perspective tilts the direction and orthographic
        // shifts the origin. That is why both parts of the ray are compared.
        Ray expected = gfx.ScreenPointToRay(c.centre + glm::vec2(3, -2), size);
        Ray got = cam->ScreenPointToRay(c.centre + glm::vec2(3, -2));
        EXPECT_TRUE(Close(got.origin, expected.origin));
        EXPECT_TRUE(Close(got.direction, expected.direction));
        ClearScene();
    }
}

// Overrides first the projection and then the view, checking by pixels that drawing uses them, and
// ends by checking that both resets bring back the camera's own pose and lens.
TEST_F(CameraTest, SetMatricesOverrideThePoseAndLensUntilReset) {
    REQUIRE_RENDERER();
    Camera* cam = AddCamera({0, 0, -5});
    AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
    // A view two units wide: the unit quad covers the middle half, pixels 16 to 47.
    const glm::mat4 ortho = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 20.0f);
    // The unit quad spans -0.5 to 0.5 of a view from -1 to 1, so on 64 pixels its left edge falls
    // at (-0.5 + 1) / 2 * 64 = 16. Pixel 16 is the first red one and 15 still shows the
    // background.
    cam->SetProjectionMatrix(ortho);
    EXPECT_EQ(cam->projectionMatrix(), ortho);
    EXPECT_EQ(Camera::GetGPUProjectionMatrix(ortho, true),
              CameraView::GPUProjectionMatrix(ortho, true));
    RunFrames(1);
    Texture2D px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 16, 32), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 15, 32), {0, 0, 0, 255}, 0));

    // The view moved half a unit left: the quad's left edge is now at the screen's centre.
    cam->SetWorldToCameraMatrix(CameraView::ViewFromPose({-0.5f, 0, -5}, glm::quat(1, 0, 0, 0)));
    // The projection set above still holds. Seen from x = -0.5 the quad spans 0 to 1, so it starts
    // at pixel 32; 33 and 30 are read to keep clear of the edge. Pixel 30 was inside the quad
    // before the move.
    RunFrames(1);
    px = ScreenPixels();
    EXPECT_TRUE(Near(Px(px, 33, 32), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 30, 32), {0, 0, 0, 255}, 0));

    // With both overrides gone the origin is straight ahead, 5 away. Under the moved view and the
    // projection above it would land at x = 48 instead of 32.
    cam->ResetWorldToCameraMatrix();
    cam->ResetProjectionMatrix();
    EXPECT_TRUE(Close(cam->WorldToScreenPoint({0, 0, 0}), {32, 32, 5}));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Made first, so it would be the answer if main() went by order alone and ignored the tag.
    Camera* untagged = AddCamera({0, 0, 0}, {0, 0, 0, 1}, "Untagged");
    Camera* disabled = AddCamera();
    disabled->SetEnabled(false);
    Camera* first = AddCamera();
    Camera* second = AddCamera();
    EXPECT_EQ(Camera::main(), first);
    // The list holds enabled cameras whatever their tag, in the order they were made here; the
    // disabled one is left out.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{untagged, first, second}));

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object counts like disabling the camera, and main() then has no candidate:
    // the untagged one does not stand in.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    disabled->SetEnabled(true);
    EXPECT_EQ(Camera::main(), disabled);
    // Destroy is deferred, so a frame has to run before the lists are checked.
    Destroy(disabled->gameObject());
    RunFrames(1);
    EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera is gone from the lists";
    // Only the untagged camera is left: the first is disabled, the second's object is inactive and
    // the third is destroyed.
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

// Each engine keeps its own lists: an inner engine sees none of the outer one's cameras, lights,
// probes or renderers, and its own leave with it while the outer ones stay.
TEST_F(CameraTest, EachEngineHasItsOwnLists) {
    // One object carries one component for each list, so every call should raise all four counts
    // by one. No engine is passed in: the object goes to whichever is current.
    auto addAll = [] {
        GameObject* go = GameObject::Create("scene");
        go->AddComponent<Camera>();
        go->AddComponent<Light>();
        go->AddComponent<ReflectionProbe>();
        go->AddComponent<MeshRenderer>();
        return go;
    };
    // The order is cameras, lights, probes, renderers; the expected lists below read the same way.
    auto sizes = [] {
        return std::vector<size_t>{Camera::allCameras().size(), Light::active().size(),
                                   ReflectionProbe::active().size(),
                                   RendererComponent::active().size()};
    };
    GameObject* outer = addAll();
    // Kept to tell cameras apart by address, since the counts alone cannot show whose camera is in
    // a list.
    const Camera* outerCamera = outer->GetComponent<Camera>();
    EXPECT_EQ(sizes(), (std::vector<size_t>{1, 1, 1, 1}));
    {
        ManualClock innerClock;
        // Becomes the current engine until the block closes, then ends before the clock it was
        // given.
        Engine inner(innerClock);
        EXPECT_EQ(sizes(), (std::vector<size_t>{0, 0, 0, 0})) << "a new engine starts empty";
        addAll();
        addAll();
        EXPECT_EQ(sizes(), (std::vector<size_t>{2, 2, 2, 2}));
        EXPECT_EQ(std::count(Camera::allCameras().begin(), Camera::allCameras().end(), outerCamera),
                  0);
    }
    // Two sets were added inside; counts of one show that they left and that the outer set was not
    // taken along.
    EXPECT_EQ(sizes(), (std::vector<size_t>{1, 1, 1, 1})) << "the inner engine took only its own";
    EXPECT_EQ(Camera::allCameras().front(), outerCamera);
    Destroy(outer);
    RunFrames(1);
    EXPECT_EQ(sizes(), (std::vector<size_t>{0, 0, 0, 0}));
}

}  // namespace
