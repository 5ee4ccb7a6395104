/*
 * Checks how CameraConfigManager picks one of a device's camera configurations by its distance
 * from a target frame rate, GPU image height and CPU image height. Each table row gives the
 * fixture a list, a starting index and a set of targets. After a few frames the test compares the
 * manager's index, the device's index, the update count and the log. List and targets have to be
 * in place before the frames run, because the choice is made during them. Further tests cover the
 * readable description and activation by index.
 */
#include <string>
#include <vector>

#include "platform/xr/ARCameraManager.h"
#include "src/ar/CameraConfigManager.h"
#include "tests/src/ar/ArFixture.h"

namespace {

using Vexo::AR::ARCameraConfig;
using Vexo::AR::CameraConfigManager;
using Describe = Vexo::AR::XRCameraConfigurationExtensionsVexo;

// The first size is the GPU image and the second the CPU image, with the frame rate range between
// them: Config(640, 480, 15, 30, 1280, 720) is a 640x480 GPU image at 15 to 30 FPS with a 1280x720
// CPU image.
XRCameraConfiguration Config(int w, int h, int minFps, int maxFps, int cw, int ch,
                             bool depth = false) {
    return {{w, h}, minFps, maxFps, {cw, ch}, depth};
}

struct ChoiceCase {
    const char* name;
    std::vector<XRCameraConfiguration> configurations;
    // Index into configurations that the device starts on.
    size_t current;
    ARCameraConfig targets;
    int chosen;
    // True if the manager has to switch the device. When false, the device must still be on
    // current after the frames.
    bool activated;
};

class CameraConfigTest : public ArFixture, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    CameraConfigTest() {
        cameraManager = camera->gameObject()->AddComponent<ARCameraManager>();
        manager = Make<CameraConfigManager>([&](CameraConfigManager* m) {
            m->cameraManager = cameraManager;
            m->logLevel = CameraConfigManager::LogLevel::Debug;
        });
    }
    ARCameraManager* cameraManager = nullptr;
    CameraConfigManager* manager = nullptr;
};

// Sets only the three switches; the target values keep their defaults, which the log test below
// shows as 30 FPS, GPU 480 and CPU 480.
ARCameraConfig Targets(bool fps, bool cpu, bool gpu) {
    ARCameraConfig c;
    c.SetTargetFps = fps;
    c.SetTargetRezCPU = cpu;
    c.SetTargetRezGPU = gpu;
    return c;
}

TEST_P(CameraConfigTest, ChoosesTheClosestToTheTargets) {
    const ChoiceCase& c = GetParam();
    device->configurationList = c.configurations;
    device->current = c.current;
    manager->aRCameraConfig = c.targets;
    int updates = 0;
    // Subscribed before any frame of this test runs, so the first listing is counted too.
    manager->ConfigurationsUpdated.Add([&] { ++updates; });
    RunFrames(3);  // the session starts; the first running frame lists and chooses
    ASSERT_EQ(manager->ConfigurationNames.size(), c.configurations.size());
    EXPECT_EQ(manager->ActiveConfigurationIndex, c.chosen);
    EXPECT_EQ(*device->current, c.activated ? static_cast<size_t>(c.chosen) : c.current);
    EXPECT_EQ(updates, 1);  // once per listing
    EXPECT_EQ(log.Contains("Activating target config: "), c.activated);
}

// In the first row 1080 is 600 away from the target 480 and 480 is 0 away, while frame rate and
// CPU size tie, so index 1 wins. In the second only the frame rate counts: 15-30 reaches 30, 60-60
// does not. The last row has the same list as the first, but with no switch on the nearer entry is
// left alone.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraConfigTest,
    ::testing::Values(
        ChoiceCase{"smaller_gpu_image_wins",
                   {Config(1920, 1080, 30, 30, 640, 480), Config(640, 480, 30, 30, 640, 480)},
                   0,
                   ARCameraConfig{},
                   1,
                   true},
        ChoiceCase{"fps_range_reaching_the_target_beats_60",
                   {Config(1280, 720, 60, 60, 640, 480), Config(1280, 720, 15, 30, 640, 480)},
                   0,
                   Targets(true, false, false),
                   1,
                   true},
        ChoiceCase{"equal_distances_keep_the_earlier",
                   {Config(640, 480, 30, 30, 640, 480), Config(640, 480, 30, 30, 640, 480, true)},
                   0,
                   ARCameraConfig{},
                   0,
                   false},
        // Nearer on the GPU image (480 against 720) but off the frame rate (60 against 30).
        ChoiceCase{"worse_on_one_target_is_not_better",
                   {Config(1280, 720, 30, 30, 640, 480), Config(640, 480, 60, 60, 640, 480)},
                   0,
                   ARCameraConfig{},
                   0,
                   false},
        ChoiceCase{"all_switches_off_lists_only",
                   {Config(1920, 1080, 30, 30, 640, 480), Config(640, 480, 30, 30, 640, 480)},
                   0,
                   Targets(false, false, false),
                   0,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraConfigDescription, ReadsLikeTheDebugLabel) {
    EXPECT_EQ(Describe::Description(Config(1920, 1080, 30, 30, 640, 480)),
              "GPU 1920x1080 30 FPS, No Depth, CPU 640x480");
    // A range is written only when the two rates differ; equal ones collapse to a single number,
    // as above.
    EXPECT_EQ(Describe::Description(Config(640, 480, 15, 30, 1280, 720, true)),
              "GPU 640x480 15-30 FPS, Supports Depth, CPU 1280x720");
}

// Gives the same set-up to a plain TEST_F. No parameter exists in this suite, so GetParam() must
// not be called in it.
class CameraConfigActivation : public CameraConfigTest {};

TEST_F(CameraConfigActivation, LogsAndGuardsTheIndex) {
    device->configurationList = {Config(640, 480, 30, 30, 640, 480),
                                 Config(1280, 720, 30, 30, 1280, 720)};
    device->current = 0;
    RunFrames(3);
    EXPECT_TRUE(log.Contains("[CameraConfigManager] Looking for config with FPS:30GPU:480CPU:480"));
    EXPECT_TRUE(
        log.Contains("Checking GPU 1280x720 30 FPS, No Depth, CPU 1280x720, configFpsDist=0, "
                     "configRezGPUDist=240, "
                     "configRezCPUDist=240"));
    manager->ActivateConfiguration(1);
    EXPECT_EQ(*device->current, 1u);
    EXPECT_TRUE(
        log.Contains("activated configuration: GPU 1280x720 30 FPS, No Depth, CPU 1280x720"));
    // The list has two entries, so 2 is the first index past its end.
    manager->ActivateConfiguration(2);
    EXPECT_TRUE(log.Contains("Unable to change camera configuration. [error 2]"));
    // The device's list changed under the names: nothing is activated.
    device->configurationList[0] = Config(320, 240, 30, 30, 320, 240);
    // Entry 0 is now described as 320x240, while the name stored at listing time still says
    // 640x480. The device therefore stays on index 1.
    manager->ActivateConfiguration(0);
    EXPECT_EQ(*device->current, 1u);
    EXPECT_TRUE(log.Contains("CONFIGURATION NAME MISMATCH!"));
    // A reset lists and chooses again on the next frame.
    manager->Reset();
    RunFrames(1);
    EXPECT_EQ(manager->ConfigurationNames.size(), 2u);
}

}  // namespace
