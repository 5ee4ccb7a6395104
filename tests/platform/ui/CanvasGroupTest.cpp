/*
 * Runs a table of settings through one fixed tree, canvas over Outer over Middle over Button with
 * a Background image behind, and checks how the two CanvasGroups combine. A row is judged on three
 * levels: the static queries asked from the button's Transform, what the Image and Button make of
 * them, and a tap counted by a click listener. The canvas is destroyed at the end of a row, so a
 * later raycast can't hit an earlier row's images.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

struct GroupValues {
    // Rows list only the leading fields and leave the rest at these neutral defaults: {0.5f} is a
    // group that changes alpha and nothing else.
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool enabled = true;
};

struct GroupCase {
    const char* name;
    GroupValues outer, middle;
    float alpha;
    bool interactable, blocks;
    const char* hit;  // what a tap on the button lands on
    int clicks;
};

class CanvasGroupTest : public UiFixture {};

TEST_F(CanvasGroupTest, EffectiveValuesCombineUpTheTree) {
    const GroupCase cases[] = {
        {"no settings", {}, {}, 1, true, true, "Button", 1},
        {"alphas multiply", {0.5f}, {0.5f}, 0.25f, true, true, "Button", 1},
        {"outer not interactable", {1, false}, {}, 1, false, true, "Button", 0},
        {"middle lets pointers through", {}, {1, true, false}, 1, true, false, "Background", 0},
        {"middle ignores its parents",
         {0.2f, false, false},
         {0.5f, true, true, true},
         0.5f,
         true,
         true,
         "Button",
         1},
        {"disabled group counts for nothing",
         {0.5f},
         {0, false, false, false, false},
         0.5f,
         true,
         true,
         "Button",
         1},
    };
    for (const GroupCase& c : cases) {
        RectTransform* canvas = MakeCanvas(c.name);
        MakeImage("Background", canvas, {0, 0}, {400, 800});
        RectTransform* outer = MakeRect("Outer", canvas, {0, 0}, {300, 300});
        RectTransform* middle = MakeRect("Middle", outer, {0, 0}, {300, 300});
        Image* image = MakeImage("Button", middle, {0, 0}, {100, 100});
        // An own alpha below 1 shows that the groups multiply it rather than replace it: two
        // groups of 0.5 give 0.8 * 0.25 = 0.2.
        image->color = {1, 1, 1, 0.8f};
        auto* button = image->gameObject()->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        for (auto [rt, v] : {std::pair{outer, c.outer}, std::pair{middle, c.middle}}) {
            auto* g = Add<CanvasGroup>(rt);
            g->alpha = v.alpha;
            g->interactable = v.interactable;
            g->blocksRaycasts = v.blocksRaycasts;
            g->ignoreParentGroups = v.ignoreParentGroups;
            // A disabled group is skipped whole: in the last row Middle's alpha 0 and false flags
            // have no effect, and Outer's 0.5 is the result.
            g->SetEnabled(v.enabled);
        }

        const Transform* leaf = image->transform();
        EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), c.alpha) << c.name;
        EXPECT_FLOAT_EQ(image->effectiveColor().w, 0.8f * c.alpha) << c.name;
        EXPECT_EQ(CanvasGroup::EffectiveInteractable(leaf), c.interactable) << c.name;
        EXPECT_EQ(button->IsInteractable(), c.interactable) << c.name;
        EXPECT_EQ(CanvasGroup::EffectiveBlocksRaycasts(leaf), c.blocks) << c.name;
        auto hits = EventSystem::RaycastAll({200, 400});
        ASSERT_FALSE(hits.empty()) << c.name;
        // Not interactable and not blocking differ here: the first still takes the hit but gives
        // no click, the second lets Background take it.
        EXPECT_EQ(hits.front().gameObject->name(), c.hit) << c.name;
        Tap({200, 400});
        EXPECT_EQ(clicks, c.clicks) << c.name;
        DestroyImmediate(canvas->gameObject());
    }
}

}  // namespace
