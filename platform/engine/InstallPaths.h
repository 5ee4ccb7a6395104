#pragma once
// Where the program's read-only data lives, found from the running executable rather than a
// path compiled in, so an installed tree runs from anywhere and builds of different clones
// compile to the same objects.
//
// Layout (made by `cmake --install`, and mirrored in the build tree with links):
//   PREFIX/bin/kestrani              the executables (tests and benchmarks sit in PREFIX/tests,
//                                    PREFIX/bench of the build tree)
//   PREFIX/share/kestrani/content    scenes, strings, media, server documents
//   PREFIX/share/kestrani/packs      the built content packs and their manifest
#include <filesystem>

namespace InstallPaths {

// PREFIX/share/kestrani for the running executable; KESTRANI_DATA_DIR in the environment
// overrides it (a test of an unusual layout, or a tree moved by hand).
std::filesystem::path DataDir();
std::filesystem::path ContentDir();
std::filesystem::path PacksDir();

}  // namespace InstallPaths
