/*
 * Pins the edge behaviour of small UI helpers: recovering values from formatted text, polygon and
 * vector arithmetic, queue descriptions and the coin flip. Template reversal is table driven, each
 * row becoming a case named from its own template and text. Tests on plain values need no engine,
 * while those that create a GameObject or draw random numbers run on EngineFixture, which supplies
 * both an engine and a fixed seed.
 */
#include <gtest/gtest.h>

#include "src/ui/CoinFlip.h"
#include "src/ui/QueueExtensions.h"
#include "src/ui/StringUtil.h"
#include "src/ui/VectorExtensions.h"
#include "tests/support/CaseName.h"
#include "tests/support/EngineFixture.h"

namespace {
struct ReverseCase {
    const char* templ;
    const char* text;
    // In order of appearance in the text, not by placeholder number: "({1}) {0}?" against "(x) y?"
    // gives x, then y. An empty list stands for text that does not match.
    std::vector<std::string> expected;
};
class ReverseFormat : public ::testing::TestWithParam<ReverseCase> {};
}  // namespace

TEST_P(ReverseFormat, RecoversValues) {
    EXPECT_EQ(StringUtil::ReverseStringFormat(GetParam().templ, GetParam().text),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReverseFormat,
    ::testing::Values(ReverseCase{"Level {0} of {1}", "Level 3 of 7", {"3", "7"}},
                      ReverseCase{"a.b {0}", "a.b 12", {"12"}},
                      ReverseCase{"a.b {0}", "axb 12", {}},
                      ReverseCase{"({1}) {0}?", "(x) y?", {"x", "y"}},
                      ReverseCase{"[{0}]", "[z]", {}},  // brackets are not escaped
                      ReverseCase{"no match", "other", {}},
                      // Braces that are no placeholder are plain text.
                      ReverseCase{"{name} has {0}", "{name} has 5", {"5"}},
                      ReverseCase{"}{0}{", "}x{", {"x"}}, ReverseCase{"{0} {}", "7 {}", {"7"}},
                      ReverseCase{"{{0}}", "{42}", {"42"}}, ReverseCase{"{x {0}", "{x 1", {"1"}}),
    [](const auto& info) {
        // Case names must be unique within the suite, and two rows share the template "a.b {0}".
        // Adding the text separates them: a_b_0_a_b_12 and a_b_0_axb_12.
        return CaseName(std::string(info.param.templ) + " " + info.param.text);
    });

TEST(PolygonTest, HalfOpenEdges) {
    std::vector<glm::vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_TRUE(Vector2Extensions::IsContainedInPolygon({1, 1}, square));
    EXPECT_TRUE(Vector2Extensions::IsContainedInPolygon({1, 0}, square));   // lower edge
    EXPECT_FALSE(Vector2Extensions::IsContainedInPolygon({1, 2}, square));  // upper edge
    EXPECT_FALSE(Vector2Extensions::IsContainedInPolygon({3, 1}, square));
    // Two points enclose nothing, so even a point on the line between them is outside.
    EXPECT_FALSE(Vector2Extensions::IsContainedInPolygon({0.5f, 0.5f}, {{0, 0}, {1, 1}}));
}

TEST(VectorHelpers, RangesAndLists) {
    EXPECT_FLOAT_EQ(Vector2Extensions::Area({2, 3}), 6);
    // The factor is clamped to 1: unclamped, 2 + 1.5 * 2 would give 5.
    EXPECT_FLOAT_EQ(Vector2Extensions::Lerp({2, 4}, 1.5f), 4);
    // The vector is a range from x to y, and its upper end belongs to it.
    EXPECT_TRUE(Vector2Extensions::Contains({1, 2}, 2));
    EXPECT_FALSE(Vector2Extensions::Contains({1, 2}, 2.01f));
    auto pts = Vector2Extensions::AddYComponent({{1, 2}}, 5);
    EXPECT_EQ(pts[0], glm::vec3(1, 5, 2));
    EXPECT_EQ(Vector3Extensions::xz(Vector3Extensions::Offset({{1, 2, 3}}, {1, 1, 1}))[0],
              glm::vec2(2, 4));
}

using WorldSpace = EngineFixture;
TEST_F(WorldSpace, PointsFollowParent) {
    GameObject* go = GameObject::Create("Plane");
    go->transform()->SetPosition({10, 1, 0});
    go->transform()->SetLocalEulerAngles({0, 90, 0});
    // The 2D point lies on the parent's x-z plane. A 90 degree yaw turns local +x into world -z,
    // and adding the position (10, 1, 0) gives x = 10 and z = -1, so the result's y holds world z.
    auto w = Vector2Extensions::ToWorldSpace({{1, 0}}, go->transform());
    EXPECT_NEAR(w[0].x, 10, 1e-5);
    EXPECT_NEAR(w[0].y, -1, 1e-5);
}

TEST(QueueDescription, ListsInOrder) {
    std::queue<int> q;
    q.push(4);
    q.push(9);
    EXPECT_EQ(QueueExtensions::Description(q), "Queue:\n0: 4\n1: 9");
}

TEST_F(WorldSpace, CoinFlipIsFairOnTheSeededSource) {
    int heads = 0;
    // A fair coin has a standard deviation of about 16 heads in 1000 flips, so the margin of 100
    // on either side is roughly six of them.
    for (int i = 0; i < 1000; ++i) heads += Vexo::Util::Random::CoinFlip();
    EXPECT_GT(heads, 400);
    EXPECT_LT(heads, 600);
}
