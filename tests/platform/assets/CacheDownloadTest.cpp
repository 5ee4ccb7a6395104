/*
 * Drives a download that writes a response body into a file already on disk, hashing as it goes. A
 * plain download runs Open, Write until the body ends, then Finish, after which the hash can be
 * read; a resumed one adds Begin between Open and Write, where the answer's status and headers
 * decide whether the kept bytes stay. Close comes before the file is read back or opened for
 * another download.
 */
#include "platform/assets/CacheDownload.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/Caching.h"

#include "tests/platform/assets/TestFiles.h"

using namespace assets_test;
namespace fs = std::filesystem;

TEST(CacheDownload, HashesWhatItWritesInBlocks) {
    TempFolder root;
    const fs::path reserved = root / "reserved.part";
    WriteFile(reserved, std::string_view("left over from before"));
    // 9 << 20 is 9,437,184 bytes, so the loop below makes 31 writes of 300,000 and a last one of
    // 137,184.
    const auto bytes = NoiseBytes(9 << 20, 5);  // spans several writeback steps
    auto download = CacheDownload::Open(reserved);
    ASSERT_TRUE(download) << download.error();
    const std::span<const std::uint8_t> all(bytes);
    for (std::size_t at = 0; at < all.size(); at += 300000) {
        ASSERT_EQ(
            (*download)->Write(all.subspan(at, std::min<std::size_t>(300000, all.size() - at))),
            "");
    }
    EXPECT_FALSE((*download)->hash());  // not before the body is complete and synced
    ASSERT_EQ((*download)->Finish(), "");
    EXPECT_EQ((*download)->hash(), Hash128::Compute(bytes));
    // The reserved file had text in it; an equal size shows that the body replaced it and was not
    // appended.
    EXPECT_EQ(fs::file_size(reserved), bytes.size());
    EXPECT_EQ(*Hash128::ComputeFile(reserved), Hash128::Compute(bytes));
}

TEST(CacheDownload, OpensOnlyAnExistingPlainFile) {
    TempFolder root;
    auto missing = CacheDownload::Open(root / "never-reserved.part");
    ASSERT_FALSE(missing);
    // The error has to name the file, and a failed Open must not create it.
    EXPECT_NE(missing.error().find("never-reserved.part"), std::string::npos) << missing.error();
    EXPECT_FALSE(fs::exists(root / "never-reserved.part"));

    WriteFile(root / "elsewhere", std::string_view("keep me"));
    fs::create_symlink(root / "elsewhere", root / "link.part");
    EXPECT_FALSE(CacheDownload::Open(root / "link.part"));
    // Still 7 bytes, the length of "keep me": refusing the link must come before anything empties
    // its target.
    EXPECT_EQ(fs::file_size(root / "elsewhere"), 7u);
}

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct AnswerCase {
    const char* what;
    long status;
    Headers headers;
    // When not empty, a piece of text that Begin's error must contain.
    std::string error;      // "" when the answer is taken
    std::string fileAfter;  // what the file holds after "WORLD" is written (when taken)
    std::string validator;  // kept for a later attempt; "" when none
};

}  // namespace

// The file holds "HELLO" from an earlier attempt whose validator was "\"v1\"".
TEST(CacheDownload, EachAnswerToAResumedRequestKeepsGoesOnOrStartsOver) {
    const AnswerCase cases[] = {
        {"the rest", 206, {{"Content-Range", "bytes 5-9/10"}}, "", "HELLOWORLD", "\"v1\""},
        {"the rest of unknown size",
         206,
         {{"Content-Range", "bytes 5-9/*"}},
         "",
         "HELLOWORLD",
         "\"v1\""},
        {"elsewhere",
         206,
         {{"Content-Range", "bytes 3-9/10"}},
         "went on at 'bytes 3-9/10'",
         "",
         ""},
        {"no range", 206, {}, "not at byte 5", "", ""},
        {"whole, strong ETag",
         200,
         {{"ETag", "\"v2\""}, {"Content-Length", "5"}},
         "",
         "WORLD",
         "\"v2\""},
        {"whole, weak ETag",
         200,
         {{"ETag", "W/\"v2\""}, {"Last-Modified", "Sun, 03 Jan 2027 08:00:00 GMT"}},
         "",
         "WORLD",
         "Sun, 03 Jan 2027 08:00:00 GMT"},
        {"whole, no validator", 200, {}, "", "WORLD", ""},
        {"an error page", 503, {}, "", "HELLO", "\"v1\""},
    };
    for (const AnswerCase& c : cases) {
        TempFolder root;
        const fs::path file = root / "scene1.partial";
        const fs::path validator = root / "scene1.partial.validator";
        WriteFile(file, std::string_view("HELLO"));
        // The arguments are the validator to store and the full size of 10 bytes, of which the
        // file holds 5, hence the progress of 0.5 below.
        ASSERT_TRUE(Caching::WritePartialValidator(validator, "\"v1\"", 10));
        auto download = CacheDownload::Open(file, {5, validator, 10});
        ASSERT_TRUE(download) << download.error();
        EXPECT_FLOAT_EQ((*download)->progress(), 0.5f) << c.what;
        const std::string began = (*download)->Begin(c.status, c.headers);
        if (!c.error.empty()) {
            EXPECT_NE(began.find(c.error), std::string::npos) << c.what << ": " << began;
            EXPECT_FALSE((*download)->worthKeeping()) << c.what;
            // A refused answer ends its case here, so fileAfter and validator are not checked for
            // those rows.
            continue;
        }
        ASSERT_EQ(began, "") << c.what;
        const auto world = Bytes("WORLD");
        ASSERT_EQ((*download)->Write(world), "") << c.what;
        // The 503 page passes Begin and Write without an error, yet its body must not reach the
        // file: "HELLO" stays and Finish reports the failure.
        const bool pack = c.status == 200 || c.status == 206;
        EXPECT_EQ((*download)->Finish() == "", pack) << c.what;
        (*download)->Close();
        const auto bytes = ReadFile(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.fileAfter) << c.what;
        if (pack) {
            // After a 206 the hash covers "HELLOWORLD", so the 5 bytes kept from the earlier
            // attempt count too, not just those written now.
            EXPECT_EQ((*download)->hash(), Hash128::Compute(c.fileAfter)) << c.what;
        }
        EXPECT_EQ((*download)->worthKeeping(), !c.validator.empty()) << c.what;
        std::ifstream in(validator);
        std::string line;
        std::getline(in, line);
        // A missing validator file leaves line empty, which matches the rows that expect none.
        EXPECT_EQ(line, c.validator) << c.what;
    }
}

TEST(CacheDownload, AFileIsWrittenByOneDownloadAtATime) {
    TempFolder root;
    const fs::path file = root / "scene1.partial";
    WriteFile(file, std::string_view("HELLO"));
    auto first = CacheDownload::Open(file, {5, {}, 0});
    ASSERT_TRUE(first);
    // Opened without a resume position, this would start the file over, so the refusal has to come
    // before the file is emptied.
    auto second = CacheDownload::Open(file);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("being written by another download"), std::string::npos);
    EXPECT_EQ(fs::file_size(file), 5u) << "the second one emptied nothing";
    (*first)->Close();
    // Close alone frees the file; the first download object still exists here.
    EXPECT_TRUE(CacheDownload::Open(file));
}
