// uiart: draws the interface artwork into content/ui/ (run by hand, output checked in).
//
//   uiart OUTDIR [FILE...]   draw every picture (or the named ones) into OUTDIR
//   uiart --list             list the pictures
//   uiart --help             show the usage
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/uiart/Artwork.h"

namespace {
constexpr const char* kUsage =
    "usage: uiart OUTDIR [FILE...]   draw every picture (or the named ones) into OUTDIR\n"
    "       uiart --list             list the pictures\n"
    "       uiart --help             show this text\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Anything else that looks like an option is a mistake, never a folder name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-", 0) == 0 && !(i == 1 && arg == "--list" && argc == 2)) {
            std::fprintf(stderr, "uiart: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (first == "--list") {
        for (const Artwork& a : AllArtwork())
            std::printf("%-24s %4d x %-4d %s\n", a.file.c_str(), a.width, a.height,
                        a.about.c_str());
        return 0;
    }
    const std::filesystem::path out = first;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int made = 0;
    for (const Artwork& a : AllArtwork()) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc && !wanted; ++i) wanted = a.file == argv[i];
        if (!wanted) continue;
        Painter painter(a.width, a.height);
        a.draw(painter);
        std::string error;
        if (!painter.Write((out / a.file).string(), error)) {
            std::fprintf(stderr, "uiart: %s: %s\n", a.file.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s\n", (out / a.file).string().c_str());
        ++made;
    }
    if (made == 0) {
        std::fprintf(stderr, "uiart: no picture by that name (see --list)\n");
        return 1;
    }
    return 0;
}
