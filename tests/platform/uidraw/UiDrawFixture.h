#pragma once
// A 128 x 128 off-screen screen (one device for the whole program: EGL start-up is the slow
// part) with the UI drawing attached, a root canvas, and pixel helpers. Rows read top-down;
// the canvas counts from the lower left.
#include <glm/glm.hpp>
#include <string>

#include "platform/gfx/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/gfxsupport/HeadlessGraphics.h"
#include "tests/support/EngineFixture.h"

class SceneRenderer;

constexpr int kScreen = 128;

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

class UiDrawFixture : public EngineFixture {
protected:
    UiDrawFixture();
    ~UiDrawFixture() override;

    // An element of `size` with its lower-left corner at `position` in the parent's rect.
    RectTransform* MakeRect(const std::string& name, RectTransform* parent, glm::vec2 position,
                            glm::vec2 size);
    Image* MakeImage(const std::string& name, RectTransform* parent, glm::vec2 position,
                     glm::vec2 size, glm::vec4 color);
    template <class T>
    T* Add(RectTransform* rt) {
        return rt->gameObject()->AddComponent<T>();
    }

    // Runs one frame and reads the screen.
    Texture2D Draw();
    // A screen pixel by canvas coordinates (lower-left origin).
    static glm::ivec4 At(const Texture2D& screen, int x, int y);
    // Pixels in [x0, x1) x [y0, y1) (canvas coordinates) brighter than the background.
    static int LitPixels(const Texture2D& screen, int x0, int y0, int x1, int y1);

    RectTransform* canvas = nullptr;
};
