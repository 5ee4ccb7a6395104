#include "src/localization/LocalizedText.h"

#include "platform/ui/Text.h"
#include "tests/src/localization/LocaleFixture.h"

using Vexo::Localization::LocalizationServiceHolder;
using Vexo::Localization::LocalizedText;

namespace {

using LocalizedTexts = LocaleFixture;

TEST_F(LocalizedTexts, LabelShowsItsKeyAndFollowsTheLocale) {
    GameObject* go = GameObject::Create("ContinueLabel");
    go->SetActive(false);
    auto* label = go->AddComponent<Text>();
    label->text = "placeholder";
    go->AddComponent<LocalizedText>()->key = "start.continue";
    go->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return label->text == "Continue"; }, 20)) << label->text;

    Service().SetSelectedLocale(LocaleOf("ja"));
    ASSERT_TRUE(RunUntil([&] { return label->text == "つづける"; }, 20)) << label->text;

    // A disabled label keeps its text; enabled again, it catches up with the locale.
    go->SetActive(false);
    Service().SetSelectedLocale(LocaleOf("ko"));
    RunFrames(2);
    EXPECT_EQ(label->text, "つづける");
    go->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return label->text == "계속하기"; }, 20)) << label->text;

    // An answer that arrives after the label is gone goes nowhere.
    Service().SetSelectedLocale(LocaleOf("fr"));
    Destroy(go);
    RunFrames(3);
}

}  // namespace
