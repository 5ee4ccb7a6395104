#pragma once
// One headless device for the whole program (EGL start-up is the slow part), small targets,
// and pixel helpers. Pixel rows are read top-down, as Texture2D stores them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/Texture2D.h"
#include "tests/gfxsupport/HeadlessGraphics.h"

struct GfxContext {
    std::unique_ptr<GraphicsDevice> device;
    std::unique_ptr<Renderer> renderer;
    std::string error;
    void Start();
    void Stop();
};

GfxContext& Gfx();

#define REQUIRE_GFX()                                                                   \
    do {                                                                                \
        if (!Gfx().device) GTEST_SKIP() << "EGL could not start here: " << Gfx().error; \
    } while (0)

constexpr int kSize = 64;

// Orthographic camera at z = -5 looking along +Z; the view spans [-1, 1] on both axes.
RenderFrame OrthoFrame(std::shared_ptr<RenderTexture> target, glm::vec4 clear = {0, 0, 0, 1});
// Perspective camera at `eye` looking at the origin.
RenderFrame PerspectiveFrame(std::shared_ptr<RenderTexture> target, glm::vec3 eye, float fov = 40);
std::shared_ptr<RenderTexture> Target(int size = kSize);
Texture2D Read(const std::shared_ptr<RenderTexture>& target);
glm::ivec4 Px(const Texture2D& t, int x, int y);
float Luma(glm::ivec4 c);
glm::mat4 Translate(glm::vec3 p, float scale = 1);
glm::mat4 At(glm::vec3 p, glm::vec3 scale = glm::vec3(1));
