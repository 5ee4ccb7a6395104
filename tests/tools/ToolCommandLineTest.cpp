// The content tools' command lines: --help prints the usage, an unknown flag is refused, and
// neither ever makes a folder named after a flag.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// The code is the exit status, or -1 when the command did not exit normally, for example when a
// signal ended it.
struct Outcome {
    int code;
    std::string out;
};

// Captures standard output only; a caller that wants error output too has to add 2>&1 to the
// command. Joining with && keeps the tool from running in the wrong folder when cd fails.
Outcome RunIn(const std::string& cwd, const std::string& command) {
    FILE* p = popen(("cd " + cwd + " && " + command).c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The output was read to its end first, so the command cannot block on a full pipe while
    // pclose waits for it.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct ToolCase {
    const char* name;
    const char* bin;
};

class ToolCommandLine : public ::testing::TestWithParam<ToolCase> {
protected:
    void SetUp() override {
        // The folder name is fixed for the process, so clearing it gives each case an empty start.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("kestrani-tools-" + std::to_string(::getpid())))
            .string();
};
}  // namespace

TEST_P(ToolCommandLine, HelpPrintsUsageAndUnknownFlagsExitTwo) {
    const std::string bin = GetParam().bin;
    for (const char* help : {"--help", "-h"}) {
        // Error output is dropped, so the usage text has to arrive on standard output.
        Outcome r = RunIn(dir, bin + " " + help + " 2>/dev/null");
        EXPECT_EQ(r.code, 0) << help;
        // Searching backwards from position 0 can match only at the very start.
        EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
    }
    // "out --frobnicate" puts a valid-looking folder before the bad flag, so the refusal must come
    // before that folder is made. "--helpme" shows that beginning like a known flag is not enough.
    for (const char* args : {"--frobnicate", "out --frobnicate", "--helpme"}) {
        Outcome r = RunIn(dir, bin + " " + args + " 2>&1");
        EXPECT_EQ(r.code, 2) << args << ": " << r.out;
        EXPECT_NE(r.out.find("unknown option"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("usage: "), std::string::npos) << r.out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a flag was taken for a folder";
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCommandLine,
                         ::testing::Values(ToolCase{"uiart", UIART_BIN},
                                           ToolCase{"videotool", VIDEOTOOL_BIN}),
                         [](const auto& info) { return std::string(info.param.name); });
