/*
 * Exercises text lookup by key through callbacks that are answered in a later frame, never inside
 * the call. The tests cover argument filling, a change of language, a key no table has, and a
 * holder destroyed between two requests. Each test issues the request and then runs frames until
 * the answer arrives.
 */
#include "src/localization/LocalizedString.h"
#include "tests/src/localization/LocaleFixture.h"

using Vexo::Localization::LocalizationServiceHolder;
using Vexo::Localization::LocalizedString;

namespace {

using LocalizedStrings = LocaleFixture;

// Fills the placeholders of the secret message: 2 and 5 give "2 of 5" in English and "2 sur 5" in
// French.
const MessageArguments kFound{{{"secrets", std::int64_t{2}}, {"secretsTotal", std::int64_t{5}}}};

TEST_F(LocalizedStrings, CallbacksArriveInALaterFrameWithArgumentsFilledIn) {
    std::vector<std::string> texts;
    LocalizedString::ForKey(
        "experience.secretFound", [&](const std::string& t) { texts.push_back(t); }, kFound);
    LocalizedString::ForKey("experience.tap", [&](const std::string& t) { texts.push_back(t); });
    // Fails if a callback runs inside ForKey. The later comparison also fixes the order: answers
    // come in the order of the requests.
    EXPECT_TRUE(texts.empty());
    ASSERT_TRUE(RunUntil([&] { return texts.size() == 2; }, 20));
    EXPECT_EQ(texts, (std::vector<std::string>{"Secret found! 2 of 5", "Tap the glowing light"}));

    // Asked during a frame, once the tables are in: answered by the next frame's pump.
    MakeConfig(Vexo::Data::AppVersion::SIX);
    // Edition SIX has to be in place first, or the setter might store French without selecting it.
    // The record is a temporary; the selection outlives it in the service.
    Vexo::Storage::ExperienceData().SetLanguage(LocaleOf("fr"));
    std::string french;
    LocalizedString::ForKey(
        "experience.secretFound", [&](const std::string& t) { french = t; }, kFound);
    EXPECT_EQ(french, "");
    RunFrames(1);
    EXPECT_EQ(french, "Secret trouvé ! 2 sur 5");
}

TEST_F(LocalizedStrings, AMissingKeyComesBackAsItselfWithAWarningInTheDebugLog) {
    std::string text;
    LocalizedString::ForKey("menu.scene.title.scene9", [&](const std::string& t) { text = t; });
    ASSERT_TRUE(RunUntil([&] { return !text.empty(); }, 20));
    EXPECT_EQ(text, "menu.scene.title.scene9");
    EXPECT_TRUE(log.Contains("[Localization] Missing key \"menu.scene.title.scene9\""));
}

TEST_F(LocalizedStrings, ANewHolderServesAfterTheOldOneIsGone) {
    GameObject* first = LocalizationServiceHolder::Instance()->gameObject();
    ASSERT_TRUE(RunUntil(&LocalizationServiceHolder::ServiceReady, 20));
    // The old holder is destroyed only once it is ready. The test makes no new one itself, so the
    // next request must be served without that help.
    DestroyImmediate(first);
    RunFrames(1);
    std::string text;
    LocalizedString::ForKey("experience.tap", [&](const std::string& t) { text = t; });
    ASSERT_TRUE(RunUntil([&] { return !text.empty(); }, 20));
    EXPECT_EQ(text, "Tap the glowing light");
}

}  // namespace
