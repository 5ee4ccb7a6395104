/*
 * Runs the built program as a child process and judges it from outside: by its exit code, by what
 * it prints and by the files it leaves. Kestrani() starts it and hands back code and output in a
 * RunOutcome; where the environment or the executable has to differ, the test builds the command
 * itself, reads the pipe to its end and then takes the status from pclose. Code 0 stands for a run
 * that ended well, 1 for a start that failed and 2 for options that were refused. The tests share
 * one temporary folder, so those that depend on a fresh state clear a subfolder of their own
 * first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/RunKestrani.h"

namespace {
// The process id keeps test programs running side by side apart. Within one process every call
// gives the same folder, so files left by one test are there for the next. A folder that already
// exists is no error, which lets the call stand in the middle of a command line.
std::string TempDir() {
    auto d =
        std::filesystem::temp_directory_path() / ("kestrani-host-" + std::to_string(::getpid()));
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
    // The whole output is compared, so one extra line fails the test: a mistyped option gets two
    // lines and a pointer to --help, not the full usage text.
    EXPECT_EQ(r.out,
              "kestrani: unknown option '--frobnicate'\n"
              "kestrani: see kestrani --help for the options\n");
    EXPECT_TRUE(PointsToHelp(r));
    EXPECT_NE(Kestrani("--help").out.find("usage:"), std::string::npos) << "where they are told";
}

// What a newcomer's first runs say on the console, on a machine without a desktop: each
// thing once, in a line of its own.
TEST(HostRun, FirstRunsWithoutADesktopSayWhatTheyDo) {
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    // Without a desktop the plain run falls back to headless and ends with 0, while --window
    // insists on one and ends with 1. In the last row the server cannot be reached, yet the run
    // still ends with 0; the expected text stops at "Failed to connect" so that the rest of the
    // reason may vary.
    const Case cases[] = {
        {"", 0,
         "kestrani: no desktop (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless"},
        {"--window", 1, "kestrani: --window needs a desktop to open on"},
        {"--headless --language xx-YY", 0, "has no strings in it and shows its fallback"},
        {"--headless --server http://127.0.0.1:9/", 0,
         "kestrani: cannot reach the content server at http://127.0.0.1:9/ (Failed to connect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // env -u takes both variables from the child alone, so the rows mean the same on a machine
        // that has a desktop. It has to stand before the program's name, hence KestraniCommand and
        // popen here.
        const std::string cmd =
            "env -u DISPLAY -u WAYLAND_DISPLAY " +
            KestraniCommand(std::string(c.args) + " --fast --seconds 6 --data-dir " + TempDir() +
                            "/first") +
            " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string out;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        const int status = pclose(p);
        // pclose gives a wait status, not an exit code: on Linux an exit with 1 arrives as 256. A
        // child ended by a signal has no exit code and becomes -1, which no row expects.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << out;
        const size_t at = out.find(c.says);
        // This has to stop the test on a miss: at would be npos, and at + 1 in the next search
        // would wrap round to 0.
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find(c.says, at + 1), std::string::npos) << "said once: " << out;
    }
    // The languages there are, named for a code the app has no strings for.
    EXPECT_NE(Kestrani("--headless --fast --seconds 0 --language xx --data-dir " + TempDir())
                  .out.find("its languages are en, es, fr, ja, ko"),
              std::string::npos);
    EXPECT_EQ(Kestrani("--headless --fast --seconds 0 --language fr-CA --data-dir " + TempDir())
                  .out.find("--language"),
              std::string::npos)
        << "a regional code of a language there is is not remarked on";
}

TEST(HostRun, UnwritableDataFolderExitsOne) {
    // The data folder is asked for beneath a plain file, so creating it fails for every user, root
    // included, whom permission bits would not stop.
    std::string file = TempDir() + "/plain-file";
    FILE* f = fopen(file.c_str(), "w");
    fclose(f);
    RunOutcome r = Kestrani("--headless --fast --seconds 1 --data-dir " + file + "/sub");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("data folder"), std::string::npos);
}

TEST(HostRun, AnOsStateThatIsNoRecordIsMovedAsideAndTheRunGoesOn) {
    const std::string dir = TempDir() + "/fifo-state";
    // mkfifo fails on a name that exists, so a leftover from an earlier run has to go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A plain open for reading on a FIFO waits until a writer comes. The run therefore has to look
    // at the file's type before it opens the state, or it would hang.
    ASSERT_EQ(::mkfifo((dir + "/os-state.json").c_str(), 0600), 0);
    RunOutcome r = Kestrani("--headless --fast --seconds 2 --data-dir " + dir);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("kestrani: " + dir +
                         "/os-state.json cannot be read (it is not a regular file); moved aside"),
              std::string::npos)
        << r.out;
    // Holds whether the name is now free or a new regular file has been written there.
    EXPECT_FALSE(std::filesystem::is_fifo(dir + "/os-state.json"));
    std::filesystem::remove_all(dir);
}

TEST(HostRun, HeadlessRenderRunEndsCleanlyWithOrWithoutGraphics) {
    RunOutcome r =
        Kestrani("--headless --render --fast --seconds 1 --screen 90x195 --data-dir " + TempDir());
    EXPECT_EQ(r.code, 0) << r.out;
    // Without EGL the run says so in one line and goes on.
    if (r.out.find("--render:") != std::string::npos) {
        EXPECT_NE(r.out.find("running without rendering"), std::string::npos) << r.out;
    }
}

TEST(HostRun, LandscapeScreenExitsTwoBeforeStarting) {
    // The size itself is well formed, 2340 wide by 1080 high; it is the shape that is refused,
    // with the same code as any bad option.
    RunOutcome r =
        Kestrani("--headless --fast --seconds 1 --screen 2340x1080 --data-dir " + TempDir());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("landscape"), std::string::npos) << r.out;
}

namespace {
// A file that cannot be opened reads as empty, so a log that was never written fails the caller's
// search for a line in it.
std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, f)) text.append(buf, n);
        fclose(f);
    }
    return text;
}
// The marker for both runs below: missing from the quiet console but in the log file, and in both
// places with --verbose.
constexpr const char* kInfoLine = "[ServerConfigManager] Loaded ServerConfig";
}  // namespace

// The console gets warnings and errors; the whole log goes to the data folder or to --log.
TEST(HostRun, ConsoleIsQuietAndTheFullLogGoesToAFile) {
    const std::string dir = TempDir() + "/quiet";
    // An older kestrani.log in this folder could otherwise satisfy the search after the first run.
    std::filesystem::remove_all(dir);
    RunOutcome quiet = Kestrani("--headless --fast --seconds 1 --data-dir " + dir);
    ASSERT_EQ(quiet.code, 0) << quiet.out;
    EXPECT_EQ(quiet.out.find(kInfoLine), std::string::npos) << quiet.out;
    EXPECT_NE(ReadText(dir + "/kestrani.log").find(kInfoLine), std::string::npos);

    const std::string chosen = TempDir() + "/chosen.log";
    RunOutcome verbose =
        Kestrani("--headless --fast --seconds 1 --verbose --log " + chosen + " --data-dir " + dir);
    ASSERT_EQ(verbose.code, 0) << verbose.out;
    EXPECT_NE(verbose.out.find(kInfoLine), std::string::npos) << verbose.out;
    EXPECT_NE(ReadText(chosen).find(kInfoLine), std::string::npos);
}

TEST(HostRun, UnwritableLogFileIsABadOption) {
    RunOutcome r = Kestrani("--headless --seconds 0 --log " + TempDir() +
                            "/no/such/folder/x.log --data-dir " + TempDir());
    // Unlike the data folder, which ends the run with 1, an unwritable log path counts as a
    // mistake in the options.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--log: cannot write the log file"), std::string::npos) << r.out;
    EXPECT_TRUE(PointsToHelp(r));
}

// An installed tree finds its content beside the executable, wherever it is moved.
TEST(HostRun, InstalledTreeRunsFromAnywhere) {
    const std::string prefix = TempDir() + "/installed";
    const std::string moved = TempDir() + "/moved";
    std::filesystem::remove_all(prefix);
    std::filesystem::remove_all(moved);
    // CMAKE_COMMAND and KESTRANI_BUILD_DIR come from the build as string literals. The second is
    // joined to its neighbours at compile time, so it cannot become a variable without changing
    // the append.
    std::string install = CMAKE_COMMAND;
    install.append(" --install " KESTRANI_BUILD_DIR " --prefix ")
        .append(prefix)
        .append(" >/dev/null");
    ASSERT_EQ(std::system(install.c_str()), 0);
    // After the move, any absolute path remembered from the install points at nothing. rename
    // throws when the target is a folder with something in it, hence the removal of both trees
    // above.
    std::filesystem::rename(prefix, moved);
    const std::string exe = moved + "/bin/kestrani";
    // Starting from / keeps the content from being found by way of the working directory.
    const std::string cmd = "cd / && " + exe + " --headless --fast --trace --script " + moved +
                            "/share/kestrani/content/scripts/demo.txt --data-dir " + moved +
                            "/data 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The raw status is 0 only for a normal exit with code 0, so it needs no unpacking here.
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_NE(out.find("section=Menu"), std::string::npos) << out;
    std::filesystem::remove_all(moved);
}

namespace {
// One line per frame: the section it ran in (or "-" before there is one) and its milliseconds.
TEST(HostRun, FrameTimesNameEachFramesSectionAndAnUnwritableFileIsABadOption) {
    const std::string dir = TempDir();
    const std::string file = dir + "/frames.txt";
    RunOutcome r =
        Kestrani("--headless --fast --seconds 7 --frame-times " + file + " --data-dir " + dir);
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(file);
    std::string section;
    double ms = 0;
    int frames = 0, loading = 0;
    // Reading stops at the end of the file or at the first pair that does not parse; the floor on
    // the count below catches a file that breaks off early.
    while (in >> section >> ms) {
        ++frames;
        loading += section == "Loading";
        EXPECT_GE(ms, 0) << section;
    }
    // A floor, not an exact count: 7 seconds at 30 frames a second make 210 lines, and a faster
    // rate passes too.
    EXPECT_GE(frames, 7 * 30) << "a line for every frame";
    EXPECT_GT(loading, 0) << "the brand intro's frames";

    RunOutcome bad = Kestrani("--headless --fast --seconds 1 --frame-times " + dir +
                              "/missing/frames.txt --data-dir " + dir);
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("--frame-times: cannot write"), std::string::npos) << bad.out;
}
}  // namespace
