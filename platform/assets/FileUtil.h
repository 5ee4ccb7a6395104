#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/engine/FileRead.h"

namespace detail {

// The engine's whole-file read, as bytes.
inline AssetResult<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                            std::uint64_t maxSize) {
    return ::ReadWholeFile<std::vector<std::uint8_t>>(file, maxSize);
}

// Writes next to the target and renames over it, so readers see the old or the new bytes only.
AssetResult<void> WriteFileAtomically(const std::filesystem::path& file,
                                      const std::vector<std::uint8_t>& bytes);

// What identifies a file's bytes as unchanged since it was looked at. A write stamps the
// modification time from the kernel's coarse clock, so it differs from a precise time set
// beforehand; setting the time back moves the change time, which no caller can set.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// None when the file cannot be looked at.
std::optional<FileStamp> StampOf(int fd);
std::optional<FileStamp> StampOf(const std::filesystem::path& file);
// A stamp kept in a small text file beside what it describes.
bool WriteStamp(const std::filesystem::path& file, const FileStamp& stamp);
std::optional<FileStamp> ReadStamp(const std::filesystem::path& file);

// Flushes a file or folder to the disk; false when it could not be opened or flushed.
bool SyncPath(const std::filesystem::path& path);

}  // namespace detail
