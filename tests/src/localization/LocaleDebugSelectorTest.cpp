/*
 * Checks that the language picker lists the locales, shows the stored one and applies a new choice
 * to both the selection and the storage. The selector runs first against a fake dropdown and then
 * against the UI dropdown through its adapter. In both cases the stored language is written before
 * storage and configuration are created, and the picker is added last and given time to fill. The
 * final test covers the hooks that connect the selector and the configuration to storage.
 */
#include "src/localization/DropdownControl.h"
#include "src/localization/LocaleDebugSelector.h"
#include "tests/src/localization/LocaleFixture.h"

using Vexo::Data::AppVersion;
using Vexo::Localization::DropdownControl;

namespace {

class FakeDropdown : public Component, public DropdownControl {
public:
    // Goes back to index 0 without raising onValueChanged, so refilling the list is not taken for
    // a pick of the first locale.
    void ClearOptions() override {
        options.clear();
        current = 0;
    }
    void AddOptions(const std::vector<std::string>& texts) override {
        options.insert(options.end(), texts.begin(), texts.end());
    }
    std::vector<std::string> OptionTexts() const override { return options; }
    int value() const override { return current; }
    // Setting the index it already has raises nothing; only a real change reaches the listeners.
    void SetValue(int index) override {
        if (index == current) return;
        current = index;
        onValueChanged.Invoke(index);
    }

    std::vector<std::string> options;
    int current = 0;
};

class LocaleDebugSelectorTest : public LocaleFixture {
protected:
    void SetUp() override {
        WriteStoredLanguage(LocaleOf("ko")->GetInstanceID());
        Storage();
        MakeConfig(AppVersion::SIX);
        GameObject* go = GameObject::Create("LocalePicker");
        dropdown = go->AddComponent<FakeDropdown>();
        selector = go->AddComponent<LocaleDebugSelector>();
        ASSERT_TRUE(RunUntil([&] { return !dropdown->options.empty(); }, 20));
    }
    FakeDropdown* dropdown = nullptr;
    LocaleDebugSelector* selector = nullptr;
};

TEST_F(LocaleDebugSelectorTest, ListsEveryLocaleAndShowsTheStoredOne) {
    EXPECT_EQ(dropdown->options,
              (std::vector<std::string>{"English", "French", "Spanish", "Korean", "Japanese"}));
    // Indices start at 0, so the stored Korean is entry 3.
    EXPECT_EQ(dropdown->value(), 3);

    // Enabling again lists them afresh rather than twice.
    selector->SetEnabled(false);
    selector->SetEnabled(true);
    RunFrames(3);
    EXPECT_EQ(dropdown->options.size(), 5u);
    EXPECT_EQ(dropdown->value(), 3);
}

TEST_F(LocaleDebugSelectorTest, PickingALocaleAppliesAndStoresItAtOnce) {
    // Index 2 is Spanish. No frame runs before the checks, so the selection, the loaded data and
    // the stored id must all change inside this call.
    dropdown->SetValue(2);
    EXPECT_EQ(SelectedCode(), "es");
    EXPECT_EQ(Storage()->ExperienceData().Language(), LocaleOf("es"));
    EXPECT_EQ(StoredInstanceId(), LocaleOf("es")->GetInstanceID());
}

}  // namespace

#include "platform/ui/Dropdown.h"
#include "src/localization/UiDropdownControl.h"

// The picker on a real UI dropdown, as the debug panel holds it.
TEST_F(LocaleFixture, PickerDrivesTheUiDropdown) {
    WriteStoredLanguage(LocaleOf("fr")->GetInstanceID());
    Storage();
    MakeConfig(AppVersion::SIX);
    GameObject* go = GameObject::Create("LocalePicker");
    auto* ui = go->AddComponent<Dropdown>();
    // Joins the Dropdown to the selector, which works through DropdownControl.
    go->AddComponent<Vexo::Localization::UiDropdownControl>();
    go->AddComponent<LocaleDebugSelector>();
    ASSERT_TRUE(RunUntil([&] { return ui->options.size() == 5; }, 20));
    EXPECT_EQ(ui->options[1].text, "French");
    EXPECT_EQ(ui->value(), 1);
    ui->SetValue(4);
    EXPECT_EQ(SelectedCode(), "ja");
    EXPECT_EQ(Storage()->ExperienceData().Language(), LocaleOf("ja"));
}

// The configuration and the localization library sit below storage; the assembled app wires
// the stored language into both.
TEST(LanguageHooks, TheAssembledAppAttachesThem) {
    // Earlier tests in the same process may already have filled these statics, so they are cleared
    // first to show that this call to RegisterAppTypes sets them.
    Vexo::Data::AppConfigManager::localeRoutineSteps = nullptr;
    LocaleDebugSelector::storedLanguage = nullptr;
    LocaleDebugSelector::chooseLanguage = nullptr;
    RegisterAppTypes();
    EXPECT_TRUE(Vexo::Data::AppConfigManager::localeRoutineSteps);
    EXPECT_TRUE(LocaleDebugSelector::storedLanguage);
    EXPECT_TRUE(LocaleDebugSelector::chooseLanguage);
}
