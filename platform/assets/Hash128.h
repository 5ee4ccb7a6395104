#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets/AssetResult.h"

// A pack version: the XXH3-128 hash of the pack file's bytes. The all-zero value stands for
// "no version". Its text is the 32 lower-case hex digits that `xxhsum -H2` prints.
struct Hash128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    constexpr Hash128() = default;
    constexpr Hash128(std::uint64_t high64, std::uint64_t low64) : high(high64), low(low64) {}

    constexpr bool isValid() const { return high != 0 || low != 0; }

    std::string ToString() const;

    // Exactly 32 hex digits (either case); anything else is no hash.
    static std::optional<Hash128> TryParse(std::string_view hex);
    // Like TryParse, but bad text gives the zero hash.
    static Hash128 Parse(std::string_view hex);

    static Hash128 Compute(std::span<const std::uint8_t> bytes);
    static Hash128 Compute(std::string_view bytes);
    // Streams the file; the error names the file.
    static AssetResult<Hash128> ComputeFile(const std::filesystem::path& file);

    friend constexpr bool operator==(const Hash128&, const Hash128&) = default;
    friend constexpr auto operator<=>(const Hash128&, const Hash128&) = default;
};
