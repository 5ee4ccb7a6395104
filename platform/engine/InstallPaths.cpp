/*
 * Derives each data path from one root, so an override moves content and packs together.
 */
#include "platform/engine/InstallPaths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace InstallPaths {

fs::path DataDir() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("KESTRANI_DATA_DIR"); dir && *dir) return dir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::path("share") / "kestrani";
    // PREFIX/bin/kestrani loses two parts, leaving PREFIX.
    return exe.parent_path().parent_path() / "share" / "kestrani";
}

fs::path ContentDir() {
    return DataDir() / "content";
}

fs::path PacksDir() {
    return DataDir() / "packs";
}

}  // namespace InstallPaths
