/*
 * Turns a plain-text script into checked ScriptLine values and then plays them against the running
 * app through a set of hooks. LoadFile reads the text, LoadText hands it to Parse, and Step is
 * then called with the app time to carry out as many lines as that frame allows. Parse settles
 * argument counts and forms up front, so Step indexes args without checking them again. Between
 * calls the runner remembers its line in next_, a deadline in waitUntil_ (negative when none is
 * set), and in deviceStarted_ and holding_ whether the current command has already been issued.
 */
#include "host/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/engine/FileRead.h"
#include "platform/os/ShareSheet.h"
#include "src/app/SectionType.h"

namespace {
// Reads a duration: the whole string must be one finite number of zero or more. Comparing p with
// the end refuses trailing text, so "2.5" passes and "2.5s" does not.
bool Number(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out >= 0;
}

// The same whole-string check with negative values let through, for the numbers of device
// commands.
bool SignedNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Device commands and how many numbers each takes (-1: its own words).
int DeviceArity(const std::string& command) {
    if (command == "move" || command == "walk" || command == "look") return 4;
    if (command == "turn") return 3;
    if (command == "shake" || command == "light") return 1;
    if (command == "drag") return 5;
    if (command == "force" || command == "clear" || command == "session" || command == "arview" ||
        command == "lamp")
        return -1;
    // -2 means the word is no device command at all. Parse and Step both test for >= -1, so a new
    // device command must be listed here to reach either of their device branches.
    return -2;
}

// The device commands that take time. Their last argument is the length in seconds, which Step
// reads to set a deadline; the other device commands are finished as soon as the hook returns.
bool IsDeviceMotion(const std::string& command) {
    return command == "move" || command == "walk" || command == "turn" || command == "look" ||
           command == "shake" || command == "drag";
}

// %g drops trailing zeros, so an error text says "12 s" or "2.5 s" rather than "12.000000 s".
std::string FormatSeconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

// Spelled exactly as the trackingState hook must report them, since Step compares the two strings
// directly, case included.
const char* kTrackingStates[] = {"NotTracking", "TrackingInInsufficientSpace", "Tracking"};
bool IsTrackingState(const std::string& s) {
    for (const char* t : kTrackingStates)
        if (s == t) return true;
    return false;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    // A blank line has no first character to keep. Returning here also keeps npos out of substr,
    // which would throw. The \r in the set lets files with Windows line ends parse like others.
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A bad line as an error text shows it: at most a screen line, control bytes made visible.
std::string Echo(const std::string& line) {
    constexpr size_t kShown = 60;
    std::string out;
    for (size_t i = 0; i < line.size() && i < kShown; ++i) {
        // Unsigned, so that bytes above 0x7f are not taken for negative values below 0x20 and
        // accented text comes through unchanged.
        const unsigned char c = static_cast<unsigned char>(line[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    // The full length is told only when something was cut: a line of 75 bytes shows its first 60,
    // then "... (75 characters)".
    if (line.size() > kShown) out += "... (" + std::to_string(line.size()) + " characters)";
    return out;
}

bool IsSectionName(const std::string& name) {
    for (std::string_view known : Vexo::kSectionTypeNames)
        if (name == known) return true;
    return false;
}

bool IsShareTarget(const std::string& name) {
    for (const std::string& target : ShareSheet::Targets())
        if (name == target) return true;
    return false;
}

std::string SectionNames() {
    std::string names;
    for (std::string_view known : Vexo::kSectionTypeNames)
        names += (names.empty() ? "" : ", ") + std::string(known);
    return names;
}
}  // namespace

// Checks the script line by line and stops at the first bad one, so a script with a typing error
// near its end fails before any of it has run.
Result<std::vector<ScriptLine>> Script::Parse(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and remarks are skipped, so the number in an error matches
        // the one a text editor shows.
        ++number;
        std::string line = Trim(raw);
        // A # starts a remark only as the first character of the trimmed line; further along it
        // belongs to the arguments.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ScriptLine l;
        l.number = number;
        words >> l.command;
        // The line is echoed once, after the reason, which therefore repeats none of it.
        auto bad = [&](const std::string& why) {
            return Error{"script line " + std::to_string(number) + ": " + why + ": " + Echo(line)};
        };
        // The text to look for may hold spaces, so this form is taken before the splitting into
        // words below. "until log Scene loaded" becomes the args "log" and "Scene loaded", while
        // "until logs" falls through and is refused there.
        if (l.command == "until" && (line == "until log" || line.rfind("until log ", 0) == 0)) {
            std::string what, rest;
            words >> what;
            std::getline(words, rest);
            rest = Trim(rest);
            if (what != "log" || rest.empty()) return bad("expected 'until log TEXT'");
            l.args = {"log", rest};
        } else if (l.command == "expect") {
            std::string what;
            words >> what;
            std::string rest;
            std::getline(words, rest);
            rest = Trim(rest);
            if (what == "tracking" && IsTrackingState(rest)) {
                // Two args here against a single one for "expect log": Step tells the two forms
                // apart by that count.
                l.args = {what, rest};
                lines.push_back(std::move(l));
                continue;
            }
            if (what != "log" || rest.empty()) return bad("expected 'expect log TEXT'");
            l.args = {rest};
        } else {
            // Split at white space with no quoting, so a path or file name in these commands
            // cannot contain a space.
            for (std::string w; words >> w;) l.args.push_back(w);
            // Only receives the values being checked; the args stay text and Step converts them
            // again when the line runs.
            double n;
            if (l.command == "wait") {
                if (l.args.size() != 1 || !Number(l.args[0], n))
                    return bad("expected 'wait SECONDS'");
            } else if (l.command == "tap" || l.command == "screenshot") {
                if (l.args.size() != 1)
                    return bad("expected '" + l.command + " " +
                               (l.command == "tap" ? "PATH'" : "FILE'"));
            } else if (l.command == "until") {
                // The count is tested first because the tests after it index args[0], args[1] and
                // args[2].
                if (l.args.size() < 2 || l.args.size() > 3 ||
                    (l.args[0] != "section" && l.args[0] != "tracking") ||
                    (l.args[0] == "tracking" && !IsTrackingState(l.args[1])) ||
                    (l.args.size() == 3 && !Number(l.args[2], n)))
                    return bad(
                        "expected 'until section NAME [TIMEOUT]' or 'until tracking STATE "
                        "[TIMEOUT]'");
                // A misspelt section would only fail after its whole time-out.
                if (l.args[0] == "section" && !IsSectionName(l.args[1]))
                    return bad("no such section (one of " + SectionNames() + ")");
            } else if (int arity = DeviceArity(l.command); arity >= -1) {
                bool ok = true;
                if (arity >= 0) {
                    // The count must match exactly and each argument must be a number: "drag"
                    // wants five, "turn" three.
                    ok = static_cast<int>(l.args.size()) == arity;
                    for (const auto& a : l.args) ok = ok && SignedNumber(a, n);
                } else if (l.command == "force") {
                    ok = l.args.size() == 1;
                } else if (l.command == "clear") {
                    ok = l.args.empty();
                } else if (l.command == "arview") {
                    ok = l.args.size() == 1;
                } else if (l.command == "lamp") {
                    ok = l.args.size() == 2 && (l.args[1] == "on" || l.args[1] == "off");
                } else {
                    // Only "session" is left at this point; the other commands with words of their
                    // own were handled above.
                    ok = l.args.size() == 1 &&
                         (l.args[0] == "on" || l.args[0] == "off" || l.args[0] == "reset");
                }
                if (!ok) return bad("bad arguments for '" + l.command + "' (see the README)");
            } else if (l.command == "dialog") {
                if (l.args.empty() || l.args.size() > 2 ||
                    (l.args[0] != "allow" && l.args[0] != "deny") ||
                    (l.args.size() == 2 && !Number(l.args[1], n)))
                    return bad("expected 'dialog allow|deny [TIMEOUT]'");
            } else if (l.command == "settings") {
                const bool close = l.args.size() == 1 && l.args[0] == "close";
                const bool flip = (l.args.size() == 2 || l.args.size() == 3) &&
                                  l.args[0] == "camera" &&
                                  (l.args[1] == "on" || l.args[1] == "off") &&
                                  (l.args.size() == 2 || Number(l.args[2], n));
                if (!close && !flip)
                    return bad("expected 'settings camera on|off [TIMEOUT]' or 'settings close'");
            } else if (l.command == "hold") {
                if (l.args.size() != 2 || !Number(l.args[1], n))
                    return bad("expected 'hold PATH SECONDS'");
            } else if (l.command == "share") {
                const bool pick = !l.args.empty() && l.args[0] == "pick";
                // The number of words without a time-out, so one more must be the time-out: "share
                // pick Mail 5" has 2 + 1 args, "share cancel 5" has 1 + 1.
                const size_t words = pick ? 2 : 1;
                if (l.args.empty() || (!pick && l.args[0] != "cancel") || l.args.size() < words ||
                    l.args.size() > words + 1 ||
                    (l.args.size() == words + 1 && !Number(l.args.back(), n)))
                    return bad(
                        "expected 'share pick TARGET [TIMEOUT]' or 'share cancel [TIMEOUT]'");
                if (pick && !IsShareTarget(l.args[1]))
                    return bad("no such share target (Messages, Mail or Files)");
            } else if (l.command == "pause" || l.command == "resume" || l.command == "quit") {
                if (!l.args.empty()) return bad("this command takes no arguments");
            } else {
                return bad("unknown command");
            }
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// Starts from a fresh Script, so no position, deadline or failure text of an earlier script
// carries over. When parsing fails the script stays empty.
Result<void> Script::LoadText(const std::string& text) {
    *this = Script{};
    auto lines = Parse(text);
    if (!lines) return Error{lines.error()};
    lines_ = std::move(*lines);
    return {};
}

Result<void> Script::LoadFile(const std::string& path) {
    // Only a regular file: a folder would read as an empty script, a FIFO would block the start.
    std::error_code ec;
    // Follows a symbolic link, so a link to a regular file is accepted like the file itself.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return Error{"cannot read the script " + path};
    if (!std::filesystem::is_regular_file(status))
        return Error{
            "the script " + path +
            (std::filesystem::is_directory(status) ? " is a folder" : " is not a regular file")};
    // Asked before reading so that the error can name the real size. If the size cannot be had,
    // the read below still goes ahead under the same limit.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxScriptBytes)
        return Error{"the script " + path + " is " + std::to_string(size) +
                     " bytes, more than the limit of " + std::to_string(kMaxScriptBytes)};
    Result<std::string> text = ReadWholeFile<std::string>(path, kMaxScriptBytes);
    if (!text) return Error{"cannot read the script " + path};
    return LoadText(*text);
}

// Keeps the reason in failure_ and returns Failed, so a branch can end with "return Fail(...)".
// next_ is not moved and stays on the line that failed.
Script::State Script::Fail(const ScriptLine& line, const std::string& why) {
    failure_ = "script line " + std::to_string(line.number) + " (" + line.command + "): " + why;
    return State::Failed;
}

// Runs lines from next_ onward until one has to wait, one fails or none is left. The order of the
// branches matters: "until tracking", "until log" and "settings camera" must be tested before the
// plain "until" and "settings" branches, which would otherwise take them.
Script::State Script::Step(double appTime, const std::vector<std::string>& log,
                           const ScriptHooks& hooks) {
    // Several instant commands may run in one frame; waits hand the frame back.
    while (next_ < lines_.size()) {
        const ScriptLine& l = lines_[next_];
        if (l.command == "wait") {
            // A negative deadline means this command is seen for the first time. "wait 2" reached
            // at app time 5 sets 7, and later frames only compare against that.
            if (waitUntil_ < 0) {
                double s = 0;
                Number(l.args[0], s);
                waitUntil_ = appTime + s;
            }
            // The small allowance absorbs rounding in summed frame times: ten frames of 0.1 add up
            // to slightly less than 1, and "wait 1" should still end on the tenth.
            if (appTime + 1e-9 < waitUntil_) return State::Running;
            // Each waiting command has to clear the deadline when it is done, or the next one
            // would take it for its own and time out early.
            waitUntil_ = -1;
        } else if (l.command == "until" && l.args[0] == "tracking") {
            double timeout = 30;
            if (l.args.size() == 3) Number(l.args[2], timeout);
            if (waitUntil_ < 0) waitUntil_ = appTime + timeout;
            // Without the hook the state is an empty string, which matches no tracking state, so
            // the command runs into its time-out and reports "none".
            std::string now = hooks.trackingState ? hooks.trackingState() : std::string();
            // The state is looked at before the clock, so one reached in the very frame of the
            // deadline still counts.
            if (now != l.args[1]) {
                if (appTime + 1e-9 < waitUntil_) return State::Running;
                return Fail(l, "tracking " + l.args[1] + " not reached within " +
                                   (l.args.size() == 3 ? l.args[2] : "30") +
                                   " s (current: " + (now.empty() ? "none" : now) + ")");
            }
            waitUntil_ = -1;
        } else if (l.command == "expect" && l.args.size() == 2 && l.args[0] == "tracking") {
            // Unlike "until tracking" this looks once and fails at once when the state differs.
            std::string now = hooks.trackingState ? hooks.trackingState() : std::string();
            if (now != l.args[1])
                return Fail(l, "tracking is " + (now.empty() ? std::string("none") : now) +
                                   ", not " + l.args[1]);
        } else if (DeviceArity(l.command) >= -1) {
            if (!hooks.device) return Fail(l, "there is no simulated phone");
            const bool motion = IsDeviceMotion(l.command);
            double seconds = 0;
            if (motion) Number(l.args.back(), seconds);
            // The command is sent to the phone once; on later frames this flag skips the sending
            // and only deviceBusy is asked.
            if (!deviceStarted_) {
                std::vector<std::string> words{l.command};
                words.insert(words.end(), l.args.begin(), l.args.end());
                if (Result<void> done = hooks.device(words); !done) return Fail(l, done.error());
                deviceStarted_ = true;
                // A motion the phone never carries out (no session to move) must not hang.
                if (motion) waitUntil_ = appTime + seconds + kMotionGrace;
            }
            // A command that is no motion, or a phone without a deviceBusy hook, falls through
            // here and counts as done in the same frame.
            if (motion && hooks.deviceBusy && hooks.deviceBusy()) {
                if (appTime + 1e-9 < waitUntil_) return State::Running;
                deviceStarted_ = false;
                waitUntil_ = -1;
                return Fail(l, "the motion was not done within " +
                                   FormatSeconds(seconds + kMotionGrace) + " s");
            }
            deviceStarted_ = false;
            waitUntil_ = -1;
        } else if (l.command == "until" && l.args[0] == "log") {
            if (waitUntil_ < 0) waitUntil_ = appTime + 30;
            bool found = false;
            // A plain, case-sensitive search through the whole log passed in, so a line written
            // before this command was reached also satisfies it.
            for (const auto& line : log) found = found || line.find(l.args[1]) != std::string::npos;
            if (!found) {
                if (appTime + 1e-9 < waitUntil_) return State::Running;
                return Fail(l, "no log line contains '" + l.args[1] + "' within 30 s");
            }
            waitUntil_ = -1;
        } else if (l.command == "dialog" || (l.command == "settings" && l.args[0] == "camera")) {
            const bool dialog = l.command == "dialog";
            double timeout = 10;
            // The time-out is the last word when present: "dialog allow 5" has two args, "settings
            // camera on 5" has three. Otherwise 10 seconds apply.
            if (l.args.size() == (dialog ? 2u : 3u)) Number(l.args.back(), timeout);
            if (waitUntil_ < 0) waitUntil_ = appTime + timeout;
            // Both commands wait in the same way and differ only in which hook tells that their
            // page is up.
            const auto& showing = dialog ? hooks.dialogShowing : hooks.settingsOpen;
            if (!showing || !showing()) {
                if (appTime + 1e-9 < waitUntil_) return State::Running;
                return Fail(l, std::string(dialog ? "no permission dialog" : "no settings page") +
                                   " within " + std::to_string(timeout) + " s");
            }
            waitUntil_ = -1;
            if (dialog && hooks.answerDialog) hooks.answerDialog(l.args[0] == "allow");
            if (!dialog && hooks.setSettingsCamera) hooks.setSettingsCamera(l.args[1] == "on");
        } else if (l.command == "hold") {
            // The first pass presses and sets the release time, later ones wait for it: "hold PATH
            // 1.5" pressed at app time 4 is released in the first frame at 5.5 or after.
            if (!holding_) {
                if (!hooks.press) return Fail(l, "holding is not available");
                if (Result<void> done = hooks.press(l.args[0]); !done) return Fail(l, done.error());
                double s = 0;
                Number(l.args[1], s);
                waitUntil_ = appTime + s;
                holding_ = true;
                return State::Running;  // the press reaches the app in the next frame
            }
            if (appTime + 1e-9 < waitUntil_) return State::Running;
            waitUntil_ = -1;
            holding_ = false;
            if (hooks.release) hooks.release();
            // Branches that hand the frame back after finishing must advance next_ themselves,
            // since returning skips the shared step at the end of the loop. Without this the same
            // hold would start again.
            ++next_;
            return State::Running;
        } else if (l.command == "share") {
            const bool pick = l.args[0] == "pick";
            double timeout = 10;
            if (l.args.size() == (pick ? 3u : 2u)) Number(l.args.back(), timeout);
            if (waitUntil_ < 0) waitUntil_ = appTime + timeout;
            if (!hooks.shareSheetShowing || !hooks.shareSheetShowing()) {
                if (appTime + 1e-9 < waitUntil_) return State::Running;
                return Fail(l, "no share sheet within " + std::to_string(timeout) + " s");
            }
            waitUntil_ = -1;
            if (pick && hooks.pickShareTarget) hooks.pickShareTarget(l.args[1]);
            if (!pick && hooks.cancelShareSheet) hooks.cancelShareSheet();
            ++next_;
            return State::Running;  // the answer reaches the app in the next frame
        } else if (l.command == "settings") {
            // Closing does not wait for the page: it must already be open, or the script fails
            // here.
            if (!hooks.settingsOpen || !hooks.settingsOpen())
                return Fail(l, "no settings page is open");
            if (hooks.closeSettings) hooks.closeSettings();
            ++next_;
            return State::Running;  // the return reaches the app in the next frame
        } else if (l.command == "until") {
            double timeout = 30;
            if (l.args.size() == 3) Number(l.args[2], timeout);
            if (waitUntil_ < 0) waitUntil_ = appTime + timeout;
            // An unset hook gives an empty name, which Parse's section check keeps from being
            // waited for as long as no known section is nameless.
            std::string now = hooks.currentSection ? hooks.currentSection() : std::string();
            if (now != l.args[1]) {
                if (appTime + 1e-9 < waitUntil_) return State::Running;
                return Fail(l, "section " + l.args[1] + " not reached within " + l.args.back() +
                                   " s (current: " + (now.empty() ? "none" : now) + ")");
            }
            waitUntil_ = -1;
        } else if (l.command == "expect") {
            // Looks through the log once, without waiting; a line that may come later needs "until
            // log" instead.
            bool found = false;
            for (const auto& line : log) found = found || line.find(l.args[0]) != std::string::npos;
            if (!found) return Fail(l, "no log line contains '" + l.args[0] + "'");
        } else if (l.command == "tap") {
            if (!hooks.tap) return Fail(l, "tapping is not available");
            // The hook's own error text becomes the reason, so the failure names both the script
            // line and what went wrong with the tap.
            if (Result<void> done = hooks.tap(l.args[0]); !done) return Fail(l, done.error());
        } else if (l.command == "screenshot") {
            if (!hooks.screenshot) return Fail(l, "screenshots need --render or a window");
            if (Result<void> done = hooks.screenshot(l.args[0]); !done)
                return Fail(l, done.error());
        } else if (l.command == "pause" || l.command == "resume") {
            if (hooks.setPaused) hooks.setPaused(l.command == "pause");
            ++next_;
            return State::Running;  // the notice reaches the app in the next frame
        } else if (l.command == "quit") {
            // Moves past the last line, so another call of Step finds nothing to run and reports
            // Finished again.
            next_ = lines_.size();
            return State::Finished;
        }
        // Reached by commands that finished within this call; the loop then takes up the next line
        // in the same frame.
        ++next_;
    }
    // An empty script, or one with only remarks, ends here on the first call.
    return State::Finished;
}
