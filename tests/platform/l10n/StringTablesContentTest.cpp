// Checks over the shipped string tables in content/strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/l10n/LocalizationService.h"
#include "platform/l10n/StringTable.h"

namespace {

// The macro has to expand to a string literal, because "/strings" is joined to it by literal
// concatenation before the std::string is built.
const std::string kTablesFolder = KESTRANI_CONTENT_DIR "/strings";
// Each code is also the name of its table's file, without ".json".
const char* const kLocales[] = {"en", "fr", "es", "ko", "ja"};

// Every key the app asks for.
const char* const kAppKeys[] = {
    "permissions.incoming",
    "permissions.connecting",
    "permissions.connected",
    "education.ostrel.text",
    "education.ostrellegacy.text",
    "error.badPack",
    "error.noConnection",
    "error.notEnoughDiskSpace",
    "menu.downloadingUpdate",
    "menu.scene.label.comingSoon",
    "menu.scene.label.prefix",
    "menu.scene.title.scene1",
    "menu.scene.title.scene2",
    "menu.scene.title.scene3",
    "menu.scene.title.scene4",
    "menu.scene.title.scene5",
    "tracking.lostTracking",
    "tracking.rescan",
    "tracking.lost.insufficientlight",
    "tracking.lost.insufficientfeatures",
    "tracking.lost.excessivemotion",
    "tracking.lost.unsupported",
    "experience.tap",
    "experience.moveCloser",
    "experience.complete",
    "experience.nextUnlocked",
    "experience.secretFound",
    // The brand intro's and title screen's labels.
    "brand.inAssociationWith",
    "start.header",
    "start.tagline",
    "start.continue",
    "start.privacyPolicy",
    "start.termsAndConditions",
    // The menu, tutorial and permission screens' own labels.
    "menu.header",
    "menu.settings.button",
    "menu.info.button",
    "menu.arrow.previous",
    "menu.arrow.next",
    "menu.info.title",
    "menu.info.body",
    "menu.info.terms",
    "menu.info.privacy",
    "menu.close",
    "menu.settings.title",
    "menu.settings.sound",
    "menu.settings.hints",
    "menu.settings.autoplay",
    "menu.settings.quality",
    "menu.settings.quality.low",
    "menu.settings.quality.medium",
    "menu.settings.quality.high",
    "menu.badge.new",
    "menu.card.download",
    "menu.card.view",
    "education.pellix.text",
    "tutorial.header",
    "tutorial.exit",
    "tutorial.next",
    "tutorial.finish",
    "tutorial.page1.title",
    "tutorial.page1.text",
    "tutorial.page2.title",
    "tutorial.page2.text",
    "tutorial.page3.title",
    "tutorial.page3.text",
    "permissions.overlay.title",
    "permissions.overlay.text",
    "permissions.overlay.button",
    "permissions.overlay.privacy",
    // The placement and scene screens' own labels.
    "placement.confirm",
    "placement.placeAgain",
    // The scan coaching's cards, in words.
    "placement.card.pointPhone",
    "placement.card.movePhone",
    "placement.card.keepMoving",
    "placement.card.placeHologram",
    "placement.card.findLargerSpace",
    "placement.card.placeAgain",
    "experience.replay",
    "experience.capture",
    "experience.captureHint",
    "experience.share",
};

// The result is not checked here. A table that did not load is returned as well, with IsLoaded()
// false and the reason in Error().
StringTable LoadTable(const std::string& code) {
    return StringTable::Load(code, kTablesFolder + "/" + code + ".json");
}

// The search goes on after the whole match, so matches do not overlap: "'''" holds one "''". The
// part must not be empty, since the position would then stay where it is and the loop would not
// end.
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A new key has to go into the list above and into all five tables at once, or one of these
// comparisons fails.
TEST(StringTablesContentTest, EveryTableHoldsExactlyTheEnglishKeysAndEnglishHoldsTheAppsKeys) {
    const StringTable english = LoadTable("en");
    ASSERT_TRUE(english.IsLoaded()) << english.Error();
    std::vector<std::string> appKeys(std::begin(kAppKeys), std::end(kAppKeys));
    // Keys are compared as sequences, so the list is put in the sorted order that Keys() has to
    // return. This lets the list above stay grouped by screen.
    std::sort(appKeys.begin(), appKeys.end());
    EXPECT_EQ(english.Keys(), appKeys);

    for (const char* code : kLocales) {
        const StringTable table = LoadTable(code);
        ASSERT_TRUE(table.IsLoaded()) << code << ": " << table.Error();
        EXPECT_EQ(table.Keys(), english.Keys()) << code;
    }
}

// Our texts never quote braces on purpose, so after formatting no brace may be left, and every
// apostrophe of the text must survive (a lone one before a placeholder would swallow it).
TEST(StringTablesContentTest, EveryPatternParsesAndRendersCleanly) {
    // Counts of 1 here and 2 further down, so that a text with plural branches is rendered through
    // both "one" and "other" in English.
    const MessageArguments sample{{{"secrets", 1.0}, {"secretsTotal", 3.0}}};
    for (const char* code : kLocales) {
        const StringTable table = LoadTable(code);
        for (const std::string& key : table.Keys()) {
            // The key comes from the table itself, so the pointer to its pattern is used without a
            // check.
            const std::string& pattern = *table.FindPattern(key);
            auto formatter = table.Formatter(key);
            // Two things are asked: that the result holds a value, and that this value, itself a
            // pointer, is not null.
            ASSERT_TRUE(formatter && *formatter) << code << " " << key << ": " << formatter.error();
            auto formatted = (*formatter)->Format(sample);
            EXPECT_EQ(formatted.error(), "") << code << " " << key;
            const std::string text = formatted ? *formatted : std::string();
            EXPECT_FALSE(text.empty()) << code << " " << key;
            EXPECT_EQ(text.find_first_of("{}"), std::string::npos)
                << code << " " << key << ": " << text;
            // A doubled apostrophe in a pattern stands for one in the text, so each pair is taken
            // off once: "l''{name} d'or" has three apostrophes and one pair, and two must be left.
            // The sample arguments are numbers and bring in none of their own.
            EXPECT_EQ(CountOf(text, "'"), CountOf(pattern, "'") - CountOf(pattern, "''"))
                << code << " " << key << ": " << text;
        }
        // The two counts have different digits, so a translation that drops one of them or shows
        // the same one twice is noticed.
        const MessageArguments counted{{{"secrets", 2.0}, {"secretsTotal", 5.0}}};
        auto formatter = table.Formatter("experience.secretFound");
        ASSERT_TRUE(formatter && *formatter) << code << ": " << formatter.error();
        auto formatted = (*formatter)->Format(counted);
        // The error stands in for the text when formatting fails, so the messages below show the
        // reason.
        const std::string found = formatted ? *formatted : formatted.error();
        EXPECT_NE(found.find('2'), std::string::npos) << code << ": " << found;
        EXPECT_NE(found.find('5'), std::string::npos) << code << ": " << found;
    }
}

// Takes the path through the service, with a selected locale and callbacks, where the test above
// formats straight from the tables.
TEST(StringTablesContentTest, FrenchApostrophesRenderAsWritten) {
    LocalizationOptions options;
    options.tablesFolder = kTablesFolder;
    LocalizationService service(std::move(options));
    service.Initialize();
    // Initialization moves on with Pump(). Three calls have to be enough, or the assert below
    // stops the test before a locale is looked up.
    for (int frame = 0; frame < 3; ++frame) service.Pump();
    ASSERT_TRUE(service.IsInitialized());
    service.SetSelectedLocale(service.GetLocale("fr"));

    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"education.ostrellegacy.text", "Merci d'avoir exploré les histoires Kestrani avec nous."},
        {"menu.scene.title.scene3", "Un thé au bord de l'étang"},
        {"experience.complete", "L'histoire est terminée !"},
        {"tracking.lost.unsupported", "La RA n'est pas prise en charge sur cet appareil."},
    };
    // Filled by the callbacks in the order they run. The comparison goes by index, so that must be
    // the order of the requests.
    std::vector<std::string> texts;
    for (const Case& row : cases) {
        service.GetLocalizedStringAsync(row.key,
                                        [&](const std::string& text) { texts.push_back(text); });
    }
    service.Pump();
    // One Pump() must have delivered all the texts. This is an assert because the loop below uses
    // the same index for both lists.
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], cases[i].expected);
}

}  // namespace
