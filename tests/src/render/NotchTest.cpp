/*
 * Checks the decision to make room for a notch, and the bar that moves because of it. The first
 * part sets up a device, display, edition and language per row, triggers the detection and
 * compares the manager's flag with what the display hook reports. The second part sets that flag
 * by hand and watches bars move on the following frames. Neither part uses the fixture's full
 * wake, so no server or stored configuration is involved.
 */
#include <string>

#include "platform/engine/Transform.h"
#include "platform/l10n/LocalizationService.h"
#include "src/app/DisplayHooks.h"
#include "src/localization/LocalizationServiceHolder.h"
#include "src/localization/NotchDetection.h"
#include "src/main/AppHooks.h"
#include "src/render/NotchedBarController.h"
#include "tests/src/render/GraphicsFixture.h"

using Vexo::Data::AppVersion;

namespace {

struct NotchCase {
    const char* name;
    AppVersion edition;
    float safeHeight;  // of a 2340-pixel-high display
    const char* model;
    const char* language;  // the selected locale; none: no localization service at all
    bool editor;
    bool debugging;
    bool notched;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NotchCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const NotchCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

// The fixture already derives from a GoogleTest test class, so the parameter comes in through the
// interface class rather than TestWithParam, which would add a second test base.
class NotchRule : public GraphicsFixture, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(NotchRule, DecidesWhetherTheUiMakesRoom) {
    const NotchCase& c = GetParam();
    engine->facts().deviceModel = c.model;
    engine->facts().isEditor = c.editor;
    DisplaySettings::SetNativeSize(1080, 2340);
    // A safe area of 2200 out of 2340 counts as a notch. One of 1170, exactly half the display,
    // does not, and neither does a full 2340.
    DisplaySettings::SetSafeArea({0, 0, 1080, c.safeHeight});
    MakeAppConfig(c.edition);
    graphics = Make<GraphicsManager>([&](GraphicsManager* g) {
        // Matching ignores case and accepts a longer model name: "Quarn 7 Pro" and "quarn 7" are
        // both exempt, "Quarn 6" is not. The exemption holds in English or before a language is
        // chosen, but not in French.
        g->excludedNotchedDevices = {"", "QUARN 7"};
        g->IsDebuggingNotch = c.debugging;
    });
    // The service is touched only when the row names a language, which keeps the case with no
    // localization service at all distinct from the English one.
    if (c.language) {
        LocalizationService& service = Vexo::Localization::LocalizationServiceHolder::Service();
        service.SetSelectedLocale(service.GetLocale(c.language));
    }

    // What a locale change does, through the hooks as the app attaches them.
    AttachAppHooks();
    Vexo::Localization::NotchDetection::UpdateNotchDetection();
    EXPECT_EQ(graphics->IsRenderingNotched, c.notched);
    EXPECT_EQ(Vexo::DisplayHooks::IsRenderingNotched(), c.notched);
}

// name, edition, safe-area height, model, selected language, editor, debugging, notched
const NotchCase kNotchCases[] = {
    {"ShortSafeArea", AppVersion::FIVE, 2200, "Phone X2", nullptr, false, false, true},
    {"SixthEdition", AppVersion::SIX, 2200, "Phone X2", nullptr, false, false, true},
    {"FourthEditionNeverMakesRoom", AppVersion::FOUR, 2200, "Phone X2", nullptr, false, false,
     false},
    {"SafeAreaFillsTheDisplay", AppVersion::FIVE, 2340, "Phone X2", nullptr, false, false, false},
    {"SafeAreaAtHalfScale", AppVersion::FIVE, 1170, "Phone X2", nullptr, false, false, false},
    {"ExemptModelInEnglish", AppVersion::FIVE, 2200, "Quarn 7 Pro", "en", false, false, false},
    {"ExemptModelBeforeAnyLanguage", AppVersion::FIVE, 2200, "quarn 7", nullptr, false, false,
     false},
    {"ExemptModelInFrench", AppVersion::FIVE, 2200, "Quarn 7 Pro", "fr", false, false, true},
    {"OtherModelInEnglish", AppVersion::FIVE, 2200, "Quarn 6", "en", false, false, true},
    {"DebuggingInTheEditor", AppVersion::FIVE, 2340, "Phone X2", nullptr, true, true, true},
    {"DebuggingOnlyCountsInTheEditor", AppVersion::FIVE, 2340, "Phone X2", nullptr, false, true,
     false},
    {"DebuggingInAFourthEdition", AppVersion::FOUR, 2340, "Phone X2", nullptr, true, true, false},
};

// The generator uses the row's name as the test's suffix, so names must be unique and made of
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, NotchRule, ::testing::ValuesIn(kNotchCases),
                         [](const auto& info) { return std::string(info.param.name); });

class NotchedBar : public GraphicsFixture {
protected:
    NotchedBarController* MakeBar(bool useOffset, RectTransform* target = nullptr) {
        GameObject* go = GameObject::Create("Bar");
        go->transform()->SetPosition({10, 500, 0});
        // The object is inactive while the component is added, so the bar wakes with its fields
        // and starting position already set.
        go->SetActive(false);
        auto* bar = go->AddComponent<NotchedBarController>();
        bar->useOffset = useOffset;
        bar->notchPosition = target;
        go->SetActive(true);
        return bar;
    }
    glm::vec3 Position(NotchedBarController* bar) const { return bar->transform()->position(); }
};

TEST_F(NotchedBar, MovesWhenTheNotchDecisionChangesAndBackHomeAfter) {
    // The flag is set directly and detection is not run, so it changes only where this test
    // changes it.
    graphics = Make<GraphicsManager>([](GraphicsManager* g) { g->IsRenderingNotched = true; });
    GameObject* mark = GameObject::Create("NotchMark");
    auto* target = mark->AddComponent<RectTransform>();
    mark->transform()->SetPosition({10, 300, 0});
    NotchedBarController* offsetBar = MakeBar(true);
    NotchedBarController* markedBar = MakeBar(false, target);

    RunFrames(1);
    // The offset bar moves up by 130, from 500 to 630, while the other one takes the position of
    // its mark.
    EXPECT_EQ(Position(offsetBar), glm::vec3(10, 630, 0)) << "placed on its first frame";
    EXPECT_EQ(Position(markedBar), glm::vec3(10, 300, 0));
    EXPECT_EQ(offsetBar->homePos, glm::vec3(10, 500, 0));

    RunFrames(3);
    EXPECT_EQ(Position(offsetBar), glm::vec3(10, 630, 0)) << "placed again only on a change";

    graphics->IsRenderingNotched = false;
    RunFrames(1);
    EXPECT_EQ(Position(offsetBar), glm::vec3(10, 500, 0));
    EXPECT_EQ(Position(markedBar), glm::vec3(10, 500, 0));

    // The second move must end at 630 again, which shows that the offset is counted from the home
    // position and does not add up over repeated changes.
    graphics->IsRenderingNotched = true;
    RunFrames(1);
    EXPECT_EQ(Position(offsetBar), glm::vec3(10, 630, 0));
}

// With no manager in the world the hook answers false, so the bar must cope with that and keep its
// place.
TEST_F(NotchedBar, WithoutAGraphicsManagerStaysHome) {
    NotchedBarController* bar = MakeBar(true);
    RunFrames(2);
    EXPECT_EQ(Position(bar), glm::vec3(10, 500, 0));
    EXPECT_FALSE(Vexo::DisplayHooks::IsRenderingNotched());
}
