/*
 * Checks which graphics lie under a point and in what order, by comparing the names from
 * EventSystem::RaycastAll, topmost first, with a hand-made scene. UiSystem::CollectGraphics gives
 * the same stacking the other way round, back to front, for drawing. The scenes cover sibling
 * order, canvas sorting, graphics that let pointers through, and masks. Most points are the screen
 * centre, (200, 400), where the rects overlap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

class HitTestTest : public UiFixture {
protected:
    // Keeps the order of the raycast, so a test can compare the whole stack at once and an
    // unexpected extra hit fails too.
    std::vector<std::string> HitsAt(glm::vec2 p) {
        std::vector<std::string> names;
        for (const RaycastResult& r : EventSystem::RaycastAll(p))
            names.push_back(r.gameObject->name());
        return names;
    }
};

TEST_F(HitTestTest, LaterSiblingsAndChildrenAreOnTop) {
    RectTransform* canvas = MakeCanvas();
    Image* back = MakeImage("Back", canvas, {0, 0}, {200, 200});
    MakeImage("BackChild", back->rectTransform(), {0, 0}, {50, 50});
    MakeImage("Front", canvas, {50, 0}, {200, 200});
    EXPECT_EQ(HitsAt({200, 400}), (std::vector<std::string>{"Front", "BackChild", "Back"}));
    // Back spans x 100..300 and Front x 150..350, so 110 is left of Front; BackChild starts at
    // 175.
    EXPECT_EQ(HitsAt({110, 400}), (std::vector<std::string>{"Back"}));

    // Moving a sibling last puts it on top.
    back->transform()->SetAsLastSibling();
    // BackChild moves up along with its parent, because a subtree is drawn as a block.
    EXPECT_EQ(HitsAt({200, 400}), (std::vector<std::string>{"BackChild", "Back", "Front"}));
}

TEST_F(HitTestTest, CanvasesStackBySortingOrderNotCreation) {
    RectTransform* top = MakeCanvas("Top", 5);
    RectTransform* bottom = MakeCanvas("Bottom", -1);
    MakeImage("OnTop", top, {0, 0}, {100, 100});
    MakeImage("Below", bottom, {0, 0}, {100, 100});
    // A nested canvas with its own order rises above both; one without stays in its parent.
    RectTransform* popup = MakeRect("Popup", bottom, {0, 0}, {100, 100});
    auto* nested = Add<Canvas>(popup);
    nested->overrideSorting = true;
    nested->sortingOrder = 10;
    // PopupImage sits under the lowest canvas but is sorted by its nested canvas's 10, above Top's
    // 5.
    MakeImage("PopupImage", popup, {0, 0}, {100, 100});
    RectTransform* plain = MakeRect("Plain", top, {0, 0}, {100, 100});
    Add<Canvas>(plain)->sortingOrder = 99;  // not overriding: ignored
    MakeImage("PlainImage", plain, {0, 0}, {100, 100});

    EXPECT_EQ(HitsAt({200, 400}),
              (std::vector<std::string>{"PopupImage", "PlainImage", "OnTop", "Below"}));
    auto graphics = UiSystem::CollectGraphics();
    ASSERT_EQ(graphics.size(), 4u);
    EXPECT_EQ(graphics.front()->name(), "Below");
    // The draw order is the index in the collected list, counted across all canvases rather than
    // restarted for each one.
    for (size_t i = 0; i < graphics.size(); ++i)
        EXPECT_EQ(graphics[i]->drawOrder(), static_cast<int>(i));
    EXPECT_EQ(graphics.back()->sortingOrder(), 10);
}

// Three images cover Floor at the centre, and each is taken out of the raycast by a different
// switch: the target flag, the object's active state and the component's enabled state.
TEST_F(HitTestTest, GraphicsThatTakeNoPointersLetThemThrough) {
    RectTransform* canvas = MakeCanvas();
    MakeImage("Floor", canvas, {0, 0}, {400, 800});
    Image* label = MakeImage("NotATarget", canvas, {0, 0}, {100, 100});
    label->raycastTarget = false;
    Image* hidden = MakeImage("Inactive", canvas, {0, 0}, {100, 100});
    hidden->gameObject()->SetActive(false);
    Image* off = MakeImage("Disabled", canvas, {0, 0}, {100, 100});
    off->SetEnabled(false);
    // Fully transparent still catches pointers, as a blocker should.
    MakeImage("Clear", canvas, {0, 200}, {100, 100})->color = glm::vec4(0);

    EXPECT_EQ(HitsAt({200, 400}), (std::vector<std::string>{"Floor"}));
    EXPECT_EQ(HitsAt({200, 600}), (std::vector<std::string>{"Clear", "Floor"}));
    EXPECT_TRUE(HitsAt({-5, 400}).empty());
    // Hidden objects drop out of the draw list as well.
    std::vector<std::string> drawn;
    for (Graphic* g : UiSystem::CollectGraphics()) drawn.push_back(g->name());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Floor"), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "Inactive"), drawn.end());
    // A graphic left out of the draw list reports -1 instead of an index from an earlier pass.
    EXPECT_EQ(hidden->drawOrder(), -1);
}

TEST_F(HitTestTest, MasksClipHitsToTheirRect) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* viewport = MakeRect("Viewport", canvas, {0, 0}, {100, 100});
    Add<RectMask2D>(viewport);
    // Wide spans x 50..350, while the mask lets through only x 150..250.
    Image* wide = MakeImage("Wide", viewport, {0, 0}, {300, 50});
    EXPECT_EQ(HitsAt({200, 400}), (std::vector<std::string>{"Wide"}));
    EXPECT_TRUE(HitsAt({320, 400}).empty());  // inside the image, outside the mask
    // The clip rect is optional, so it has to be present before it is read below.
    ASSERT_TRUE(wide->clipRect());
    EXPECT_EQ(*wide->clipRect(), (Rect{150, 350, 100, 100}));
}

}  // namespace
