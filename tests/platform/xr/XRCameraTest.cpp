// The camera side of the platform over the hand-driven device: frames reaching the AR camera,
// the camera image drawn behind the scene, and environment depth packed into its textures.
#include <gtest/gtest.h>

#include "platform/gfx/Material.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARCameraManager.h"
#include "platform/xr/AROcclusionManager.h"
#include "tests/platform/xr/XRFixture.h"

namespace {

// Tests set what the scripted device will report, then run a frame to have it delivered to the
// components.
class XRCameraTest : public XRFixture {};

TEST_F(XRCameraTest, TheCameraImageIsDrawnBeforeTheOpaqueGeometryAndFollowsTheDevice) {
    GameObject* go = GameObject::Create("AR Camera");
    auto* camera = go->AddComponent<Camera>();
    auto* manager = go->AddComponent<ARCameraManager>();
    auto* background = go->AddComponent<ARCameraBackground>();
    std::vector<ARCameraFrameEventArgs> frames;
    // Declared after `frames`, so it is destroyed before the vector its listener writes to.
    Connection onFrame =
        manager->frameReceived.Connect([&](ARCameraFrameEventArgs e) { frames.push_back(e); });
    // Asks the camera anew on each call, so every check sees the buffers attached at that moment.
    auto buffers = [&] { return camera->GetCommandBuffers(CameraEvent::BeforeForwardOpaque); };
    StartSession(true);
    ASSERT_NE(background->material(), nullptr);
    EXPECT_EQ(background->material()->shader()->name(), "XR/CameraBackground");
    EXPECT_TRUE(buffers().empty()) << "nothing to draw before the first image";

    // Both matrices below differ from the identity, so one left at identity could not pass the
    // comparisons.
    const auto first = std::make_shared<Texture2D>(8, 4);
    const glm::mat4 display = glm::translate(glm::mat4(1), glm::vec3(0.25f, 0, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(50.0f), 0.5f, 0.1f, 30.0f);
    device->image = first;
    device->pendingFrame = XRCameraFrame{2.5, {}, projection, display};
    RunFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].timestamp, 2.5);
    ASSERT_EQ(frames[0].textures.size(), 1u);
    EXPECT_EQ(frames[0].textures[0], first);
    EXPECT_EQ(camera->projectionMatrix(), projection) << "the device's projection";
    EXPECT_EQ(manager->displayMatrix(), display);
    EXPECT_EQ(background->material()->mainTexture(), first);
    EXPECT_EQ(background->material()->GetMatrix("_DisplayTransform"), display);
    ASSERT_EQ(buffers().size(), 1u);
    // Kept to tell a buffer that was left in place from one recorded again.
    const auto recorded = buffers()[0];

    // The device hands out a pending frame once, so these two frames bring no camera frame.
    RunFrames(2);
    EXPECT_EQ(frames.size(), 1u) << "no new device frame, no event";
    ASSERT_EQ(buffers().size(), 1u);
    EXPECT_EQ(buffers()[0], recorded) << "the same image is not recorded again";

    const auto second = std::make_shared<Texture2D>(16, 8);  // another configuration's size
    device->image = second;
    // Carries a time but no projection or display matrix. The new image must replace the recorded
    // buffer, while the display matrix from the first frame stays in force.
    device->pendingFrame = XRCameraFrame{2.6, {}, {}, {}};
    RunFrames(1);
    ASSERT_EQ(buffers().size(), 1u) << "replaced, not added";
    EXPECT_NE(buffers()[0], recorded);
    EXPECT_EQ(background->material()->mainTexture(), second);
    EXPECT_EQ(manager->displayMatrix(), display) << "a frame without one keeps the last";

    // Disabling takes the buffer off the camera at once, without waiting for a frame.
    background->SetEnabled(false);
    EXPECT_TRUE(buffers().empty());
}

TEST_F(XRCameraTest, EnvironmentDepthIsKnownOnceTheSessionStartsAndPackedByRow) {
    struct Case {
        const char* name;
        bool supported;
        EnvironmentDepthMode requested;
        Supported known;
        EnvironmentDepthMode current;
        // Follows the mode asked for rather than what the device can do, so it is true even for
        // the device without depth.
        bool depthRequested;
    };
    using M = EnvironmentDepthMode;
    const Case cases[] = {
        {"a device without depth", false, M::Fastest, Supported::Unsupported, M::Disabled, true},
        {"a device with depth", true, M::Best, Supported::Supported, M::Best, true},
        {"depth not asked for", true, M::Disabled, Supported::Supported, M::Disabled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, hiding the fixture's member of the same name, so no depth
        // image or request carries over.
        auto device = std::make_shared<ScriptedXRProvider>();
        device->depthSupported = c.supported;
        XRRuntime::SetProvider(device);
        auto* occlusion = GameObject::Create("Occlusion")->AddComponent<AROcclusionManager>();
        occlusion->requestedEnvironmentDepthMode = c.requested;
        // Support is reported as unknown until a session has run, whatever the device could
        // answer.
        EXPECT_EQ(occlusion->environmentDepthImageSupported(), Supported::Unknown)
            << "before the session starts";
        int received = 0;
        Connection onFrame =
            occlusion->frameReceived.Connect([&](AROcclusionFrameEventArgs) { ++received; });
        ARSession* session = StartSession(true);
        EXPECT_EQ(occlusion->environmentDepthImageSupported(), c.known);
        EXPECT_EQ(occlusion->currentEnvironmentDepthMode(), c.current);
        EXPECT_EQ(device->depthRequested, c.depthRequested);

        // 2 x 2, row 0 at the bottom: metres and confidences, some beyond what a texel holds.
        device->depth = XRDepthImage{2, 2, 1.0, {1.234f, 0, 70, 0.5f}, {0.5f, 1, 0, 2}};
        RunFrames(1);
        XRDepthImage copy;
        // Depth is set on the device in all three cases, but only an active mode lets it through,
        // both to the CPU copy and as an event.
        const bool delivered = c.current != M::Disabled;
        EXPECT_EQ(occlusion->TryAcquireEnvironmentDepthCpuImage(copy), delivered);
        EXPECT_EQ(received, delivered ? 1 : 0);
        if (delivered) {
            // The CPU copy keeps the raw metres, including the 70 that the texture cannot hold.
            EXPECT_EQ(copy.depth, device->depth->depth);
            const auto depth = occlusion->environmentDepthTexture();
            const auto confidence = occlusion->environmentDepthConfidenceTexture();
            ASSERT_TRUE(depth && confidence);
            using P = glm::u8vec4;
            // Millimetres high byte, low byte, then the confidence; the texture runs top-down.
            EXPECT_EQ(depth->GetPixel32(0, 1), P(4, 210, 128, 255)) << "1234 mm";
            // Source index 1, the bottom row's right texel: zero depth stays zero, though its
            // confidence is full.
            EXPECT_EQ(depth->GetPixel32(1, 1), P(0, 0, 255, 255)) << "no estimate";
            // 70 m is 70000 mm, more than two bytes can hold, so both bytes are full.
            EXPECT_EQ(depth->GetPixel32(0, 0), P(255, 255, 0, 255)) << "held at 65535 mm";
            // 500 = 1 * 256 + 244, and a confidence of 2 is held at 1, which becomes 255.
            EXPECT_EQ(depth->GetPixel32(1, 0), P(1, 244, 255, 255)) << "500 mm, confidence held";
            // The confidence is repeated in the three colour channels: 0.5 * 255 = 127.5, rounded
            // to 128.
            EXPECT_EQ(confidence->GetPixel32(0, 1), P(128, 128, 128, 255));

            RunFrames(1);
            EXPECT_EQ(received, 1) << "the same depth frame is not handed on twice";
            // Only the time changes, not the depths; the timestamp alone marks a new depth frame.
            device->depth->timestamp = 1.1;
            RunFrames(1);
            EXPECT_EQ(received, 2);
        }
        // Both the request to the device and the current mode drop within this call, before
        // another frame runs.
        occlusion->SetEnabled(false);
        EXPECT_FALSE(device->depthRequested) << "disabled, the device stops measuring";
        EXPECT_EQ(occlusion->currentEnvironmentDepthMode(), M::Disabled);
        // The next case must again find support unknown, so this case's session and occlusion
        // component go first, and a frame runs without them.
        DestroyImmediate(occlusion->gameObject());
        DestroyImmediate(session->gameObject());
        RunFrames(1);
    }
}

}  // namespace
