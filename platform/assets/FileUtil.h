#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/AssetResult.h"

namespace detail {

// Reads a whole file, refusing before allocation when it is larger than maxSize.
AssetResult<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                     std::uint64_t maxSize);

// Writes next to the target and renames over it, so readers see the old or the new bytes only.
AssetResult<void> WriteFileAtomically(const std::filesystem::path& file,
                                      const std::vector<std::uint8_t>& bytes);

// Flushes a file or folder to the disk; false when it could not be opened or flushed.
bool SyncPath(const std::filesystem::path& path);

}  // namespace detail
