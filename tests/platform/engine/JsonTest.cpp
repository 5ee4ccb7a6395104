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
    std::vector<Inner> items{Inner{}, Inner{}};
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
    EXPECT_EQ(ToJsonText(r),
              R"({"name":"x","ratio":0.1,"on":true,"mode":1,"items":[{"n":1},{"n":1}],"offset":{"x":1.0,"y":2.0,"z":3.0}})");
}

TEST(Records, ReadOverwritesPresentKeysOnly) {
    Record r;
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
    std::string error = FromJsonText(R"({"name":5,"ratio":0.25})", r);
    EXPECT_NE(error.find("name"), std::string::npos);
    EXPECT_EQ(r.name, "x");
    EXPECT_FLOAT_EQ(r.ratio, 0.25f);
}

TEST(Records, OutOfRangeIntegerIsAnError) {
    Inner in;
    EXPECT_NE(FromJsonText(R"({"n":99999999999})", in).find("out of range"), std::string::npos);
    EXPECT_EQ(in.n, 1);
    EXPECT_EQ(FromJsonText(R"({"n":-5})", in), "");
    EXPECT_EQ(in.n, -5);
}

TEST(Records, BadTextIsAnError) {
    Record r;
    EXPECT_NE(FromJsonText("{nope", r), "");
    EXPECT_NE(FromJsonText("[1,2]", r), "");
    EXPECT_EQ(r.name, "x");
}
