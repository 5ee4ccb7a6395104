/*
 * Checks how ParseOptions turns a list of arguments into either a filled set of options or an
 * error text. The accepting tests first require an empty error and then read the fields, while the
 * refusals run as a table whose rows pair arguments with words the error must contain. Each call
 * parses its own list, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "host/Options.h"
#include "tests/support/CaseName.h"

namespace {
// One refused command line. The fragment is only a part of the expected message, so the rest of
// its wording can change without breaking the row.
struct BadArgs {
    std::vector<std::string> args;
    const char* fragment;
};
class BadOptions : public ::testing::TestWithParam<BadArgs> {};
}  // namespace

TEST(Options, ParsesEveryOption) {
    ParseResult r =
        ParseOptions({"--headless", "--seconds", "2.5", "--fast", "--data-dir", "/tmp/x",
                      "--device-model", "quarn", "--os", "Android 14", "--language", "ko",
                      "--environment", "Stage", "--seed", "7", "--trace", "--debug-panel"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.debugPanel);
    EXPECT_FALSE(ParseOptions({}).options.debugPanel);
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_TRUE(r.options.fast);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.deviceModel, "quarn");
    EXPECT_EQ(r.options.os, "Android 14");
    EXPECT_EQ(r.options.language, "ko");
    EXPECT_EQ(r.options.environment, "Stage");
    EXPECT_EQ(*r.options.seed, 7u);
    EXPECT_TRUE(r.options.trace);
}

TEST(Options, ThePhoneOsStartingState) {
    ParseResult r = ParseOptions(
        {"--camera-permission", "denied", "--free-space-mb", "299", "--clock", "21:30"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.cameraPermission, "denied");
    EXPECT_EQ(r.options.freeSpaceMb, 299);
    // The clock is kept as minutes since midnight: 21:30 becomes 21 * 60 + 30 = 1290.
    EXPECT_EQ(r.options.clock, std::chrono::minutes{21 * 60 + 30});
    // Without the option these stay unset rather than taking a default, so a caller can tell "not
    // given" from a given value.
    EXPECT_FALSE(ParseOptions({}).options.cameraPermission);
    EXPECT_FALSE(ParseOptions({}).options.clock);
}

TEST_P(BadOptions, NameTheProblem) {
    ParseResult r = ParseOptions(GetParam().args);
    EXPECT_NE(r.error.find(GetParam().fragment), std::string::npos) << r.error;
}

// Several rows sit on an edge. "1x" starts with a valid number, so a parser that stops at the
// first bad character would let it through; "--data-dir --fast" must not take the next option as
// its value; 24:00 is one minute past the last valid time, and 9:30 lacks its leading zero.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    ::testing::Values(BadArgs{{"--nope"}, "unknown option '--nope'"},
                      BadArgs{{"--seconds"}, "--seconds needs a value"},
                      BadArgs{{"--seconds", "-1"}, "--seconds"},
                      BadArgs{{"--seconds", "1x"}, "'1x'"}, BadArgs{{"--seed", "abc"}, "--seed"},
                      BadArgs{{"--environment", "qa"}, "'qa'"},
                      BadArgs{{"--data-dir", "--fast"}, "--data-dir needs a value"},
                      BadArgs{{"--camera-permission", "maybe"}, "ask, granted or denied"},
                      BadArgs{{"--free-space-mb", "-5"}, "--free-space-mb"},
                      BadArgs{{"--clock", "24:00"}, "--clock needs a time of day"},
                      BadArgs{{"--clock", "9:30"}, "'9:30'"}),
    [](const auto& info) {
        // The joined arguments give each row its test name. GoogleTest wants names that are unique
        // in the suite and made of letters, digits and underscores, so two rows must not differ in
        // punctuation alone.
        std::string args;
        for (const auto& a : info.param.args) args += a + " ";
        return CaseName(args);
    });

TEST(Options, RefusesALandscapeScreen) {
    // The width comes first, so 2340x1080 is wider than tall. The error must also offer the
    // swapped size, and the square below shows that equal sides still pass.
    ParseResult landscape = ParseOptions({"--screen", "2340x1080"});
    EXPECT_NE(landscape.error.find("landscape"), std::string::npos) << landscape.error;
    EXPECT_NE(landscape.error.find("1080x2340"), std::string::npos) << landscape.error;
    ParseResult square = ParseOptions({"--screen", "800x800"});
    EXPECT_EQ(square.error, "");
}
