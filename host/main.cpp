/*
 * Parses the command line and runs the host; bad options print the usage to stderr and exit with
 * 2.
 */
#include <cstdio>

#include "host/Host.h"

int main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kestrani: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    return RunHost(parsed.options);
}
