/*
 * Gives the graphics tests one shared device and renderer, ready-made frames, and helpers that
 * turn a rendered target into pixels to check. The first Gfx() call starts the context and later
 * calls reuse it, even when start-up failed and both pointers stayed null. A test therefore checks
 * the device before it renders a frame and passes the target to Read.
 */
#include "tests/platform/gfx/GfxFixture.h"

#include <glm/gtc/matrix_transform.hpp>

void GfxContext::Start() {
    HeadlessOptions options;
    options.width = kSize;
    options.height = kSize;
    device = GraphicsDevice::CreateHeadless(options, &error);
    if (device) renderer = std::make_unique<Renderer>(*device);
}

void GfxContext::Stop() {
    // The renderer was built on a reference to the device, so it goes first.
    renderer.reset();
    device.reset();
}

GfxContext& Gfx() {
    static GfxContext context = [] {
        GfxContext c;
        c.Start();
        return c;
    }();
    return context;
}

RenderFrame OrthoFrame(std::shared_ptr<RenderTexture> target, glm::vec4 clear) {
    RenderFrame f;
    f.camera.SetPose({0, 0, -5}, glm::quat(1, 0, 0, 0));
    f.camera.SetOrthographic(1, 1, 0.1f, 20);
    f.camera.backgroundColor = clear;
    f.camera.targetTexture = std::move(target);
    return f;
}

RenderFrame PerspectiveFrame(std::shared_ptr<RenderTexture> target, glm::vec3 eye, float fov) {
    RenderFrame f;
    // An eye at the origin has no direction to normalise, and one straight above or below it lines
    // up with the up vector.
    f.camera.SetPose(eye, glm::quatLookAtLH(glm::normalize(-eye), glm::vec3(0, 1, 0)));
    f.camera.SetPerspective(fov, 1, 0.1f, 50);
    f.camera.backgroundColor = {0, 0, 0, 1};
    f.camera.targetTexture = std::move(target);
    return f;
}

std::shared_ptr<RenderTexture> Target(int size) {
    return std::make_shared<RenderTexture>(size, size, 24);
}

Texture2D Read(const std::shared_ptr<RenderTexture>& target) {
    Texture2D out(1, 1);
    std::string error;
    EXPECT_TRUE(Gfx().renderer->ReadPixels(target.get(), out, &error)) << error;
    return out;
}

glm::ivec4 Px(const Texture2D& t, int x, int y) {
    return glm::ivec4(t.GetPixel32(x, y));
}

float Luma(glm::ivec4 c) {
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}

glm::mat4 Translate(glm::vec3 p, float scale) {
    return glm::scale(glm::translate(glm::mat4(1), p), glm::vec3(scale));
}

glm::mat4 At(glm::vec3 p, glm::vec3 scale) {
    return glm::scale(glm::translate(glm::mat4(1), p), scale);
}
