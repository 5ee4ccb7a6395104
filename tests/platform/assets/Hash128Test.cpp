/*
 * Checks a 128-bit content hash against the external xxhsum command and pins down its text form.
 * Noise of chosen sizes goes to a temporary folder and is hashed by the tool, from memory and from
 * the file; all three must give the same text. The remaining tests use fixed values to cover
 * parsing, the all-zero hash and the error for a file that does not exist.
 */
#include "platform/assets/Hash128.h"

#include <gtest/gtest.h>

#include <cctype>

#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;

namespace {

// The tool prints the digest, a space and then the file name, so cutting at the first space leaves
// the digest. A failed run is recorded here without stopping; the caller's check for 32 characters
// ends the test.
std::string XxhsumH2(const std::filesystem::path& file) {
    const CommandResult result = RunCommand("xxhsum -H2 " + Quote(file));
    EXPECT_EQ(result.exitCode, 0) << "xxhsum (Debian package xxhash) is needed: " << result.err;
    return result.out.substr(0, result.out.find(' '));
}

// XXH3 takes different paths for short, medium and long inputs; cover each boundary.
TEST(Hash128Test, TextMatchesXxhsumForEveryLengthClass) {
    TempFolder folder;
    for (const std::size_t size : {0u, 1u, 3u, 4u, 8u, 9u, 16u, 17u, 128u, 129u, 240u, 241u, 1024u,
                                   100'003u, (1u << 21) + 7u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        // The size doubles as the seed, so each length gets its own content and a rerun gets the
        // same bytes.
        const auto bytes = NoiseBytes(size, static_cast<std::uint32_t>(size));
        const auto file = folder / ("data-" + std::to_string(size));
        WriteFile(file, bytes);

        const std::string expected = XxhsumH2(file);
        ASSERT_EQ(expected.size(), 32u);
        EXPECT_EQ(Hash128::Compute(bytes).ToString(), expected);
        const auto fromFile = Hash128::ComputeFile(file);
        ASSERT_TRUE(fromFile) << fromFile.error();
        EXPECT_EQ(fromFile->ToString(), expected);
    }
}

TEST(Hash128Test, ParseRoundTripsAndAcceptsOnlyThirtyTwoHexDigits) {
    const Hash128 hash = Hash128::Compute(std::string_view("pack bytes"));
    EXPECT_EQ(Hash128::TryParse(hash.ToString()), hash);

    std::string upper = hash.ToString();
    // toupper is undefined for negative values, so the char passes through unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Hash128::TryParse(upper), hash);

    // The high word is printed first.
    EXPECT_EQ(Hash128(0x0123456789abcdefULL, 0xfedcba9876543210ULL).ToString(),
              "0123456789abcdeffedcba9876543210");

    // Two of these miss the length by one, with 31 and 33 digits. The last three are exactly 32
    // characters long with a bad one among them, so a length check alone would let them through.
    for (const char* bad :
         {"", "0123456789abcdeffedcba987654321", "0123456789abcdeffedcba98765432100",
          "0123456789abcdeffedcba987654321g", " 123456789abcdeffedcba9876543210",
          "0x23456789abcdeffedcba9876543210"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Hash128::TryParse(bad).has_value());
        EXPECT_FALSE(Hash128::Parse(bad).isValid());
    }
}

TEST(Hash128Test, AllZeroMeansNoVersion) {
    EXPECT_FALSE(Hash128().isValid());
    EXPECT_FALSE(Hash128::Parse("00000000000000000000000000000000").isValid());
    EXPECT_EQ(Hash128().ToString(), "00000000000000000000000000000000");
    // One set bit in either word is enough to make a hash valid.
    EXPECT_TRUE(Hash128(0, 1).isValid());
    EXPECT_TRUE(Hash128(1, 0).isValid());
}

TEST(Hash128Test, MissingFileIsAnErrorNamingIt) {
    TempFolder folder;
    const auto result = Hash128::ComputeFile(folder / "nothing-here");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("nothing-here"), std::string::npos) << result.error();
}

}  // namespace
