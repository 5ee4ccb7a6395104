#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Result.h"

// Reads a whole file into Bytes (std::string or std::vector<std::uint8_t>). Only a regular file
// is read (a FIFO would block, a device never ends), refused before allocation when it is
// larger than maxSize. The error names the file.
template <class Bytes>
Result<Bytes> ReadWholeFile(const std::filesystem::path& file, std::uint64_t maxSize);

extern template Result<std::string> ReadWholeFile(const std::filesystem::path&, std::uint64_t);
extern template Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path&,
                                                                std::uint64_t);

// Far more than any document, table or scene the app reads whole.
inline constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{256} << 20;
