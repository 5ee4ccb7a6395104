/*
 * Feeds script texts and files to Script and checks what it accepts, how it advances and what it
 * says when it fails. No app is started: Harness stands in for it with a section name, a log and
 * hooks that note what they were asked to do. A loop calls Step once a frame with an invented
 * clock, 0.1 s further each time, until the state is no longer Running. The tests then compare the
 * noted events in order, or look for a fragment of the failure text. Those about dialogs, motions
 * and the share sheet set further hooks before the first step.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/Script.h"
#include "tests/support/CaseName.h"

namespace {
// A whole script text and a piece of the error it must give; the rest of the wording is free to
// change.
struct BadLine {
    const char* text;
    const char* fragment;
};
// Empty on purpose: it only ties the BadLine table to the parameterised test.
class ScriptParseErrors : public ::testing::TestWithParam<BadLine> {};

// Runs a script against fake hooks, one 0.1 s frame per step.
struct Harness {
    // Stays at Loading until Run's clock reaches 2 s, then is Start for good, so a wait for
    // another section can only time out.
    std::string section = "Loading";
    std::vector<std::string> log, taps, events;
    // Filled by position, so the order must follow the fields of ScriptHooks. The lambdas hold
    // this Harness's address: a copy's hooks would still write to the first one.
    ScriptHooks hooks{
        [this](const std::string& p) -> Result<void> {
            // The one path the fake refuses; it returns before the tap is noted.
            if (p == "missing") return Error{"no UI element at 'missing'"};
            taps.push_back(p);
            return {};
        },
        [this] { return section; },
        nullptr,
        [this](bool paused) { events.push_back(paused ? "pause" : "resume"); },
    };
    // Steps the script until it ends or maxFrames run out, in which case Running comes back. The
    // clock is the caller's variable, so hooks that capture it see the current frame's time. It
    // also moves on after the last step: a script ending on the frame at 2.2 leaves it at 2.3.
    Script::State Run(const std::string& text, Script& s, double& t, int maxFrames = 1000) {
        Result<void> loaded = s.LoadText(text);
        // Not an ASSERT, which needs a function returning void.
        EXPECT_TRUE(loaded) << loaded.error();
        Script::State st = Script::State::Running;
        for (int i = 0; i < maxFrames && st == Script::State::Running; ++i, t += 0.1) {
            // Set before the step, so the script sees the new section in the same frame.
            if (t >= 2.0) section = "Start";
            st = s.Step(t, log, hooks);
        }
        return st;
    }
};
}  // namespace

TEST_P(ScriptParseErrors, NameLineAndProblem) {
    auto lines = Script::Parse(GetParam().text);
    ASSERT_FALSE(lines);
    EXPECT_NE(lines.error().find(GetParam().fragment), std::string::npos) << lines.error();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptParseErrors,
    ::testing::Values(
        BadLine{"wait", "line 1"}, BadLine{"# c\nwait x", "line 2"},
        BadLine{"jump 3", "unknown command: jump 3"},
        BadLine{"wait 1\nuntil section Nowhere 5", "line 2: no such section"},
        BadLine{"until section menu", "no such section"},
        BadLine{"until Start", "until section NAME"}, BadLine{"expect Start", "expect log TEXT"},
        BadLine{"quit now", "takes no arguments"}, BadLine{"dialog maybe", "dialog allow|deny"},
        BadLine{"settings camera sideways", "settings camera on|off"},
        BadLine{"until log", "until log TEXT"}, BadLine{"hold recordButton", "hold PATH SECONDS"},
        BadLine{"hold recordButton -1", "hold PATH SECONDS"},
        BadLine{"share pick", "share pick TARGET"},
        BadLine{"share pick Pigeon", "no such share target"},
        BadLine{"share cancel now", "share cancel [TIMEOUT]"},
        BadLine{"share", "share pick TARGET"}),
    [](const auto& info) { return CaseName(info.param.text); });

TEST(ScriptRun, WaitsUntilsTapsAndExpects) {
    Harness h;
    h.log = {"[UXManager] entered Start"};
    double t = 0;
    Script s;
    Script::State st = h.Run(
        "wait 0.5\nuntil section Start 5\ntap Start/continue\nexpect log entered "
        "Start\npause\nresume\n",
        s, t);
    EXPECT_EQ(st, Script::State::Finished);
    EXPECT_EQ(h.taps, (std::vector<std::string>{"Start/continue"}));
    EXPECT_EQ(h.events, (std::vector<std::string>{"pause", "resume"}));
    // The margin is a frame and a half, wide enough for the rounding that builds up from adding
    // 0.1.
    EXPECT_NEAR(t, 2.3, 0.15);  // reached Start at 2.0, then pause and resume take a frame each
}

TEST(ScriptRun, FailuresSayWhy) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The first case gives up after 1 s, before the harness moves to Start at 2 s, which is why
    // its message still names Loading.
    for (Case c :
         {Case{"until section Menu 1", "section Menu not reached within 1 s (current: Loading)"},
          Case{"expect log nothing like this", "no log line contains"},
          Case{"tap missing", "no UI element at 'missing'"},
          Case{"screenshot a.png", "screenshots need"}}) {
        // New for each case, so neither the section nor the clock carries over.
        Harness h;
        double t = 0;
        Script s;
        EXPECT_EQ(h.Run(c.text, s, t), Script::State::Failed) << c.text;
        EXPECT_NE(s.failure().find(c.fragment), std::string::npos) << s.failure();
    }
}

TEST(ScriptRun, QuitStopsTheRest) {
    Harness h;
    double t = 0;
    Script s;
    EXPECT_EQ(h.Run("quit\ntap x", s, t), Script::State::Finished);
    // The fake would have noted the tap on x, so an empty list shows the line after quit was not
    // run.
    EXPECT_TRUE(h.taps.empty());
}

// A bad line shows once in the error, cut short, with control bytes made visible.
TEST(ScriptParse, ABadLineIsEchoedOnceAndCutShort) {
    // 11 characters of "frobnicate " plus 5000 x plus one control byte make the 5012 the error has
    // to report.
    const std::string line = "frobnicate " + std::string(5000, 'x') + "\x01";
    auto lines = Script::Parse(line);
    ASSERT_FALSE(lines);
    std::string error = lines.error();
    EXPECT_LT(error.size(), 200u) << error;
    // The same position from the front and from the back rules out a second echo.
    EXPECT_EQ(error.find("frobnicate"), error.rfind("frobnicate")) << error;
    EXPECT_NE(error.find("5012 characters"), std::string::npos) << error;

    // The escape sequence that clears a terminal, given as an argument to a command that takes
    // none. Its raw escape byte must not reach the error text.
    auto control = Script::Parse("quit \x1b[2J");
    ASSERT_FALSE(control);
    error = control.error();
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
}

// Only a regular file of a sane size is a script.
TEST(ScriptParse, LoadFileTakesOnlyARegularFileOfASaneSize) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kestrani-scripts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Script script;
    Result<void> loaded = script.LoadFile(dir.string());
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("is a folder"), std::string::npos) << loaded.error();

    const std::filesystem::path fifo = dir / "fifo";
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test; the refusal has to come first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    loaded = script.LoadFile(fifo.string());
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("not a regular file"), std::string::npos) << loaded.error();

    const std::filesystem::path huge = dir / "huge.txt";
    {
        std::ofstream out(huge);
        const std::string comment = "# " + std::string(1000, 'c') + "\n";
        // Each line is 1003 bytes, and one more is written than fit whole into the limit, so the
        // file is over it by at most one line. They are all comments, which leaves the size as the
        // only thing to refuse.
        for (size_t n = 0; n <= Script::kMaxScriptBytes / comment.size(); ++n) out << comment;
    }
    loaded = script.LoadFile(huge.string());
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("more than the limit"), std::string::npos) << loaded.error();

    const std::filesystem::path good = dir / "good.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(good) << "wait 1\nuntil section Menu\nquit\n";
    // The same Script that refused the three before it: a failed load must not stop a later good
    // one.
    loaded = script.LoadFile(good.string());
    EXPECT_TRUE(loaded) << loaded.error();
    std::filesystem::remove_all(dir);
}

// The phone OS's screens: a dialog that comes up after a while, a settings page opened by it.
TEST(ScriptRun, AnswersTheSystemDialogAndFlipsTheSettingsSwitch) {
    Harness h;
    bool dialog = false, page = false;
    h.hooks.dialogShowing = [&] { return dialog; };
    h.hooks.answerDialog = [&](bool allow) {
        h.events.push_back(allow ? "allow" : "deny");
        dialog = false;
        // Denying is what opens the settings page, so the script's next two lines have something
        // to act on.
        page = !allow;
    };
    h.hooks.settingsOpen = [&] { return page; };
    h.hooks.setSettingsCamera = [&](bool on) {
        h.events.push_back(on ? "camera on" : "camera off");
    };
    h.hooks.closeSettings = [&] {
        h.events.push_back("close");
        page = false;
    };
    // The log does not grow in this test, so "until log" has to be met by a line that is already
    // there.
    h.log = {"[OS] Camera permission dialog: Allow / Don't allow"};
    Script s;
    Result<void> loaded = s.LoadText(
        "until log Camera permission dialog\ndialog deny 5\nsettings camera on\nsettings close\n");
    ASSERT_TRUE(loaded) << loaded.error();
    Script::State st = Script::State::Running;
    double t = 0;
    for (int i = 0; i < 100 && st == Script::State::Running; ++i, t += 0.1) {
        // Comes up after 1 s and only while nothing has been answered; once "deny" is noted it
        // stays down.
        if (t > 1.0) dialog = dialog || h.events.empty();
        st = s.Step(t, h.log, h.hooks);
    }
    EXPECT_EQ(st, Script::State::Finished) << s.failure();
    EXPECT_EQ(h.events, (std::vector<std::string>{"deny", "camera on", "close"}));
    EXPECT_GT(t, 1.0);

    Script none;
    ASSERT_TRUE(none.LoadText("dialog allow 1\n"));
    // The state is still Finished from the first script, so the loop tests for Failed rather than
    // Running. The dialog was answered and is not raised again here, so the 1 s runs out.
    for (t = 0; t < 2 && st != Script::State::Failed; t += 0.1) st = none.Step(t, h.log, h.hooks);
    EXPECT_NE(none.failure().find("no permission dialog within"), std::string::npos)
        << none.failure();
}

TEST(ScriptRun, APhoneMotionThatNeverEndsFailsAfterItsSecondsAndTheGraceWithItsLineNamed) {
    struct Case {
        const char* text;
        double busyUntil;  // app time the phone stays busy; a huge one never ends
        Script::State expected;
        const char* failure;
    };
    // The limit is the motion's own seconds, its last number, plus 10 of grace: 2 + 10 = 12 for
    // the walk and 0.5 + 10 = 10.5 for the turn. The move may take 1 + 10 = 11 s, so being done at
    // 9 is in time.
    for (const Case& c : {
             Case{"walk 1 0 1 2", 1e9, Script::State::Failed,
                  "script line 1 (walk): the motion was not done within 12 s"},
             Case{"wait 1\nturn 90 0 0.5", 1e9, Script::State::Failed,
                  "script line 2 (turn): the motion was not done within 10.5 s"},
             // Done late but within the grace, and the next line waits afresh.
             Case{"move 0 1 0 1\nuntil section Start 30", 9, Script::State::Finished, ""},
         }) {
        SCOPED_TRACE(c.text);
        Harness h;
        double t = 0, failedAt = -1;
        // Accepts a motion at once and does nothing; deviceBusy alone decides when it is over.
        h.hooks.device = [](const std::vector<std::string>&) -> Result<void> { return {}; };
        h.hooks.deviceBusy = [&] { return t < c.busyUntil; };
        Script s;
        Result<void> loaded = s.LoadText(c.text);
        ASSERT_TRUE(loaded) << loaded.error();
        Script::State st = Script::State::Running;
        for (int i = 0; i < 1000 && st == Script::State::Running; ++i, t += 0.1) {
            if (t >= 2.0) h.section = "Start";
            st = s.Step(t, h.log, h.hooks);
            // Noted inside the loop because the clock moves on once more after the failing step.
            if (st == Script::State::Failed) failedAt = t;
        }
        EXPECT_EQ(st, c.expected);
        EXPECT_EQ(s.failure(), c.failure);
        if (c.expected == Script::State::Failed) {
            // Past the motion's seconds and the grace, and not long after.
            const double started = std::string(c.text).rfind("wait", 0) == 0 ? 1 : 0;
            // The walk starts at 0 and should fail near 12, within 10 to 13. The turn starts after
            // its 1 s wait and should fail near 11.5, within 11 to 14. The tiny addition absorbs
            // rounding.
            EXPECT_GE(failedAt + 1e-6, started + 10);
            EXPECT_LT(failedAt, started + 13);
        }
    }
}

TEST(ScriptRun, HoldsAFingerForItsTimeAndAnswersTheShareSheet) {
    Harness h;
    bool sheet = false;
    double t = 0;
    h.hooks.press = [&](const std::string& path) -> Result<void> {
        if (path == "missing") return Error{"no active UI element at 'missing'"};
        h.events.push_back("press " + path + " at " + std::to_string(static_cast<int>(t * 10)));
        return {};
    };
    h.hooks.release = [&] {
        // Half is added before cutting to whole tenths because summed steps can land just under
        // 1.5: 14.99 would become 14, while 15.49 gives 15.
        h.events.push_back("release at " + std::to_string(static_cast<int>(t * 10 + 0.5)));
        // Letting go is what brings up the sheet, so the share line only succeeds after the hold
        // has ended.
        sheet = true;
    };
    h.hooks.shareSheetShowing = [&] { return sheet; };
    h.hooks.pickShareTarget = [&](const std::string& target) {
        h.events.push_back("pick " + target);
        sheet = false;
    };
    h.hooks.cancelShareSheet = [&] {
        h.events.push_back("cancel");
        sheet = false;
    };
    Script s;
    EXPECT_EQ(h.Run("hold Experience/recordButton 1.5\nshare pick Mail 3\n", s, t),
              Script::State::Finished)
        << s.failure();
    EXPECT_EQ(h.events, (std::vector<std::string>{"press Experience/recordButton at 0",
                                                  "release at 15", "pick Mail"}));

    struct Case {
        const char* script;
        const char* failure;
    };
    const Case failures[] = {
        {"share cancel 1\n", "no share sheet within"},
        {"hold missing 1\n", "no active UI element at 'missing'"},
    };
    for (const Case& c : failures) {
        Script f;
        t = 0;
        // The harness and its hooks are shared by these cases, so the clock and the sheet are put
        // back by hand. With the sheet down, the cancel has nothing to answer and times out.
        sheet = false;
        EXPECT_EQ(h.Run(c.script, f, t), Script::State::Failed) << c.script;
        EXPECT_NE(f.failure().find(c.failure), std::string::npos) << f.failure();
    }
}
