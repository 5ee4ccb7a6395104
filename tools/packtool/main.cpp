// packtool: builds the content pack sources into the packs and manifest the server hands out.
//   packtool --source content/packs --out build/content/server

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/model/ModelAsset.h"
#include "tools/packtool/PackBuild.h"

namespace {

constexpr const char* kUsage = "usage: packtool --source <pack sources folder> --out <folder>\n";

}  // namespace

int main(int argc, char** argv) {
    std::string source;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A flag given last has no value to take, so `packtool --source a --out` fails this test
        // and is reported below as an unexpected argument. A repeated flag overwrites its earlier
        // value.
        if ((arg == "--source" || arg == "--out") && i + 1 < argc) {
            (arg == "--source" ? source : out) = argv[++i];
            continue;
        }
        std::fprintf(stderr, "packtool: unexpected argument '%s'\n%s", argv[i], kUsage);
        return 1;
    }
    if (source.empty() || out.empty()) {
        std::fprintf(stderr, "packtool: both --source and --out are needed\n%s", kUsage);
        return 1;
    }

    RegisterModelTypes();  // controllers name clips inside .glb models
    const auto built = packtool::BuildPacks(source, out);
    // The error text may hold several problems, one per line, so the prefix stands only before the
    // first of them.
    if (!built) {
        std::fprintf(stderr, "packtool: %s\n", built.error().c_str());
        return 1;
    }
    // Results go to stdout and errors to stderr, so a caller can capture the hashes apart from
    // failures.
    for (const auto& pack : *built) {
        std::printf("packtool: %s %s (%zu entries)\n", pack.name.c_str(),
                    pack.hash.ToString().c_str(), pack.entryCount);
    }
    return 0;
}
