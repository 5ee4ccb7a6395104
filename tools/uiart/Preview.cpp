// uipreview: the kestrani host with the UI drawn, for looking at screens while designing them:
// takes the host's options (e.g. --headless --render --fast --script shots.txt).
#include <cstdio>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/uidraw/UiDraw.h"

int main(int argc, char** argv) {
    ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "uipreview: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    UiDraw::Attach();
    return RunHost(parsed.options);
}
