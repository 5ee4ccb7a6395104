/*
 * Drives the manager's pop-up path from start to end: a message clones an inactive template, fills
 * and colours the copy, slides its ribbon in and out, then calls back and destroys the copy. The
 * fixture builds the template by hand, hands it to the manager and enters Menu, so that a section
 * is running when a message arrives. The tests step simulated time with RunFor and inspect the
 * live copies through Shown, which does not see the inactive template.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "src/app/DisplayHooks.h"
#include "src/app/PopupController.h"
#include "src/main/AppTypes.h"
#include "tests/src/app/FlowFixture.h"

using Vexo::PopupController;
using Vexo::SectionType;

namespace {
// A canvas holding the section objects and an inactive pop-up template: root with the
// controller, its ribbon view, the ribbon (top edge, 128 high) and the label.
class Popups : public FlowFixture {
protected:
    Popups() {
        RegisterAppTypes();  // copies are made through the registered field lists
        canvas = CreateUiObject("Canvas");
        canvas->gameObject()->AddComponent<Canvas>();
        root->transform()->SetParent(canvas->transform(), false);
        RectTransform* popup = CreateUiObject("PopupTemplate", canvas);
        RectTransform* view = CreateUiObject("PopupUI", popup);
        RectTransform* ribbon = CreateUiObject("Ribbon", view);
        // This resting height is what both slide directions are worked out from in the ribbon
        // test.
        ribbon->SetAnchoredPosition({0, kRibbonY});
        RectTransform* label = CreateUiObject("Label", ribbon);
        auto* ui = view->gameObject()->AddComponent<Vexo::UI::PopupUI>();
        ui->ribbon = ribbon;
        ui->label = label->gameObject()->AddComponent<Text>();
        auto* controller = popup->gameObject()->AddComponent<PopupController>();
        controller->ui = ui;
        controller->background = ribbon->gameObject()->AddComponent<Image>();
        // A colour that neither known scheme uses, so a copy that keeps it shows that no scheme
        // was applied.
        controller->background->color = kTemplateColour;
        popup->gameObject()->SetActive(false);
        ux->popupControllerPrefab = controller;
        // Comes last because it runs a frame and clears the recorders; the tests then start in
        // Menu with empty journals.
        EnterSection(SectionType::Menu);
    }
    // The hook outlives the fixture, so a lambda set by one test would otherwise still decide the
    // layout in the next.
    ~Popups() override { Vexo::DisplayHooks::isRenderingNotched = nullptr; }

    // The tests rely on the order here being the order of presentation: the first entry is the
    // oldest copy and back() the newest.
    std::vector<PopupController*> Shown() const {
        std::vector<PopupController*> out;
        for (auto* p : FindObjectsOfType<PopupController>()) out.push_back(p);
        return out;
    }
    static float RibbonY(PopupController* p) {
        return p->ui->ribbon->transform()->localPosition().y;
    }

    static constexpr float kRibbonY = 40;
    static constexpr glm::vec4 kTemplateColour{0.5f, 0.5f, 0.5f, 1};
    RectTransform* canvas = nullptr;
};
}  // namespace

// Each copy runs its own clock. The second message comes 1 s after the first, so at 3.6 s the
// first is gone while the second is only 2.6 s old. The checks sit on either side of 3.5 s instead
// of on it, which leaves room for the 0.05 s step.
TEST_F(Popups, EachMessageGetsItsOwnCopyGoneThreeAndAHalfSecondsLater) {
    const double dt = 0.05;
    std::vector<std::string> dismissed;
    ux->PresentPopup(
        "first", [&] { dismissed.push_back("first"); }, PopupController::ColorScheme::Error);
    RunFor(1.0, dt);
    ux->PresentPopup(
        "second", [&] { dismissed.push_back("second"); }, PopupController::ColorScheme::Info);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    for (auto* p : shown) {
        // The copy hangs beside the running section's object, not below it, and is active although
        // the template it came from is not.
        EXPECT_EQ(p->transform()->parent(), root->transform());
        EXPECT_TRUE(p->gameObject()->activeInHierarchy());
    }
    EXPECT_EQ(shown[0]->ui->label->text, "first");
    EXPECT_EQ(shown[1]->ui->label->text, "second");
    // These references turn false once their object is destroyed, so they can still be tested
    // then; the raw pointers in shown cannot be used after that.
    Ref<GameObject> first(shown[0]->gameObject()), second(shown[1]->gameObject());

    RunFor(2.4, dt);  // 3.4 s after the first
    EXPECT_TRUE(first);
    RunFor(0.2, dt);
    EXPECT_FALSE(first);
    EXPECT_EQ(dismissed, std::vector<std::string>{"first"});
    RunFor(0.7, dt);  // 3.3 s after the second
    EXPECT_TRUE(second);
    RunFor(0.3, dt);
    EXPECT_FALSE(second);
    EXPECT_EQ(dismissed, (std::vector<std::string>{"first", "second"}));
    ASSERT_TRUE(ux->popupControllerPrefab);  // the template stays for the next message
    EXPECT_FALSE(ux->popupControllerPrefab->gameObject()->activeSelf());
}

TEST_F(Popups, RibbonSlidesInStaysAndSlidesOut) {
    struct Row {
        bool notched;
        float hidden, shown;
    };
    // With a resting height of 40 and a ribbon 128 high, a plain display slides from 168 down to
    // 40, and a notched one from -40 up to 88.
    const Row rows[] = {{false, kRibbonY + 128, kRibbonY}, {true, -kRibbonY, 128 - kRibbonY}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notched ? "notched" : "plain");
        Vexo::DisplayHooks::isRenderingNotched = [n = row.notched] { return n; };
        ux->PresentPopup("hello", nullptr, PopupController::ColorScheme::Info);
        PopupController* p = Shown().back();
        // The ribbon must already be at its hidden position when PresentPopup returns, before a
        // frame has run.
        EXPECT_FLOAT_EQ(RibbonY(p), row.hidden);
        EXPECT_FLOAT_EQ(p->ui->ribbon->transform()->localPosition().x, 0);
        const double dt = 0.05;
        RunFor(0.25, dt);
        // At 0.25 s the ribbon must be more than one unit away from both ends, which tells a slide
        // from a jump.
        EXPECT_GT(std::abs(RibbonY(p) - row.hidden), 1);
        EXPECT_GT(std::abs(RibbonY(p) - row.shown), 1);
        RunFor(0.3, dt);
        EXPECT_NEAR(RibbonY(p), row.shown, 1e-3);
        RunFor(2.5, dt);  // 3.05 s: leaving
        EXPECT_GT(std::abs(RibbonY(p) - row.shown), 1);
        RunFor(0.5, dt);
        EXPECT_TRUE(Shown().empty());
    }
}

TEST_F(Popups, ColourSchemes) {
    struct Row {
        int scheme;
        glm::vec4 colour;
    };
    // Scheme 7 is not a known value and must leave the template's colour as it was.
    const Row rows[] = {
        {0, {0.33f, 0.02f, 0.14f, 1}}, {1, {0.03f, 0.24f, 0.37f, 1}}, {7, kTemplateColour}};
    for (const Row& row : rows) {
        ux->PresentPopup("x", nullptr, static_cast<PopupController::ColorScheme>(row.scheme));
        // No time passes between rows, so the earlier copies are still alive and the newest has to
        // be taken from the back.
        EXPECT_EQ(Shown().back()->background->color, row.colour) << row.scheme;
    }
}

TEST_F(Popups, WithNoSectionRunningTheCopyGoesBesideTheTemplate) {
    // Going to a section whose controller was removed makes it current with nothing running, so
    // there is no section object to place the copy beside.
    RemoveController(SectionType::Start);
    ux->GoToSection(SectionType::Start);
    ux->PresentPopup("x", nullptr, PopupController::ColorScheme::Info);
    EXPECT_EQ(Shown().back()->transform()->parent(), canvas->transform());
}

TEST_F(Popups, WithoutATemplateNothingIsShown) {
    ux->popupControllerPrefab = nullptr;
    bool called = false;
    ux->PresentPopup(
        "lost", [&] { called = true; }, PopupController::ColorScheme::Error);
    // Longer than the 3.5 s a pop-up lives, so a late callback would have shown up by now.
    RunFor(4);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("no pop-up template"));
}
