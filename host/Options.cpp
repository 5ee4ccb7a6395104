/*
 * Turns the command line into HostOptions and holds the texts shown to the user about it.
 * ParseOptions walks the arguments once, hands values to small strict parsers and returns at the
 * first bad one with a message in the result's error. Rules that join two options are checked
 * after the walk, so the order of the options does not matter. An option given twice keeps its
 * last value. The usage text and the parser are separate lists, so a new option has to be added to
 * both.
 */
#include "host/Options.h"

#include <charconv>
#include <cmath>

#include "host/ContentServer.h"
#include "src/app/AppConfigManager.h"

// Both lines carry the program's name and end in a newline, so the result can be printed as it is.
std::string BadOption(const std::string& error) {
    return "kestrani: " + error + "\nkestrani: see kestrani --help for the options\n";
}

// The defaults named here are plain text, not read from HostOptions, so a changed default has to
// be changed here as well.
std::string Usage() {
    return "usage: kestrani [options]\n"
           "  --headless            run without a window\n"
           "  --seconds S           run S seconds of app time, then exit (headless default: 40)\n"
           "  --fast                step frames of 1/target-fps as fast as the machine goes\n"
           "  --data-dir DIR        persistent data folder (default: $XDG_DATA_HOME/kestrani\n"
           "                        or ~/.local/share/kestrani)\n"
           "  --device-model TEXT   the phone model the app sees\n"
           "  --os TEXT             the operating system text the app sees\n"
           "  --language CODE       the phone's system language, e.g. en, fr, ko\n"
           "  --environment NAME    Dev, Stage, ProductionNimbrel or Production\n"
           "  --seed N              seed of the random source\n"
           "  --server URL          content server for configuration and packs (http or https;\n"
           "                        default: an embedded one on 127.0.0.1 serving content/server)\n"
           "  --trace               print one line per section change on standard output\n"
           "  --script FILE         run a host script (see the README); a failed step exits 1\n"
           "  --window              open the phone window even without a desktop display\n"
           "  --render              render headless runs off-screen (screenshots need it)\n"
           "  --screen WxH          portrait screen size in pixels (default: 540x1170)\n"
           "  --safe-area X,Y,W,H   the part of the screen clear of a notch, in pixels from the\n"
           "                        lower left (default: the whole screen)\n"
           "  --log FILE            write the full log to FILE (default: kestrani.log in the\n"
           "                        data folder); the console shows warnings and errors\n"
           "  --verbose             show every log line on the console too\n"
           "  --room NAME           the simulated room from content/rooms (default: living)\n"
           "  --record-pose FILE    save the simulated phone's path (time x y z yaw pitch)\n"
           "  --replay-pose FILE    move the simulated phone along a saved path\n"
           "  --preview PACK        show one pack's scene alone on a floor (a pack file, or the\n"
           "                        name of a built pack such as scene1); drag to orbit\n"
           "  --camera-permission ask|granted|denied\n"
           "                        the phone's camera permission at the start (default: as\n"
           "                        the simulated OS remembers it in the data folder)\n"
           "  --free-space-mb N     free storage the phone reports, in MB (default: the disk's)\n"
           "  --frame-times FILE    write each frame's wall time in ms with its section\n"
           "  --clock HH:MM         the phone's local time of day, which picks day or night\n"
           "                        (default: the system clock)\n"
           "  --debug-panel         let testers open the debug panel from the menu\n"
           "  --record FILE         film the AR view (no UI) as an MP4, one video frame per app\n"
           "                        frame at 30 a second (needs --render or a window)\n"
           "  --help                show this text\n";
}

namespace {
bool ParseNumber(const std::string& s, double& out) {
    // from_chars ignores the locale and stops at the first character it cannot use. Comparing p
    // with the end therefore refuses "40s", and an empty text fails as well. In the "40s" case
    // `out` has already been set to 40, so callers must look at the result before using it.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
bool ParseUnsigned(const std::string& s, unsigned& out) {
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of wrapping
    // round to a huge number. A value too large for unsigned comes back as an error too.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// Whole numbers separated by `sep`, exactly `count` of them, each 0 to 16384.
bool ParseInts(const std::string& s, char sep, size_t count, int* out) {
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        // The last number runs to the end of the text and the others to the next separator. For
        // "540x1170" the first ends at 3 and gives 540, then `at` is 4 and the rest gives 1170. In
        // "1x2x3" with a count of 2 the last piece is "2x3", which does not parse, so surplus
        // numbers are refused.
        size_t end = i + 1 < count ? s.find(sep, at) : s.size();
        if (end == std::string::npos) return false;
        unsigned n;
        // The upper limit makes the cast to int lossless and keeps sums of two values, as in the
        // safe area check, far from overflow. An empty piece, as in "540x", fails to parse.
        if (!ParseUnsigned(s.substr(at, end - at), n) || n > 16384) return false;
        out[i] = static_cast<int>(n);
        at = end + 1;
    }
    return true;
}
}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    HostOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the current option and moves `i` past it, so the loop does
        // not read it as an option. `a` was bound to the option before that and still names it in
        // messages.
        auto value = [&](std::string& out) {
            // A following word that starts with two dashes is taken as the next option, so "--log
            // --fast" reports a missing value. One dash is let through: "--seconds -5" reaches the
            // number check and gets its more exact message. An empty argument counts as a value as
            // well.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line is still reported.
            o.help = true;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s;
            // Zero is allowed; a negative number parses and is turned away only by the second
            // test.
            if (!ParseNumber(v, s) || s < 0) {
                r.error = "--seconds needs a number of seconds of 0 or more, not '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            unsigned s;
            if (!ParseUnsigned(v, s)) {
                r.error = "--seed needs a whole number of 0 or more, not '" + v + "'";
                return r;
            }
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--device-model") {
            if (!value(o.deviceModel)) return r;
        } else if (a == "--os") {
            if (!value(o.os)) return r;
        } else if (a == "--language") {
            if (!value(o.language)) return r;
            // An empty argument gets past value(), so options that cannot do with one have to test
            // for it themselves.
            if (o.language.empty()) {
                r.error = "--language needs a language code such as en";
                return r;
            }
        } else if (a == "--server") {
            if (!value(v)) return r;
            // The function is given r.error to explain a refusal, so on failure the result is
            // returned without a message being added here. What is stored is the normalized form,
            // not the text as typed.
            std::optional<std::string> url = NormalizeServerUrl(v, r.error);
            if (!url) return r;
            o.server = *url;
        } else if (a == "--environment") {
            if (!value(o.environment)) return r;
            // The parsed value is used only as a check; the option keeps the name as text.
            if (!Vexo::Data::AppConfigManager::ParseEnvironment(o.environment)) {
                r.error =
                    "--environment must be Dev, Stage, ProductionNimbrel or Production, not '" +
                    o.environment + "'";
                return r;
            }
        } else if (a == "--log") {
            if (!value(o.logFile)) return r;
            if (o.logFile.empty()) {
                r.error = "--log needs a file name";
                return r;
            }
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--room") {
            if (!value(o.room)) return r;
        } else if (a == "--record-pose") {
            if (!value(o.recordPose)) return r;
        } else if (a == "--replay-pose") {
            if (!value(o.replayPose)) return r;
        } else if (a == "--frame-times") {
            if (!value(o.frameTimes)) return r;
        } else if (a == "--record") {
            if (!value(o.film)) return r;
        } else if (a == "--preview") {
            if (!value(o.preview)) return r;
        } else if (a == "--debug-panel") {
            o.debugPanel = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--screen") {
            if (!value(v)) return r;
            int size[2];
            // The size is read only after ParseInts has succeeded, as the array is not filled
            // before that. Zero parses, so it has to be excluded here.
            if (!ParseInts(v, 'x', 2, size) || size[0] < 1 || size[1] < 1) {
                r.error = "--screen needs a size such as 540x1170, not '" + v + "'";
                return r;
            }
            // A square screen passes. For 1170x540 the message suggests the swapped numbers,
            // 540x1170.
            if (size[0] > size[1]) {
                r.error = "--screen " + v +
                          " is landscape; the app runs in portrait only, so give the height as the "
                          "larger number (such as " +
                          std::to_string(size[1]) + "x" + std::to_string(size[0]) + ")";
                return r;
            }
            o.screenWidth = size[0];
            o.screenHeight = size[1];
        } else if (a == "--safe-area") {
            if (!value(v)) return r;
            std::array<int, 4> area;
            // X and Y may be 0 but width and height may not. Whether the area fits the screen is
            // left until after the loop, since --screen may still follow.
            if (!ParseInts(v, ',', 4, area.data()) || area[2] < 1 || area[3] < 1) {
                r.error = "--safe-area needs X,Y,W,H in whole pixels such as 0,0,540,1100, not '" +
                          v + "'";
                return r;
            }
            o.safeArea = area;
        } else if (a == "--camera-permission") {
            if (!value(v)) return r;
            if (v != "ask" && v != "granted" && v != "denied") {
                r.error = "--camera-permission must be ask, granted or denied, not '" + v + "'";
                return r;
            }
            o.cameraPermission = v;
        } else if (a == "--free-space-mb") {
            if (!value(v)) return r;
            unsigned mb;
            // Unlike the screen numbers this has no limit of 16384, only the range of unsigned.
            if (!ParseUnsigned(v, mb)) {
                r.error = "--free-space-mb needs a whole number of megabytes, not '" + v + "'";
                return r;
            }
            o.freeSpaceMb = mb;
        } else if (a == "--clock") {
            if (!value(v)) return r;
            int hm[2];
            // The length test asks for five characters, so "9:30" is refused and "09:30" is taken.
            if (!ParseInts(v, ':', 2, hm) || v.size() != 5 || hm[0] > 23 || hm[1] > 59) {
                r.error = "--clock needs a time of day such as 21:30, not '" + v + "'";
                return r;
            }
            // Kept as time since midnight: 21:30 becomes 21 hours plus 30 minutes, 1290 minutes in
            // all.
            o.clock = std::chrono::hours{hm[0]} + std::chrono::minutes{hm[1]};
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // These checks do not return, so if several fail, the last message is the one reported.
    if (o.headless && o.window) r.error = "--headless and --window cannot be used together";
    if (!o.recordPose.empty() && !o.replayPose.empty())
        r.error = "--record-pose and --replay-pose cannot be used together";
    // Compared with the final screen size, whether given or default. On a 540x1170 screen the area
    // 0,100,540,1100 reaches up to 1200 and is refused, while 0,0,540,1170 just fits.
    if (const auto& a = o.safeArea;
        a && ((*a)[0] + (*a)[2] > o.screenWidth || (*a)[1] + (*a)[3] > o.screenHeight))
        r.error = "--safe-area must lie within the screen (" + std::to_string(o.screenWidth) + "x" +
                  std::to_string(o.screenHeight) + ")";
    return r;
}
