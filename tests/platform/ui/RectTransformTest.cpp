/*
 * Checks the layout arithmetic of RectTransform and the canvas scale, with expected values worked
 * out by hand. A rect's size is the span between its anchors plus sizeDelta, and its pivot lies at
 * anchoredPosition from the matching point between the anchors. The tests follow that result into
 * local positions, screen rects and world corners. They also cover changes made from outside: a
 * moved Transform, a resized parent, a new screen size or a copy under another parent. Setters are
 * visible at once on the rect itself, while children follow in the next layout pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Prefab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Compares within a thousandth, since scaling and anchor maths leave rounding errors; the text
// names the failing case.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

struct GeometryCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Measured from the rect's own pivot, so a centred pivot on a 100 x 50 rect gives (-50, -25).
    Rect localRect;
    glm::vec2 localPosition;  // from the parent's pivot
    Rect screenRect;
};

class RectTransformTest : public UiFixture {};

// The parent is 400 x 200, centred on a 400 x 800 screen: it spans x 0..400, y 300..500.
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRect) {
    // Worked example, "left column, pivot top": the anchors span 0 x 200, so sizeDelta (60, -20)
    // gives 60 x 180. The pivot's anchor point is the parent's top-left, (-200, 100) from its
    // centre, and adding (5, -10) gives (-195, 90). On screen the left edge is 200 - 195 = 5 and
    // the top 400 + 90 = 490, so the bottom is 310.
    const GeometryCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {10, 20},
         {-50, -25, 100, 50},
         {10, 20},
         {160, 395, 100, 50}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 50},
         {10, 20},
         {0, 0, 100, 50},
         {-190, -80},
         {10, 320, 100, 50}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -20},
         {-100, -50, 100, 50},
         {190, 80},
         {290, 430, 100, 50}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -40},
         {0, 0},
         {-190, -80, 380, 160},
         {0, 0},
         {10, 320, 380, 160}},
        {"bottom strip",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 30},
         {0, 5},
         {-200, 0, 400, 30},
         {0, -95},
         {0, 305, 400, 30}},
        {"left column, pivot top",
         {0, 0},
         {0, 1},
         {0, 1},
         {60, -20},
         {5, -10},
         {0, -180, 60, 180},
         {-195, 90},
         {5, 310, 60, 180}},
    };
    RectTransform* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", canvas, {0, 0}, {400, 200});
    for (const GeometryCase& c : cases) {
        RectTransform* rt = CreateUiObject(c.name, parent);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        // The results below are read without running a frame, so they must be current as soon as
        // the setters return.
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt->rect(), c.localRect, c.name);
        const glm::vec3 local = rt->transform()->localPosition();
        EXPECT_NEAR(local.x, c.localPosition.x, 1e-3f) << c.name;
        EXPECT_NEAR(local.y, c.localPosition.y, 1e-3f) << c.name;
        ExpectRect(rt->ScreenRect(), c.screenRect, c.name);
        auto corners = rt->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
        // The two corners checked here are the top-left and the bottom-right, so a wrong corner
        // order would show up. World and screen units agree because this canvas has a scale of 1.
        EXPECT_NEAR(corners[1].y, c.screenRect.yMax(), 1e-3f) << c.name;
        EXPECT_NEAR(corners[3].x, c.screenRect.xMax(), 1e-3f) << c.name;
    }
}

TEST_F(RectTransformTest, MovingTheTransformIsReadBackAsTheAnchoredPosition) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", canvas, {0, 0}, {400, 200});
    RectTransform* rt = CreateUiObject("Corner", parent);
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetAnchoredPosition({-10, -20});
    // The anchor is the parent's top-right corner, (200, 100) from its centre; adding (-10, -20)
    // gives (190, 80).
    EXPECT_EQ(rt->transform()->localPosition(), glm::vec3(190, 80, 0));

    // A tween or a script moving the Transform wins over the stored position.
    rt->transform()->SetLocalPosition({150, 60, 7});
    // Worked back from the anchor: (150 - 200, 60 - 100) = (-50, -40). The depth 7 has no
    // counterpart in the anchored position and must survive.
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-50, -40));
    EXPECT_EQ(rt->transform()->localPosition().z, 7);

    // A parent that grows keeps the child at its anchors, not at its old local position.
    parent->SetSizeDelta({300, 100});
    // The pass run by this frame moves the child. The parent is now 300 x 100, so its corner is at
    // (150, 50) and the child goes to (100, 10).
    Frame();
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-50, -40));
    EXPECT_EQ(rt->transform()->localPosition(), glm::vec3(100, 10, 7));
}

TEST_F(RectTransformTest, SizingAlongAnAxisKeepsTheAnchors) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("Bar", canvas, {0, 0}, {200, 20});
    RectTransform* fill = CreateUiObject("Fill", bar);
    fill->SetAnchors({0, 0}, {0.5f, 1});
    fill->SetPivot({0, 0.5f});
    fill->SetSizeDelta({0, 0});
    // Half of the bar's 200 comes from the anchors, and sizeDelta adds nothing.
    EXPECT_EQ(fill->rect().width, 100);

    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    EXPECT_EQ(fill->rect().width, 150);
    // The anchors still supply 100, so the wanted 150 is stored as a sizeDelta of 50.
    EXPECT_EQ(fill->sizeDelta(), glm::vec2(50, 0));
    EXPECT_EQ(fill->anchorMax(), glm::vec2(0.5f, 1));
    ExpectRect(fill->ScreenRect(), {100, 390, 150, 20}, "fill");

    // Edge offsets move one side only.
    fill->SetOffsetMin({10, 2});
    EXPECT_EQ(fill->offsetMin(), glm::vec2(10, 2));
    // The right edge stays at 250 and the top at 410; the left and bottom edges move in by 10 and
    // 2, which shrinks the rect to 140 x 18.
    ExpectRect(fill->ScreenRect(), {110, 392, 140, 18}, "after offsetMin");
}

TEST_F(RectTransformTest, ScaledParentsScaleTheScreenRectAndPointMapping) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* card = MakeRect("Card", canvas, {0, 0}, {200, 100});
    card->transform()->SetLocalScale(glm::vec3(0.5f));
    RectTransform* inner = MakeRect("Inner", card, {50, 0}, {40, 40});
    // Halved by the card: the offset 50 becomes 25, so the centre is at x 225, and the side of 40
    // becomes 20.
    ExpectRect(inner->ScreenRect(), {215, 390, 20, 20}, "inner");
    // Point mapping undoes the scale; the rect's centre is its pivot and maps to the local origin.
    auto local = inner->ScreenToLocal({225, 400});
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 0, 1e-3f);
    EXPECT_TRUE(inner->ContainsScreenPoint({216, 391}));
    EXPECT_FALSE(inner->ContainsScreenPoint({214, 400}));
}

struct ScaleCase {
    int screenW, screenH;
    glm::vec2 reference;
    // 0 follows the width and 1 the height; values between blend the two ratios.
    float match;
    float scale;
};

TEST_F(RectTransformTest, CanvasScaleFollowsTheScreenAgainstTheReferenceResolution) {
    // On 1080 x 2340 the width ratio is 1080 / 540 = 2 and the height ratio 2340 / 960 = 2.4375. A
    // match of 0.5 gives their geometric mean, about 2.208, not the average.
    const ScaleCase cases[] = {
        {1080, 1920, {540, 960}, 0, 2},
        {1080, 2340, {540, 960}, 0, 2},
        {1080, 2340, {540, 960}, 1, 2.4375f},
        {1080, 2340, {540, 960}, 0.5f, std::sqrt(2 * 2.4375f)},
        {400, 800, {0, 0}, 0, 1},  // no reference: scaleFactor as set
    };
    RectTransform* canvasRect = MakeCanvas();
    Canvas* canvas = canvasRect->GetComponent<Canvas>();
    // One badge serves all cases, so each row also checks that the layout of the row before is
    // replaced.
    RectTransform* badge = CreateUiObject("Badge", canvasRect);
    badge->SetAnchors({1, 1}, {1, 1});
    badge->SetPivot({1, 1});
    badge->SetSizeDelta({100, 100});
    badge->SetAnchoredPosition({0, 0});
    for (const ScaleCase& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        canvas->referenceResolution = c.reference;
        canvas->matchWidthOrHeight = c.match;
        Frame();
        const std::string what = std::to_string(c.screenW) + "x" + std::to_string(c.screenH) +
                                 " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->effectiveScaleFactor(), c.scale, 1e-4f) << what;
        // The canvas measures itself in units, not pixels: at scale 2 a 1080 x 1920 screen is 540
        // x 960 units.
        const glm::vec2 size = canvasRect->rect().size();
        EXPECT_NEAR(size.x * c.scale, c.screenW, 1e-2f) << what;
        EXPECT_NEAR(size.y * c.scale, c.screenH, 1e-2f) << what;
        // The badge stays in the top-right corner, 100 units square.
        const float side = 100 * c.scale;
        ExpectRect(badge->ScreenRect(), {c.screenW - side, c.screenH - side, side, side}, what);
    }
}

TEST_F(RectTransformTest, SceneFieldsAndClonesKeepTheAnchoredPosition) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* left = MakeRect("Left", canvas, {-100, 0}, {100, 300});
    RectTransform* right = MakeRect("Right", canvas, {100, 0}, {150, 300});
    RectTransform* card = CreateUiObject("Card", left);
    // Anchored to the parent's top-left corner. Size and pivot keep their defaults, 100 x 100 and
    // centred.
    card->SetAnchors({0, 1}, {0, 1});
    card->SetAnchoredPosition({10, -10});

    // A copy placed under another parent sits at the same spot relative to its anchors.
    auto* copy = Instantiate(card, right->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->anchoredPosition(), glm::vec2(10, -10));
    // Right spans x 225..375, y 250..550.
    ExpectRect(copy->ScreenRect(), {185, 490, 100, 100}, "copy");
}

}  // namespace

// The layout runs once a frame; a size change after that pass (in Update, a tween) still
// reaches the children's Transforms by the time the frame is drawn, and a new screen size
// reaches rects that were cached before it.
TEST_F(RectTransformTest, ChangesAfterTheFramePassReachChildrenBeforeDrawing) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {200, 100});
    RectTransform* corner = MakeRect("Corner", panel, {0, 0}, {10, 10});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetAnchoredPosition({-5, -5});
    RectTransform* fill = MakeRect("Fill", canvas, {0, 0}, {0, 0});
    // With anchors on the canvas corners and a sizeDelta of 0, Fill is exactly as large as the
    // canvas.
    fill->SetAnchors({0, 0}, {1, 1});
    RunFrames(1);
    EXPECT_NEAR(corner->transform()->localPosition().x, 95, 1e-3);

    panel->SetSizeDelta({300, 100});  // as a behaviour's Update would
    // Collecting the graphics also brings the layout up to date: the panel's right edge is now 150
    // from its centre, so the corner goes to 150 - 5 = 145 without another frame.
    UiSystem::CollectGraphics();      // what the renderer asks for
    EXPECT_NEAR(corner->transform()->localPosition().x, 145, 1e-3);
    EXPECT_NEAR(corner->transform()->position().x, 200 + 145, 1e-3);

    ExpectRect(fill->rect(), {-200, -400, 400, 800}, "before the screen change");
    // Set directly on the engine's screen, so nothing tells the cached rects; the next frame's
    // pass has to notice the change itself.
    engine->screen().width = 600;
    RunFrames(1);
    ExpectRect(fill->rect(), {-300, -400, 600, 800}, "after the next frame's pass");
    EXPECT_NEAR(canvas->transform()->position().x, 300, 1e-3);
}
