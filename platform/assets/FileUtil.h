#pragma once

#include <cstdint>
#include <filesystem>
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

// Flushes a file or folder to the disk; false when it could not be opened or flushed.
bool SyncPath(const std::filesystem::path& path);

}  // namespace detail
