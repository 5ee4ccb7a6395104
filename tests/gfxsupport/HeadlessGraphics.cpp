/*
 * Keeps one headless graphics device and one scene renderer per test program, built on the first
 * request and handed to later callers. If the device cannot start, the renderer stays null and the
 * reason stays readable as text. Graphics log messages and pixel mismatches become test failures
 * here too.
 */
#include "tests/gfxsupport/HeadlessGraphics.h"

#include <cstdlib>
#include <memory>

#include "platform/gfx/GraphicsDevice.h"
#include "platform/render/SceneRenderer.h"

namespace {
struct Shared {
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<SceneRenderer> renderer;
    std::string error;
    explicit Shared(int size) {
        HeadlessOptions options;
        options.width = size;
        options.height = size;
        device = GraphicsDevice::CreateHeadless(options, &error);
        if (device) renderer = std::make_unique<SceneRenderer>(*device);
    }
    // The renderer was built on a reference to the device, so it goes first.
    ~Shared() {
        renderer.reset();
        device.reset();
    }
};

// Lets the error be read without starting a device; null until Get has run.
Shared* made = nullptr;

// Only the first call's size counts.
Shared& Get(int size) {
    static Shared shared(size);
    made = &shared;
    return shared;
}
}  // namespace

SceneRenderer* SharedSceneRenderer(int size) {
    return Get(size).renderer.get();
}

const std::string& SharedGraphicsError() {
    static const std::string notStarted = "no renderer was asked for yet";
    return made ? made->error : notStarted;
}

void FailOnGraphicsMessage(const std::string& message) {
    ADD_FAILURE() << "graphics: " << message;
}

::testing::AssertionResult Near(glm::ivec4 a, glm::ivec4 e, int tolerance) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - e[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << "), expected ("
                   << e.x << ", " << e.y << ", " << e.z << ", " << e.w << ") +-" << tolerance;
    return ::testing::AssertionSuccess();
}
