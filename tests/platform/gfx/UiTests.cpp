// The overlay: where images, fills and text land, group alpha, clipping and batching.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/TextEngine.h"
#include "tests/platform/gfx/GfxFixture.h"

namespace {

// Renders one frame holding just these items and returns its pixels. The opaque black default
// clear matters to Lit, which would otherwise count the background as drawn.
Texture2D DrawUi(const std::vector<UiItem>& ui, glm::vec4 clear = {0, 0, 0, 1}) {
    auto target = Target();
    RenderFrame f = OrthoFrame(target, clear);
    f.ui = ui;
    Gfx().renderer->Render(f);
    return Read(target);
}

// Fills in the rect and colour and leaves the rest at its defaults, so tests add a texture, fill,
// border or transform on top. White as the default colour leaves a texture's own colours
// unchanged.
UiItem Image(Rect r, glm::vec4 color = {1, 1, 1, 1}) {
    UiItem item;
    item.rect = r;
    item.color = color;
    return item;
}

// Screen space has its origin at the lower left; Texture2D rows start at the top.
bool Lit(const Texture2D& t, int x, int yUp) {
    // Height 0 maps to the last row, kSize - 1. Just the red channel is tested, so white and red
    // count as lit while green does not, and a value of exactly 128 counts as dark.
    return Px(t, x, kSize - 1 - yUp).x > 128;
}

TEST(Overlay, ImageCoversItsRectInScreenSpace) {
    REQUIRE_GFX();
    // The rect is x, y, width, height, so it covers columns 8 to 23 and rows 4 to 27. The probes
    // sit on the last pixel inside and the first one outside, which catches an error of one pixel
    // on any side.
    Texture2D px = DrawUi({Image({8, 4, 16, 24})});
    EXPECT_TRUE(Lit(px, 8, 4));
    EXPECT_TRUE(Lit(px, 23, 27));
    EXPECT_FALSE(Lit(px, 7, 10));
    EXPECT_FALSE(Lit(px, 24, 10));
    EXPECT_FALSE(Lit(px, 10, 3));
    EXPECT_FALSE(Lit(px, 10, 28));
}

TEST(Overlay, FillAmountShowsThePartItShould) {
    REQUIRE_GFX();
    // Linear probes sit close to the cut: half of 64 ends at 32, so 30 is lit and 34 dark, and a
    // quarter from the right starts at 48, so 46 is dark and 50 lit. Radial probes sit in the
    // middle of the quadrants. Three quarters anticlockwise from the bottom sweep lower right,
    // upper right and upper left, which leaves the lower left dark.
    struct Case {
        const char* name;
        UiFillMethod method;
        int origin;
        // Fraction of the image that is shown, from 0 for nothing to 1 for the whole.
        float amount;
        bool clockwise;
        // Probes in the 64x64 image (lower-left origin) and whether each is lit.
        std::vector<std::tuple<int, int, bool>> probes;
    } cases[] = {
        {"horizontal from the left",
         UiFillMethod::Horizontal,
         UiFillOrigin::Left,
         0.5f,
         true,
         {{10, 32, true}, {30, 32, true}, {34, 32, false}, {54, 32, false}}},
        {"horizontal from the right",
         UiFillMethod::Horizontal,
         UiFillOrigin::Right,
         0.25f,
         true,
         {{10, 32, false}, {46, 32, false}, {50, 32, true}, {62, 32, true}}},
        {"vertical from the top",
         UiFillMethod::Vertical,
         UiFillOrigin::Top,
         0.5f,
         true,
         {{32, 10, false}, {32, 54, true}}},
        {"radial quarter, clockwise from the top",
         UiFillMethod::Radial360,
         UiFillOrigin::RadialTop,
         0.25f,
         true,
         {{48, 48, true}, {16, 48, false}, {48, 16, false}, {16, 16, false}}},
        {"radial three quarters, anticlockwise from the bottom",
         UiFillMethod::Radial360,
         UiFillOrigin::RadialBottom,
         0.75f,
         false,
         {{48, 16, true}, {48, 48, true}, {16, 48, true}, {16, 16, false}}},
        {"nothing",
         UiFillMethod::Radial360,
         UiFillOrigin::RadialTop,
         0.0f,
         true,
         {{48, 48, false}}},
    };
    for (const auto& c : cases) {
        UiItem item = Image({0, 0, 64, 64});
        item.imageType = UiImageType::Filled;
        item.fillMethod = c.method;
        item.fillOrigin = c.origin;
        item.fillAmount = c.amount;
        item.fillClockwise = c.clockwise;
        // Each case gets a frame of its own, so a part lit by an earlier case can't satisfy a
        // probe.
        Texture2D px = DrawUi({item});
        for (auto [x, y, lit] : c.probes)
            EXPECT_EQ(Lit(px, x, y), lit) << c.name << " at " << x << "," << y;
    }
}

TEST(Overlay, GroupAlphaHalvesTheColourAndUvRectsPickTexels) {
    REQUIRE_GFX();
    Texture2D px = DrawUi({Image({0, 0, 64, 64}, {1, 1, 1, 0.5f})});
    // White at half alpha over black gives 0.5 * 255, about 128. The target's alpha has to stay
    // 255: scaling the source alpha by itself would give 0.25 + 0.5 = 0.75, about 191.
    EXPECT_TRUE(Near(Px(px, 32, 32), {128, 128, 128, 255}, 2));

    // Left half red, right half green; the uv rect shows only the right half.
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel32(0, 0, {255, 0, 0, 255});
    tex->SetPixel32(1, 0, {0, 255, 0, 255});
    // With linear filtering the column at x 4 would blend red into the green, and the comparison
    // below allows no difference.
    tex->filterMode = FilterMode::Point;
    UiItem raw = Image({0, 0, 64, 64});
    raw.kind = UiItemKind::RawImage;
    raw.texture = tex;
    // Given as x, y, width, height in texture fractions: sampling starts at the middle of the
    // texture and covers its right half.
    raw.uvRect = {0.5f, 0, 0.5f, 1};
    px = DrawUi({raw});
    EXPECT_TRUE(Near(Px(px, 4, 32), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(px, 60, 32), {0, 255, 0, 255}, 0));
}

TEST(Overlay, SlicedImagesKeepTheirBorders) {
    REQUIRE_GFX();
    // 4x4 texture: a one-texel red frame around white.
    auto tex = std::make_shared<Texture2D>(4, 4);
    tex->filterMode = FilterMode::Point;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tex->SetPixel32(x, y,
                            (x == 0 || y == 0 || x == 3 || y == 3)
                                ? glm::u8vec4(255, 0, 0, 255)
                                : glm::u8vec4(255, 255, 255, 255));
    UiItem item = Image({0, 0, 64, 64});
    item.texture = tex;
    item.imageType = UiImageType::Sliced;
    item.border = {1, 1, 1, 1};
    // One border texel times 4 covers columns 0 to 3 and 60 to 63. Without slicing, each texel
    // would stretch to 16 pixels and column 8 would still be red, so the white probe there tells
    // the two apart.
    item.borderScale = 4;  // 4 pixels of frame on screen
    Texture2D px = DrawUi({item});
    EXPECT_TRUE(Near(Px(px, 2, 32), {255, 0, 0, 255}, 0)) << "left border";
    EXPECT_TRUE(Near(Px(px, 61, 32), {255, 0, 0, 255}, 0)) << "right border";
    // Px counts rows from the top, so row 2 lies in the upper border.
    EXPECT_TRUE(Near(Px(px, 32, 2), {255, 0, 0, 255}, 0)) << "top border";
    EXPECT_TRUE(Near(Px(px, 8, 32), {255, 255, 255, 255}, 0)) << "stretched centre";
}

TEST(Overlay, ClipRectsAndTransformsPlaceGeometry) {
    REQUIRE_GFX();
    UiItem clipped = Image({0, 0, 64, 64});
    // The clip cuts the geometry without rescaling it: the image keeps its 64 width, and columns
    // from 32 on are simply not drawn.
    clipped.clipRect = Rect{0, 0, 32, 64};
    Texture2D px = DrawUi({clipped});
    EXPECT_TRUE(Lit(px, 10, 32));
    EXPECT_FALSE(Lit(px, 40, 32));

    // A thin bar turned 90 degrees about the centre becomes a vertical bar.
    UiItem bar = Image({0, 28, 64, 8});
    // The matrices apply from right to left: move the centre to the origin, turn, move back.
    // Rotating without the two moves would swing the bar about the screen's lower left corner. The
    // bar's rows 28 to 35 become columns 28 to 35, so each probe below has the opposite result for
    // an unturned bar.
    bar.transform = glm::translate(glm::mat4(1), glm::vec3(32, 32, 0)) *
                    glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1)) *
                    glm::translate(glm::mat4(1), glm::vec3(-32, -32, 0));
    px = DrawUi({bar});
    EXPECT_TRUE(Lit(px, 32, 5));
    EXPECT_FALSE(Lit(px, 5, 32));
}

TEST(Overlay, ItemsSharingATextureDrawInOneCall) {
    REQUIRE_GFX();
    std::vector<UiItem> ui;
    // The squares are 2 wide and 3 apart, so they are separate quads that share nothing but their
    // texture, and that is enough for one batch.
    for (int i = 0; i < 20; ++i) ui.push_back(Image({i * 3.0f, 0, 2, 2}));
    DrawUi(ui);
    // The counters describe the latest frame, so they must be read before anything else is
    // rendered.
    EXPECT_EQ(Gfx().renderer->lastFrameStats().uiBatches, 1);

    UiItem other = Image({0, 10, 4, 4});
    other.texture = Texture2D::FromColor({1, 0, 0, 1});
    // Ten items come before it and ten after, which makes three batches. The two outer runs can't
    // be joined, because items must be drawn in list order for later ones to cover earlier ones.
    ui.insert(ui.begin() + 10, other);
    DrawUi(ui);
    EXPECT_EQ(Gfx().renderer->lastFrameStats().uiBatches, 3)
        << "a different texture splits the run";
}

TEST(Overlay, TextDrawsInsideItsLabelRect) {
    REQUIRE_GFX();
    UiItem label;
    label.kind = UiItemKind::Text;
    label.text = "Hi";
    label.rect = {4, 20, 40, 24};
    label.textStyle.fontSize = 20;
    label.textStyle.alignment = TextAnchor::MiddleCenter;
    label.color = {1, 1, 1, 1};
    Texture2D px = DrawUi({label});
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The threshold is lower than in Lit because thin strokes and smoothed glyph edges
            // often cover a pixel only in part.
            const bool lit = Px(px, x, kSize - 1 - y).x > 100;
            // The label spans 4 + 40 = 44 across and 20 + 24 = 44 up, with both upper ends left
            // out.
            const bool inRect = x >= 4 && x < 44 && y >= 20 && y < 44;
            (inRect ? inside : outside) += lit;
        }
    // The minimum guards against an empty label, which would pass the check for stray pixels.
    EXPECT_GT(inside, 20) << "glyph pixels in the label";
    EXPECT_EQ(outside, 0);
}

}  // namespace
