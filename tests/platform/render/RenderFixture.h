#pragma once
// A world on a manual clock with one headless device and scene renderer for the whole program
// (EGL start-up is the slow part), a small screen, and scene-building and pixel helpers.
#include <memory>
#include <string>

#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/support/EngineFixture.h"

constexpr int kScreen = 64;

// The program's device and renderer, or the reason there are none.
inline SceneRenderer* SharedRenderer() {
    return SharedSceneRenderer(kScreen);
}
inline const std::string& GraphicsError() {
    return SharedGraphicsError();
}

#define REQUIRE_RENDERER()                                                                      \
    do {                                                                                        \
        if (!SharedRenderer()) GTEST_SKIP() << "EGL could not start here: " << GraphicsError(); \
    } while (0)

class RenderFixture : public EngineFixture {
protected:
    RenderFixture();
    ~RenderFixture() override;

    // A camera at `position` looking along +Z (tagged "MainCamera" unless told otherwise).
    Camera* AddCamera(glm::vec3 position = {0, 0, -3}, glm::vec4 clear = {0, 0, 0, 1},
                      const std::string& tag = "MainCamera");
    // A primitive with an unlit or lit material of the given colour.
    MeshRenderer* AddMesh(PrimitiveType type, glm::vec3 position,
                          std::shared_ptr<Material> material);
    static std::shared_ptr<Material> Colour(glm::vec4 rgba, const char* shader = "Unlit/Color");

    // Destroys every object now (between the rows of a table).
    void ClearScene();
    // The screen as rendered by the last frame.
    Texture2D ScreenPixels();
    Texture2D Read(const std::shared_ptr<RenderTexture>& target);
};

// Graphics messages fail a test unless one of these is alive (for tests of bad input).
class GraphicsLogQuiet {
public:
    GraphicsLogQuiet();
    ~GraphicsLogQuiet();
};

glm::ivec4 Px(const Texture2D& t, int x, int y);
