// Images, raw images, groups, masks and debug buttons drawn over a black screen, checked by
// pixels where they must be.
#include <glm/gtc/quaternion.hpp>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GUI.h"
#include "platform/ui/RawImage.h"
#include "tests/platform/uidraw/UiDrawFixture.h"

namespace {

class UiDrawImages : public UiDrawFixture {};

// A texture of `size` pixels: `edge` pixels of border red, the rest green.
std::shared_ptr<Texture2D> Framed(int size, int edge) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // For size 16 and edge 4, columns and rows 0..3 and 12..15 are red, and 4..11 in both
            // directions stay green.
            const bool border = x < edge || y < edge || x >= size - edge || y >= size - edge;
            t->SetPixel32(x, y, border ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 255, 0, 255));
        }
    t->Apply();
    return t;
}

TEST_F(UiDrawImages, ImageFillsItsRectAndChildrenDrawOverParents) {
    REQUIRE_RENDERER();
    Image* back = MakeImage("Back", canvas, {16, 16}, {96, 96}, {0, 0, 1, 1});
    // The position counts from the parent's corner, so the child covers 48..80 on the canvas while
    // Back covers 16..112. That puts (64, 64) on the child and (20, 20) and (110, 110) on Back
    // alone.
    MakeImage("Child", back->rectTransform(), {32, 32}, {32, 32}, {1, 0.5f, 0, 1});
    Texture2D px = Draw();
    EXPECT_TRUE(Near(At(px, 20, 20), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(px, 110, 110), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(px, 64, 64), {255, 128, 0, 255})) << "the child is on top";
    EXPECT_TRUE(Near(At(px, 8, 64), {0, 0, 0, 255})) << "outside every rect";
    EXPECT_TRUE(Near(At(px, 120, 64), {0, 0, 0, 255}));
}

TEST_F(UiDrawImages, CanvasGroupAlphaScalesTheColour) {
    REQUIRE_RENDERER();
    struct Case {
        const char* what;
        std::vector<float> groups;  // outermost first
        int expected;               // white over black
    };
    // Nested alphas multiply: 0.5 x 0.5 x 255 is about 64. White over black makes each channel
    // read as the combined alpha.
    const Case cases[] = {
        {"no group", {}, 255},
        {"half", {0.5f}, 128},
        {"half of half", {0.5f, 0.5f}, 64},
        {"hidden", {0.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* parent = MakeRect("Groups", canvas, {0, 0}, {128, 128});
        RectTransform* at = parent;
        for (float alpha : c.groups) {
            // Each alpha goes on the innermost rect so far, and a new child is then hung below it.
            // The image therefore ends up under every group of the case, or directly in a plain
            // rect when there are none.
            Add<CanvasGroup>(at)->alpha = alpha;
            at = MakeRect("Group", at, {0, 0}, {128, 128});
        }
        MakeImage("White", at, {32, 32}, {64, 64}, {1, 1, 1, 1});
        const int e = c.expected;
        EXPECT_TRUE(Near(At(Draw(), 64, 64), {e, e, e, 255}, 2));
        // Destroying the outermost rect takes the whole chain with it. Left in place, its white
        // square would show through in the next case.
        DestroyImmediate(parent->gameObject());
    }
}

TEST_F(UiDrawImages, FilledImageAtHalfCoversHalfItsRect) {
    REQUIRE_RENDERER();
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        // Counted from the image's own lower-left corner; the loop shifts it to where the image
        // sits.
        glm::ivec4 litHalf;  // x0, y0, x1, y1 of the half that must be covered
    };
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, {0, 0, 32, 64}},
        {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, {32, 0, 64, 64}},
        {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, {0, 0, 64, 32}},
        {"vertical from the top", Image::FillMethod::Vertical, 1, true, {0, 32, 64, 64}},
        // From the bottom, clockwise as seen on the screen, sweeps up the left side.
        {"radial clockwise from the bottom", Image::FillMethod::Radial360, 0, true, {0, 0, 32, 64}},
        {"radial anticlockwise from the bottom",
         Image::FillMethod::Radial360,
         0,
         false,
         {32, 0, 64, 64}},
        {"radial clockwise from the left", Image::FillMethod::Radial360, 3, true, {0, 32, 64, 64}},
    };
    constexpr int kX = 32, kY = 32;  // where the 64 x 64 image sits
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* image = MakeImage("Fill", canvas, {kX, kY}, {64, 64}, {1, 1, 1, 1});
        image->type = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = 0.5f;
        Texture2D px = Draw();
        // The right half {32, 0, 64, 64} becomes {64, 32, 96, 96} on the canvas.
        const glm::ivec4 h = c.litHalf + glm::ivec4(kX, kY, kX, kY);
        const int all = LitPixels(px, kX, kY, kX + 64, kY + 64);
        const int inHalf = LitPixels(px, h.x, h.y, h.z, h.w);
        // Two checks are needed. A full image would pass the second but light 4096 pixels instead
        // of about 2048, and a wrong half would pass the first but leave the expected half dark.
        // The slack of 64 pixels is one row or column of the image, for edges that fall between
        // pixels.
        EXPECT_NEAR(all, 64 * 32, 64) << "half the rect";
        EXPECT_GE(inHalf, 64 * 32 - 64) << "and it is the right half";
        DestroyImmediate(image->gameObject());
    }
}

TEST_F(UiDrawImages, RawImageShowsThePartItsUvRectPicks) {
    REQUIRE_RENDERER();
    // Quadrants; rows run top-down, texture coordinates bottom-up.
    auto quadrants = std::make_shared<Texture2D>(8, 8);
    const glm::u8vec4 topLeft(255, 0, 0, 255), topRight(0, 255, 0, 255), bottomLeft(0, 0, 255, 255),
        bottomRight(255, 255, 0, 255);
    // Rows 0..3 are the top of the picture, which in texture coordinates is v from 0.5 to 1.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            quadrants->SetPixel32(
                x, y, y < 4 ? (x < 4 ? topLeft : topRight) : (x < 4 ? bottomLeft : bottomRight));
    quadrants->Apply();
    struct Case {
        Rect uv;
        glm::u8vec4 expected;
    };
    // Each rect is x, y, width, height in texture coordinates, so a y of 0.5 picks the upper half:
    // {0.5, 0.5, 0.5, 0.5} is the top right quadrant, green.
    const Case cases[] = {{{0.5f, 0.5f, 0.5f, 0.5f}, topRight},
                          {{0, 0, 0.5f, 0.5f}, bottomLeft},
                          {{0, 0.5f, 0.5f, 0.5f}, topLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uv.x << ", " << c.uv.y);
        auto* raw = Add<RawImage>(MakeRect("Raw", canvas, {32, 32}, {64, 64}));
        raw->texture = quadrants;
        raw->uvRect = c.uv;
        Texture2D px = Draw();
        // Well inside, away from where filtering blends in the neighbours.
        for (glm::ivec2 p : {glm::ivec2(64, 64), glm::ivec2(44, 44), glm::ivec2(84, 84)})
            EXPECT_TRUE(Near(At(px, p.x, p.y), glm::ivec4(c.expected), 2)) << p.x << ", " << p.y;
        DestroyImmediate(raw->gameObject());
    }
}

TEST_F(UiDrawImages, SlicedSpriteKeepsItsBordersAtCanvasScale) {
    REQUIRE_RENDERER();
    // 16 pixels with a 4-pixel red frame; 8 screen pixels in from the left edge of a 64-pixel
    // image is frame only when the frame is drawn at least that wide.
    auto sprite = Sprite::Create(Framed(16, 4), {0, 0, 16, 16}, {0.5f, 0.5f}, {4, 4, 4, 4});
    struct Case {
        const char* what;
        float scale;
        Image::Type type;
        glm::ivec4 expected;
    };
    const Case cases[] = {
        {"sliced at scale 1: a 4-pixel frame", 1, Image::Type::Sliced, {0, 255, 0, 255}},
        {"stretched: a 16-pixel frame", 1, Image::Type::Simple, {255, 0, 0, 255}},
        {"sliced at scale 4: a 16-pixel frame", 4, Image::Type::Sliced, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale stays on the shared canvas after a case, so every case sets its own.
        canvas->GetComponent<Canvas>()->scaleFactor = c.scale;
        // Dividing by the scale keeps the image at 64 screen pixels, 16 units at scale 4, so the
        // same sample points serve all cases.
        const float units = 64 / c.scale;
        Image* image = MakeImage("Framed", canvas, {0, 0}, {units, units}, {1, 1, 1, 1});
        image->sprite = sprite;
        image->type = c.type;
        Texture2D px = Draw();
        // x 8 lies beyond a 4-pixel frame but within a 16-pixel one. Simple stretches the 16-pixel
        // sprite fourfold, frame included; Sliced widens the frame only by the canvas scale.
        EXPECT_TRUE(Near(At(px, 8, 32), c.expected, 4));
        EXPECT_TRUE(Near(At(px, 32, 32), {0, 255, 0, 255}, 2)) << "the middle stretches";
        EXPECT_TRUE(Near(At(px, 1, 32), {255, 0, 0, 255}, 2)) << "the outer edge is frame";
        DestroyImmediate(image->gameObject());
    }
}

TEST_F(UiDrawImages, MaskClipsAndRotationTurnsTheRect) {
    REQUIRE_RENDERER();
    // The mask ends at x 64 while the image inside it runs to 128, so of the two samples at y 20,
    // x 32 is kept and x 100 is cut.
    RectTransform* masked = MakeRect("Mask", canvas, {0, 0}, {64, 128});
    Add<RectMask2D>(masked);
    MakeImage("Wide", masked, {0, 0}, {128, 40}, {1, 1, 1, 1});
    // 80 x 16 about its centre at (64, 64), turned an eighth: a diagonal bar, not its bounds.
    Image* bar = MakeImage("Bar", canvas, {24, 56}, {80, 16}, {0, 1, 0, 1});
    // MakeImage leaves the pivot in the lower-left corner, and the bar would turn about that. With
    // the pivot moved to the middle, the position has to be given again as the centre: 24 + 40 and
    // 56 + 8 are both 64.
    bar->rectTransform()->SetPivot({0.5f, 0.5f});
    bar->rectTransform()->SetAnchoredPosition({64, 64});
    bar->transform()->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    Texture2D px = Draw();
    EXPECT_TRUE(Near(At(px, 32, 20), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(px, 100, 20), {0, 0, 0, 255})) << "cut off by the mask";
    // (88, 88) is about 34 from the centre along the diagonal, within the half length of 40.
    for (glm::ivec2 p : {glm::ivec2(64, 64), glm::ivec2(88, 88), glm::ivec2(40, 40)})
        EXPECT_TRUE(Near(At(px, p.x, p.y), {0, 255, 0, 255})) << "along the bar " << p.x;
    // (96, 64) lies inside the bar as it was before turning, so it shows that the rotation took
    // effect. The other two lie inside the turned bar's bounding box, but about 34 from its axis,
    // where the half width is 8.
    for (glm::ivec2 p : {glm::ivec2(88, 40), glm::ivec2(40, 88), glm::ivec2(96, 64)})
        EXPECT_TRUE(Near(At(px, p.x, p.y), {0, 0, 0, 255})) << "off the bar " << p.x;
}

class DebugPanel : public Behaviour {
public:
    void OnGUI() override {
        // The colours are set on a local copy, so the skin's own button style stays as it was.
        GUIStyle style = GUI::skin().button;
        style.backgroundColor = {0, 0, 1, 1};
        style.textColor = {1, 1, 0, 1};
        GUI::Button(Rect{8, 8, 112, 40}, "Skip", style);  // from the top left
    }
};

TEST_F(UiDrawImages, DebugButtonsDrawOverTheCanvas) {
    REQUIRE_RENDERER();
    MakeImage("Under", canvas, {0, 0}, {128, 128}, {1, 0, 0, 1});
    GameObject::Create("Panel")->AddComponent<DebugPanel>();
    RunFrames(1);  // starts the panel
    Texture2D px = Draw();
    // The GUI rect counts from the top, so its rows 8..48 are canvas y 80..120. (12, 116) falls
    // inside it near the corner, clear of the label, and y 40 is well below.
    EXPECT_TRUE(Near(At(px, 12, 116), {0, 0, 255, 255})) << "background at the top left";
    EXPECT_TRUE(Near(At(px, 64, 40), {255, 0, 0, 255})) << "below the button";
    // Yellow needs red and green high and blue low, so neither the blue button nor the red image
    // beneath it can be counted.
    int yellow = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 8; x < 120; ++x)
            if (glm::ivec4 p = At(px, x, y); p.x > 200 && p.y > 200 && p.z < 60) ++yellow;
    EXPECT_GT(yellow, 20) << "the label";
}

}  // namespace
