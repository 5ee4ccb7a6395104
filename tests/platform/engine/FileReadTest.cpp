/*
 * Runs one table of file names and size limits through ReadWholeFile twice, once into a string and
 * once into a byte vector. The two results must agree, either on the contents or on the text of
 * the error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/engine/FileRead.h"
#include "tests/support/EngineFixture.h"

using FileRead = EngineFixture;

TEST_F(FileRead, OnlyARegularFileWithinTheLimitIsRead) {
    const auto dir = dataDir();
    std::ofstream(dir / "small.txt") << "four";
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening it must not block
    struct Case {
        const char* name;
        std::uint64_t limit;
        std::string error;  // empty: read
    };
    // The limit is inclusive: the 4-byte file is read at a limit of 4 and refused at 3.
    const std::vector<Case> cases = {
        {"small.txt", 4, ""},
        {"small.txt", 3, "is 4 bytes, more than the limit of 3"},
        {"missing.txt", 100, "cannot open '"},
        {"folder", 100, "not a regular file"},
        {"pipe", 100, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = ReadWholeFile<std::string>(dir / c.name, c.limit);
        const auto bytes = ReadWholeFile<std::vector<std::uint8_t>>(dir / c.name, c.limit);
        if (c.error.empty()) {
            ASSERT_TRUE(text && bytes);
            EXPECT_EQ(*text, "four");
            EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'f', 'o', 'u', 'r'}));
            continue;
        }
        ASSERT_FALSE(text);
        EXPECT_NE(text.error().find(c.error), std::string::npos) << text.error();
        EXPECT_NE(text.error().find(c.name), std::string::npos) << text.error();
        // The message must not depend on the container asked for, so both instantiations have to
        // fail with the same text.
        EXPECT_EQ(bytes.error(), text.error());
    }
}
