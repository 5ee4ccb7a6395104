/*
 * Checks the conversion between structs and JSON text, where a struct lists its members to a
 * visitor in a templated Fields method. Record and Inner start from non-zero defaults, so a test
 * can tell a member that was left alone from one that was overwritten. FromJsonText returns an
 * empty string on success and a message otherwise, while ParseJson fills in an error argument and
 * returns a discarded value.
 */
#include <gtest/gtest.h>

#include "platform/engine/Json.h"

namespace {
enum class Mode { A, B, C };
struct Inner {
    int n = 1;
    template <class V>
    void Fields(V& v) {
        v("n", n);
    }
};
struct Record {
    std::string name = "x";
    float ratio = 0.1f;
    bool on = true;
    Mode mode = Mode::B;
    // Two elements by default, so reading a one-element array shows whether the list is replaced
    // or merged.
    std::vector<Inner> items = std::vector<Inner>(2);
    glm::vec3 offset{1, 2, 3};
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("ratio", ratio);
        v("on", on);
        v("mode", mode);
        v("items", items);
        v("offset", offset);
    }
};
}  // namespace

TEST(Records, WriteInDeclarationOrderCompact) {
    Record r;
    // The exact text pins the forms: 0.1f is written as 0.1 and not as its longer double value, an
    // enum as its number (B is 1), and a vec3 as an object with x, y and z.
    EXPECT_EQ(
        ToJsonText(r),
        R"({"name":"x","ratio":0.1,"on":true,"mode":1,"items":[{"n":1},{"n":1}],"offset":{"x":1.0,"y":2.0,"z":3.0}})");
}

TEST(Records, ReadOverwritesPresentKeysOnly) {
    Record r;
    // A key with no matching member is skipped without an error, and a member with no key, such as
    // name, keeps its value.
    std::string error = FromJsonText(R"({"ratio":0.5,"unknown":3,"items":[{"n":9}],"mode":2})", r);
    EXPECT_EQ(error, "");
    EXPECT_EQ(r.name, "x");
    EXPECT_FLOAT_EQ(r.ratio, 0.5f);
    EXPECT_EQ(r.mode, Mode::C);
    ASSERT_EQ(r.items.size(), 1u);  // arrays replace lists
    EXPECT_EQ(r.items[0].n, 9);
}

TEST(Records, WrongTypeKeepsDefaultAndNamesField) {
    Record r;
    // A bad field does not stop the fields after it: name fails and stays "x", yet ratio is still
    // read as 0.25.
    std::string error = FromJsonText(R"({"name":5,"ratio":0.25})", r);
    EXPECT_NE(error.find("name"), std::string::npos);
    EXPECT_EQ(r.name, "x");
    EXPECT_FLOAT_EQ(r.ratio, 0.25f);
}

TEST(Records, OutOfRangeIntegerIsAnError) {
    Inner in;
    // 99999999999 is above the 32-bit maximum of 2147483647, so n must stay 1 instead of taking a
    // wrapped value.
    EXPECT_NE(FromJsonText(R"({"n":99999999999})", in).find("out of range"), std::string::npos);
    EXPECT_EQ(in.n, 1);
    EXPECT_EQ(FromJsonText(R"({"n":-5})", in), "");
    EXPECT_EQ(in.n, -5);
}

TEST(Records, BadTextIsAnError) {
    Record r;
    EXPECT_NE(FromJsonText("{nope", r), "");
    // This is valid JSON, but its root is an array and a record needs an object.
    EXPECT_NE(FromJsonText("[1,2]", r), "");
    EXPECT_EQ(r.name, "x");
}

// Numbers the JSON library itself refuses (a double overflow) are bad text like any other.
TEST(Records, ANumberBeyondADoubleIsBadTextNotACrash) {
    for (const char* text : {R"({"UserId":"k","x":1e400})", R"({"n":-1e999})", "[1e400]"}) {
        std::string error;
        Json j;
        EXPECT_NO_THROW(j = ParseJson(text, error)) << text;
        EXPECT_TRUE(j.is_discarded()) << text;
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
        // The library's own exception prefix must not show up in the message.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
        Record r;
        EXPECT_NE(FromJsonText(text, r), "") << text;
    }
}

struct FloatRangeCase {
    const char* name;
    const char* text;
    bool reads;
};

class FloatRange : public ::testing::TestWithParam<FloatRangeCase> {};

// A float field never takes an infinity from a number that merely overflows the float.
TEST_P(FloatRange, OutOfFloatRangeIsAnErrorAndKeepsTheDefault) {
    Record r;
    const std::string error = FromJsonText(GetParam().text, r);
    if (GetParam().reads) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        EXPECT_FLOAT_EQ(r.ratio, 0.1f);
        EXPECT_EQ(r.offset, glm::vec3(1, 2, 3));
    }
    EXPECT_TRUE(std::isfinite(r.ratio));
    EXPECT_TRUE(std::isfinite(r.offset.x) && std::isfinite(r.offset.y));
}

// The edges sit around the largest float, about 3.4028235e38. 1e39 and -3.5e38 fall outside it,
// while 1e-300 is too small for a float but still reads, because only overflow is an error. One
// bad component makes the whole vector keep its default.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatRange,
    ::testing::Values(FloatRangeCase{"scalarAboveFloat", R"({"ratio":1e39})", false},
                      FloatRangeCase{"scalarBelowFloat", R"({"ratio":-3.5e38})", false},
                      FloatRangeCase{"vectorObject", R"({"offset":{"x":1e300}})", false},
                      FloatRangeCase{"vectorArray", R"({"offset":[0,1e40,0]})", false},
                      FloatRangeCase{"largestFloat", R"({"ratio":3.4028234e38})", true},
                      FloatRangeCase{"tinyFloat", R"({"ratio":1e-300})", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever a float holds, what is written reads back without an error.
TEST(Records, NonFiniteValuesAreWrittenAsNumbersThatReadBack) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float value : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        Record r;
        r.ratio = value;
        r.offset = glm::vec3(value);
        const std::string text = ToJsonText(r);
        // The JSON library writes a non-finite number as null, which would not read back as a
        // number.
        EXPECT_EQ(text.find("null"), std::string::npos) << text;
        Record back;
        EXPECT_EQ(FromJsonText(text, back), "") << text;
        EXPECT_TRUE(std::isfinite(back.ratio)) << text;
        // An infinity keeps its sign as a finite number; NaN has no sign worth comparing.
        if (!std::isnan(value)) {
            EXPECT_EQ(back.ratio > 0, value > 0) << text;
        }
    }
}
