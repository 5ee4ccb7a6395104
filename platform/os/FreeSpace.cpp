/*
 * Answers with the override while one is set, and otherwise asks the file system afresh on each
 * call.
 */
#include "platform/os/FreeSpace.h"

#include <sys/statvfs.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"

namespace {
std::optional<int64_t>& Override() {
    static std::optional<int64_t> value;
    return value;
}
}  // namespace

int64_t FreeSpace::FreeMegabytes() {
    if (Override()) return *Override();
    struct statvfs s {};
    if (statvfs(Application::persistentDataPath().c_str(), &s) != 0) {
        Debug::LogWarning("Cannot read the free space of " + Application::persistentDataPath());
        return 0;
    }
    // Blocks are counted in f_frsize units: 262144 blocks of 4096 bytes give 1024 megabytes. The
    // cast widens before multiplying, and the division rounds down.
    const unsigned long long bytes = static_cast<unsigned long long>(s.f_bavail) * s.f_frsize;
    return static_cast<int64_t>(bytes / (1024ull * 1024ull));
}

void FreeSpace::SetOverride(std::optional<int64_t> megabytes) {
    Override() = megabytes;
}
