#include "host/Options.h"

#include <charconv>
#include <cmath>

#include "host/ContentServer.h"
#include "src/app/AppConfigManager.h"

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
           "  --help                show this text\n";
}

namespace {
bool ParseNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
bool ParseUnsigned(const std::string& s, unsigned& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    HostOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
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
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s;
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
            if (o.language.empty()) {
                r.error = "--language needs a language code such as en";
                return r;
            }
        } else if (a == "--server") {
            if (!value(v)) return r;
            std::optional<std::string> url = NormalizeServerUrl(v, r.error);
            if (!url) return r;
            o.server = *url;
        } else if (a == "--environment") {
            if (!value(o.environment)) return r;
            if (!Vexo::Data::AppConfigManager::ParseEnvironment(o.environment)) {
                r.error = "--environment must be Dev, Stage, ProductionNimbrel or Production, not '" + o.environment + "'";
                return r;
            }
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}
