/*
 * Sets up a small square screen with UI drawing attached and a root canvas, lets tests place
 * elements from the lower left, and reads the drawn frame back as pixels. A test builds its tree,
 * calls Draw once the tree is complete, and then samples the returned texture with At or
 * LitPixels.
 */
#include "tests/platform/uidraw/UiDrawFixture.h"

#include <memory>

#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/render/Graphics.h"
#include "platform/render/SceneRenderer.h"
#include "platform/uidraw/UiDraw.h"

UiDrawFixture::UiDrawFixture() {
    engine->screen().width = kScreen;
    engine->screen().height = kScreen;
    SharedRenderer();
    UiDraw::Attach();
    GraphicsLog::SetHandler(FailOnGraphicsMessage);
    GameObject* root = GameObject::Create("Canvas");
    canvas = root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
}

UiDrawFixture::~UiDrawFixture() {
    // The handler and the drawing are attached globally, so both are undone here before the next
    // test's fixture sets them again.
    GraphicsLog::SetHandler(nullptr);
    UiDraw::Detach();
}

RectTransform* UiDrawFixture::MakeRect(const std::string& name, RectTransform* parent,
                                       glm::vec2 position, glm::vec2 size) {
    RectTransform* rt = CreateUiObject(name, parent);
    // With anchors and pivot all at the lower left, the anchored position is the offset between
    // the two lower-left corners.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* UiDrawFixture::MakeImage(const std::string& name, RectTransform* parent, glm::vec2 position,
                                glm::vec2 size, glm::vec4 color) {
    Image* image = Add<Image>(MakeRect(name, parent, position, size));
    image->color = color;
    return image;
}

Texture2D UiDrawFixture::Draw() {
    RunFrames(1);
    Texture2D out(1, 1);
    std::string error;
    EXPECT_TRUE(Graphics::ReadPixels(nullptr, out, &error)) << error;
    return out;
}

glm::ivec4 UiDrawFixture::At(const Texture2D& screen, int x, int y) {
    // Flips the row: on a 128-pixel screen canvas y 0 is row 127 and y 127 is row 0.
    return glm::ivec4(screen.GetPixel32(x, screen.height() - 1 - y));
}

int UiDrawFixture::LitPixels(const Texture2D& screen, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::ivec4 p = At(screen, x, y);
            // The channels are summed and alpha is ignored. (20, 20, 20) totals 60 and still
            // counts as background; (21, 20, 20) is lit.
            if (p.x + p.y + p.z > 60) ++lit;
        }
    return lit;
}
