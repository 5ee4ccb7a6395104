/*
 * Parses the command line, then exits with 2 for a bad option, 0 after help, or the host run's own
 * result.
 */
#include <cstdio>

#include "host/Host.h"

int main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fputs(BadOption(parsed.error).c_str(), stderr);
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    return RunHost(parsed.options);
}
