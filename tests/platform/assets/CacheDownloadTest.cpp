/*
 * Covers writing a download body into a file reserved beforehand. The order is Open, Write for
 * each block, then Finish, after which hash() gives the hash of what was written. Write and Finish
 * report success as an empty string.
 */
#include "platform/assets/CacheDownload.h"

#include <gtest/gtest.h>

#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;
namespace fs = std::filesystem;

TEST(CacheDownload, HashesWhatItWritesInBlocks) {
    TempFolder root;
    const fs::path reserved = root / "reserved.part";
    // Stale content that must not survive: the size and file hash below match only the new body.
    WriteFile(reserved, std::string_view("left over from before"));
    const auto bytes = NoiseBytes(9 << 20, 5);  // spans several writeback steps
    auto download = CacheDownload::Open(reserved);
    ASSERT_TRUE(download) << download.error();
    const std::span<const std::uint8_t> all(bytes);
    // The body has 9437184 bytes: 31 full blocks and a last one of 137184, which the min cuts to
    // fit.
    for (std::size_t at = 0; at < all.size(); at += 300000) {
        ASSERT_EQ(
            (*download)->Write(all.subspan(at, std::min<std::size_t>(300000, all.size() - at))),
            "");
    }
    EXPECT_FALSE((*download)->hash());  // not before the body is complete and synced
    ASSERT_EQ((*download)->Finish(), "");
    EXPECT_EQ((*download)->hash(), Hash128::Compute(bytes));
    EXPECT_EQ(fs::file_size(reserved), bytes.size());
    EXPECT_EQ(*Hash128::ComputeFile(reserved), Hash128::Compute(bytes));
}

TEST(CacheDownload, OpensOnlyAnExistingPlainFile) {
    TempFolder root;
    auto missing = CacheDownload::Open(root / "never-reserved.part");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("never-reserved.part"), std::string::npos) << missing.error();
    EXPECT_FALSE(fs::exists(root / "never-reserved.part"));

    WriteFile(root / "elsewhere", std::string_view("keep me"));
    // The link leads to an existing file, but Open must refuse it and leave the seven bytes of
    // "keep me" alone.
    fs::create_symlink(root / "elsewhere", root / "link.part");
    EXPECT_FALSE(CacheDownload::Open(root / "link.part"));
    EXPECT_EQ(fs::file_size(root / "elsewhere"), 7u);
}
