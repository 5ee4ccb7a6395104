/*
 * Compiles message patterns for a locale and compares the formatted text, or the error, with what
 * is expected. The table of good patterns goes through one helper that compiles, formats and
 * reports a failure under the row's name. The other two tests cover the failing sides: patterns
 * refused when compiled, and an argument refused only when formatting.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/l10n/MessageFormatter.h"

namespace {

struct FormatCase {
    const char* name;
    const char* locale;
    const char* pattern;
    MessageArguments arguments;
    const char* expected;
};

// Gives an empty string when compiling or formatting fails. The failure is recorded by then, and
// the caller's loop can go on to the next row.
std::string Render(const FormatCase& row) {
    auto formatter = MessageFormatter::Compile(row.pattern, row.locale);
    EXPECT_TRUE(formatter) << row.name << ": " << formatter.error();
    if (!formatter) return {};
    auto text = (*formatter)->Format(row.arguments);
    // A missing argument is no error: the row that leaves out secretsTotal comes through here too.
    EXPECT_EQ(text.error(), "") << row.name;
    return text ? *text : std::string();
}

TEST(MessageFormatterTest, FormatsArgumentsByNamePositionAndPluralRules) {
    // Numbers come as doubles in some rows and as ints in others; both print without a decimal
    // part, so 2.0 gives "2".
    const FormatCase cases[] = {
        {"record properties by name",
         "en",
         "{secrets} of {secretsTotal}",
         {{{"secrets", 2.0}, {"secretsTotal", 3.0}}},
         "2 of 3"},
        {"positional values", "en", "{0} and {1}", {"a", 2}, "a and 2"},
        {"named and positional together",
         "en",
         "{0}: {name}",
         {"first", MessageArgument::Named("name", "Ada")},
         "first: Ada"},
        {"the first argument to offer a name wins",
         "en",
         "{secrets}",
         {MessageArgument::Named("secrets", 1), MessageArgument::Named("secrets", 9)},
         "1"},
        {"a missing argument stays visible",
         "en",
         "{secrets} of {secretsTotal}",
         {MessageArgument::Named("secrets", 1)},
         "1 of {secretsTotal}"},
        {"en plural one",
         "en",
         "{n, plural, one {# secret} other {# secrets}}",
         {MessageArgument::Named("n", 1.0)},
         "1 secret"},
        {"en plural zero is other",
         "en",
         "{n, plural, one {# secret} other {# secrets}}",
         {MessageArgument::Named("n", 0)},
         "0 secrets"},
        {"fr plural zero is one",
         "fr",
         "{n, plural, one {# secret} other {# secrets}}",
         {MessageArgument::Named("n", 0)},
         "0 secret"},
        {"select",
         "fr",
         "{who, select, she {elle} other {on}} arrive",
         {MessageArgument::Named("who", "she")},
         "elle arrive"},
        {"doubled apostrophe before a placeholder",
         "fr",
         "l''{name}",
         {MessageArgument::Named("name", "Ada")},
         "l'Ada"},
        {"lone apostrophes inside words stay", "fr", "C'est l'heure", {}, "C'est l'heure"},
        {"a lone apostrophe before a placeholder quotes it",
         "fr",
         "d'{name}",
         {MessageArgument::Named("name", "Ada")},
         "d{name}"},
        {"quoted braces", "en", "Use '{'braces'}'", {}, "Use {braces}"},
        {"doubled apostrophe inside a word", "fr", "d''abord", {}, "d'abord"},
        {"utf-8 text and arguments",
         "ja",
         "{name}さん、こんにちは",
         {MessageArgument::Named("name", "ケン")},
         "ケンさん、こんにちは"},
    };
    for (const FormatCase& row : cases) EXPECT_EQ(Render(row), row.expected) << row.name;
}

TEST(MessageFormatterTest, PatternsThatDoNotParseSayWhere) {
    // The first lacks its closing brace, the second has no "other" branch, and the third asks for
    // a kind of placeholder that does not exist.
    for (const char* pattern : {"Hello {name", "{n, plural, one {x}}", "{n, nonsense}"}) {
        auto formatter = MessageFormatter::Compile(pattern, "en");
        EXPECT_FALSE(formatter) << pattern;
        EXPECT_NE(formatter.error().find("offset"), std::string::npos)
            << pattern << ": " << formatter.error();
    }
}

TEST(MessageFormatterTest, ArgumentsOfTheWrongKindAreAnError) {
    // The pattern itself is valid, so compiling must succeed; only Format can see that "many" is
    // text where a plural needs a number.
    auto formatter = MessageFormatter::Compile("{n, plural, other {#}}", "en");
    ASSERT_TRUE(formatter);
    auto text = (*formatter)->Format({MessageArgument::Named("n", "many")});
    EXPECT_FALSE(text);
    EXPECT_NE(text.error(), "");
}

}  // namespace
