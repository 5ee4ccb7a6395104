// The settings panel in the running menu: it opens with the stored values, every switch is in
// the data file at once and in effect, each change plays one button sound, the links go to
// the system browser, and closing tells the menu once.
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "src/experience/InteractionController.h"
#include "src/experience/SceneFlowManager.h"
#include "src/menu/MenuSectionUI.h"
#include "src/render/EffectsManager.h"
#include "src/render/GraphicsManager.h"
#include "src/ui/Settings.h"
#include "tests/src/ui/PanelFixture.h"

using Vexo::Storage::ARQuality;

namespace {

class SettingsPanel : public PanelFixture {
protected:
    ::Settings* panel() const { return FindObjectOfType<::Settings>(true); }
    // The toggle's own Image is drawn only while the toggle is off, so the tests compare this with
    // the opposite of isOn().
    static bool Background(const Toggle* t) { return t->GetComponent<Image>()->enabled(); }
    static float Alpha(const Toggle* t) { return t->GetComponent<CanvasGroup>()->alpha; }
    void Open() { Tap("Menu/settingsButton"); }
};

// One settings record to show. The value of `quality` also picks the tier toggle that should be
// on, counting from low at 0.
struct Shown {
    const char* name;
    bool sound, hints, autoPlay;
    ARQuality quality;
};

TEST_F(SettingsPanel, OpensWithTheStoredValuesWithoutTreatingThemAsChanges) {
    // Must agree with the first row of `cases`: that pass takes the record from this file and does
    // not write it. Quality 2 is HIGH.
    Store(R"({"sound": false, "hints": true, "autoPlay": true, "quality": 2})");
    EnterMenu();
    const Shown cases[] = {
        {"from the file", false, true, true, ARQuality::HIGH},
        {"all on, low", true, true, false, ARQuality::LOW},
        {"hints off, medium", true, false, false, ARQuality::MEDIUM},
    };
    bool first = true;
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            // Later rows change the record in memory while the panel from the last pass is still
            // open, then close it, so that reopening has to bring the new values onto the toggles.
            Record() = {c.sound, c.hints, c.autoPlay, c.quality};
            Tap("Settings/settingsCloseButton");
        }
        first = false;
        // This and the click count are taken after the close button was tapped, so whatever
        // closing writes or plays is not counted against opening.
        const Json before = StoredSettings();
        const size_t clicks = Clicks();
        Open();
        ::Settings* s = panel();
        ASSERT_TRUE(s->gameObject()->activeInHierarchy());
        EXPECT_EQ(s->soundToggle->isOn(), c.sound);
        EXPECT_EQ(Background(s->soundToggle.get()), !c.sound);
        EXPECT_EQ(s->autoPlayToggle->isOn(), c.autoPlay);
        EXPECT_EQ(Background(s->autoPlayToggle.get()), !c.autoPlay);
        // Autoplay overrides hints on screen but not in the record: in the first row hints is
        // stored as true, yet the toggle has to show off, at half alpha.
        const bool hintsShown = c.hints && !c.autoPlay;
        EXPECT_EQ(s->hintsToggle->isOn(), hintsShown);
        EXPECT_EQ(Background(s->hintsToggle.get()), !hintsShown);
        EXPECT_FLOAT_EQ(Alpha(s->hintsToggle.get()), c.autoPlay ? 0.5f : 1.0f);
        const Toggle* tiers[] = {s->qualityLow.get(), s->qualityMedium.get(), s->qualityHigh.get()};
        for (int i = 0; i < 3; ++i) {
            const bool chosen = i == static_cast<int>(c.quality);
            EXPECT_EQ(tiers[i]->isOn(), chosen) << i;
            EXPECT_EQ(Background(tiers[i]), !chosen) << i;
        }
        EXPECT_EQ(StoredSettings(), before);
        // The settings button's own sound, nothing for the values shown.
        EXPECT_EQ(Clicks(), clicks + 1);
    }
}

TEST_F(SettingsPanel, SoundHintsAndAutoplayAreStoredAtOnceAndInEffect) {
    Store(R"({"sound": true, "hints": true, "autoPlay": false, "quality": 1})");
    EnterMenu();
    Open();
    ::Settings* s = panel();
    size_t clicks = Clicks();
    // Moves the expected count on by one at each call, so it has to follow each tap that takes
    // effect; a missing or doubled sound then fails at the step that caused it.
    auto Changed = [&](const char* what) {
        EXPECT_EQ(Clicks(), ++clicks) << what << ": one button sound";
    };

    Tap("Settings/soundToggle");
    Changed("sound off");
    EXPECT_EQ(StoredSettings()["sound"], false);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(Background(s->soundToggle.get()));
    Tap("Settings/soundToggle");
    Changed("sound on");
    EXPECT_EQ(StoredSettings()["sound"], true);
    EXPECT_FALSE(AudioListener::pause());

    // Autoplay greys the hints toggle and shows it off; the stored hints value stays.
    Tap("Settings/autoPlayToggle");
    Changed("autoplay on");
    EXPECT_EQ(StoredSettings()["autoPlay"], true);
    EXPECT_EQ(StoredSettings()["hints"], true);
    EXPECT_FALSE(s->hintsToggle->isOn());
    EXPECT_FLOAT_EQ(Alpha(s->hintsToggle.get()), 0.5f);
    Tap("Settings/hintsToggle");  // greyed: not usable
    // Compared without moving the count on, so the next Changed() still expects just one more.
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_EQ(StoredSettings()["hints"], true);
    Tap("Settings/autoPlayToggle");
    // Two toggles change on screen here, autoplay and the hints it brings back, but only the
    // tapped one may sound.
    Changed("autoplay off");
    EXPECT_TRUE(s->hintsToggle->isOn());
    EXPECT_FLOAT_EQ(Alpha(s->hintsToggle.get()), 1.0f);

    // Hints off: the next action that is enabled runs without a hint.
    Tap("Settings/hintsToggle");
    Changed("hints off");
    EXPECT_EQ(StoredSettings()["hints"], false);
    auto* action =
        GameObject::Create("Action")->AddComponent<Vexo::Kestrani::InteractionController>();
    action->EnableAction();
    EXPECT_FALSE(action->hintEnabled);
    EXPECT_EQ(StoredSettings()["sound"], true) << "the other values are kept";
}

// The shipped tiers: HIGH at 0.75 with effects, anti-aliasing and shadows; LOW at 0.5 without.
TEST_F(SettingsPanel, AQualityChoiceIsStoredAnnouncedOnceAndAppliedByEveryTierReader) {
    // Starts at MEDIUM, which is neither of the choices below, so the first tap is a real change;
    // the 0.6 ratio confirms that this tier is in effect before a choice is tapped.
    Store(R"({"sound": true, "hints": true, "autoPlay": false, "quality": 1})");
    EnterMenu();
    Open();
    auto* storage = Vexo::Storage::LocalStorageManager::Instance();
    int updates = 0;
    Connection counted = storage->SettingsUpdated.Connect([&] { ++updates; });
    auto* graphics = Vexo::EngineGraphics::GraphicsManager::Instance();
    EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), 0.6f);

    struct Choice {
        const char* path;
        int stored;
        float ratio;
        bool effects, aa, shadows;
    };
    // The order matters: medium to high, then high to low, so each tap turns one toggle on and
    // another off, which is where the two sounds come from.
    const Choice choices[] = {{"Settings/qualityHigh", 2, 0.75f, true, true, true},
                              {"Settings/qualityLow", 0, 0.5f, false, false, false}};
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.path);
        updates = 0;
        const size_t clicks = Clicks();
        Tap(c.path);
        EXPECT_EQ(StoredSettings()["quality"], c.stored);
        EXPECT_EQ(updates, 1) << "the tier left behind turning off changes nothing";
        EXPECT_EQ(Clicks(), clicks + 2) << "one sound for each toggle that changed";
        EXPECT_FLOAT_EQ(graphics->CurrentScreenResolutionRatio(), c.ratio);
        EXPECT_TRUE(log.Contains("Set vsync to: 0"));
        // The next scene to wake takes the tier's effects, anti-aliasing and shadows.
        GameObject* scene = GameObject::Create("Scene");
        auto* flow = scene->AddComponent<Vexo::Kestrani::SceneFlowManager>();
        auto* effects = Vexo::Effects::EffectsManager::Instance();
        EXPECT_EQ(effects->EffectsEnabled(), c.effects);
        EXPECT_EQ(effects->AAEnabled(), c.aa);
        EXPECT_EQ(flow->currentSceneRealTimeShadow, c.shadows);
        // Removed within the pass, so the next choice is read by a scene that wakes under its own
        // tier.
        DestroyImmediate(scene);
    }
    // Choosing the tier that is already on changes nothing.
    updates = 0;
    // The loop ended on low, so this tap hits the toggle that is already on; it must send no
    // update and leave 0 stored.
    Tap("Settings/qualityLow");
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(StoredSettings()["quality"], 0);
}

TEST_F(SettingsPanel, LinksOpenInTheBrowserAndClosingTellsTheMenuOnce) {
    Store(R"({"sound": true, "hints": true, "autoPlay": false, "quality": 1})");
    EnterMenu();
    Open();
    Tap("Settings/termsOfServiceButton");
    Tap("Settings/privacyPolicyBUtton");
    // The fixture's opener keeps the addresses in the order they were opened, so this checks order
    // and number, and no browser starts.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://kestrani.example.com/terms",
                                                "https://kestrani.example.com/privacy-policy"}));
    int closes = 0;
    Connection counted = panel()->OnClose.Connect([&] { ++closes; });
    auto* menu = FindObjectOfType<Vexo::UI::MenuSectionUI>(true);
    // Checked before closing, or the button being active afterwards would prove nothing.
    EXPECT_FALSE(menu->settingsButton->gameObject()->activeInHierarchy());
    Tap("Settings/settingsCloseButton");
    EXPECT_EQ(closes, 1);
    // The lookup includes inactive objects, so the panel is still found here: closing hides it and
    // does not destroy it.
    EXPECT_FALSE(panel()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(menu->settingsButton->gameObject()->activeInHierarchy());
    EXPECT_TRUE(menu->infoButton->gameObject()->activeInHierarchy());
}

}  // namespace
