#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/host/RunKestrani.h"

namespace {
std::string TempDir() {
    auto d = std::filesystem::temp_directory_path() / ("kestrani-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}
}  // namespace

TEST(HostRun, HeadlessFastRunEndsByItself) {
    RunOutcome r = Kestrani("--headless --fast --seconds 3 --data-dir " + TempDir());
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(HostRun, BadOptionExitsTwoWithUsage) {
    RunOutcome r = Kestrani("--frobnicate");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("unknown option '--frobnicate'"), std::string::npos);
    EXPECT_NE(r.out.find("usage:"), std::string::npos);
}

TEST(HostRun, UnwritableDataFolderExitsOne) {
    std::string file = TempDir() + "/plain-file";
    FILE* f = fopen(file.c_str(), "w");
    fclose(f);
    RunOutcome r = Kestrani("--headless --fast --seconds 1 --data-dir " + file + "/sub");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("data folder"), std::string::npos);
}

TEST(HostRun, HeadlessRenderRunEndsCleanlyWithOrWithoutGraphics) {
    RunOutcome r = Kestrani("--headless --render --fast --seconds 1 --screen 90x195 --data-dir " + TempDir());
    EXPECT_EQ(r.code, 0) << r.out;
    // Without EGL the run says so in one line and goes on.
    if (r.out.find("--render:") != std::string::npos) {
        EXPECT_NE(r.out.find("running without rendering"), std::string::npos) << r.out;
    }
}

TEST(HostRun, LandscapeScreenExitsTwoBeforeStarting) {
    RunOutcome r = Kestrani("--headless --fast --seconds 1 --screen 2340x1080 --data-dir " + TempDir());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("landscape"), std::string::npos) << r.out;
}
