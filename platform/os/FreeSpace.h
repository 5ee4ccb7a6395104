#pragma once
// Free space of the phone's shared storage: the file system that holds the persistent data
// folder, as statvfs reports it to an unprivileged app. --free-space-mb overrides it.
#include <cstdint>
#include <optional>

class FreeSpace {
public:
    // Megabytes (1024 x 1024 bytes) free; 0 when the folder cannot be asked.
    static int64_t FreeMegabytes();
    static void SetOverride(std::optional<int64_t> megabytes);
};
