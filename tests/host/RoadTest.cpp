// The whole app, headless, driven by the default demo script: the sections it passes and when.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/RunKestrani.h"

namespace {
// One line of the trace: the app's time in seconds and the section it names.
struct Step {
    double t;
    std::string section;
};

// Picks the trace lines out of the mixed output, in the order they were printed. The pattern
// insists on three decimals, so a change in how the app prints the time would leave the list
// empty.
std::vector<Step> Trace(const std::string& out) {
    std::vector<Step> steps;
    std::regex line(R"(\[trace\] t=([0-9]+\.[0-9]{3}) section=(\w+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        steps.push_back({std::stod((*it)[1]), (*it)[2]});
    return steps;
}

// Clears the path and returns it without creating it. Some tests also use it as a stem: adding
// ".txt" gives a script file next to the folder, not inside it.
std::string DataDir(const char* name) {
    auto d = std::filesystem::temp_directory_path() /
             ("kestrani-road-" + std::to_string(::getpid()) + name);
    std::filesystem::remove_all(d);
    return d.string();
}
}  // namespace

TEST(Road, IntroTitleScreenThenMenu) {
    RunOutcome r = Kestrani("--headless --fast --trace --script " KESTRANI_CONTENT_DIR
                            "/scripts/demo.txt --data-dir " +
                                DataDir("demo"),
                            "2>/dev/null");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<Step> steps = Trace(r.out);
    std::vector<std::string> order;
    // Only repeats that follow each other are dropped: Start, Start, Menu becomes Start, Menu,
    // while Start, Menu, Start stays as it is and fails the comparison.
    for (auto& s : steps)
        if (order.empty() || order.back() != s.section) order.push_back(s.section);
    EXPECT_EQ(order, (std::vector<std::string>{"Loading", "Start", "Menu"})) << r.out;
    ASSERT_GE(steps.size(), 3u);
    EXPECT_LT(steps.front().t, 0.1);  // the first frame enters Loading
    auto start =
        std::find_if(steps.begin(), steps.end(), [](auto& s) { return s.section == "Start"; });
    // Must hold before the next line reads through the iterator.
    ASSERT_NE(start, steps.end());
    EXPECT_NEAR(start->t, 6.333, 0.05);         // the brand intro's length
    EXPECT_GT(steps.back().t, start->t + 2.0);  // continue was tapped after the 2 s wait
}

TEST(Road, FailedStepExitsOneAndSaysWhy) {
    std::string script = DataDir("script") + ".txt";
    FILE* f = fopen(script.c_str(), "w");
    fputs("until section Start 15\ntap Start/noSuchButton\n", f);
    fclose(f);
    RunOutcome r =
        Kestrani("--headless --fast --script " + script + " --data-dir " + DataDir("fail"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("script line 2 (tap)"), std::string::npos) << r.out;
}

TEST(Road, UnreadableOrBadScriptIsABadOption) {
    std::string bad = DataDir("badscript") + ".txt";
    FILE* f = fopen(bad.c_str(), "w");
    // The step exists but its argument is no number, so the script is refused when it is read.
    // That gives code 2, not the 1 of a step that fails while running.
    fputs("wait soon\n", f);
    fclose(f);
    // A folder reads as no script at all; it is refused like a missing one.
    const std::string folder = DataDir("scriptfolder");
    // DataDir only returns a path, so the folder has to be made here; otherwise this case would
    // just be a second missing file.
    std::filesystem::create_directories(folder);
    for (const std::string& path : {std::string("/nonexistent/script.txt"), bad, folder}) {
        RunOutcome r =
            Kestrani("--headless --fast --script " + path + " --data-dir " + DataDir("bad"));
        EXPECT_EQ(r.code, 2) << path;
        EXPECT_NE(r.out.find("--script"), std::string::npos) << r.out;
        EXPECT_TRUE(PointsToHelp(r)) << r.out;
    }
}
