/*
 * Computes, prints and parses 128-bit XXH3 hashes. Text goes through xxHash's canonical byte form
 * in both directions, so ToString and TryParse undo each other whatever the host's byte order.
 * Compute hashes memory in one call, while ComputeFile streams a file and gives the same value for
 * the same bytes.
 */
#include "platform/assets/Hash128.h"

#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

Hash128 FromXxh(XXH128_hash_t h) {
    return Hash128(h.high64, h.low64);
}

// Gives 0 to 15, or -1 for any other character: 'B' gives 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// unique_ptr calls its deleter only for a non-null pointer, so fclose never sees a failed open.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct StateFree {
    void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
};

}  // namespace

std::string Hash128::ToString() const {
    // The canonical form is big-endian: high word first, as xxhsum prints it.
    XXH128_canonical_t canonical;
    // The xxHash struct lists its low word first, the reverse of the Hash128 constructor.
    XXH128_canonicalFromHash(&canonical, XXH128_hash_t{low, high});
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    // Each byte gives two digits, high half first: 0xA3 becomes "a3".
    for (std::size_t i = 0; i < sizeof(canonical.digest); ++i) {
        text[2 * i] = kDigits[canonical.digest[i] >> 4];
        text[2 * i + 1] = kDigits[canonical.digest[i] & 0xF];
    }
    return text;
}

std::optional<Hash128> Hash128::TryParse(std::string_view hex) {
    // The exact length keeps index 2 * i + 1 within the text, at most 31.
    if (hex.size() != 32) return std::nullopt;
    XXH128_canonical_t canonical;
    for (std::size_t i = 0; i < sizeof(canonical.digest); ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        canonical.digest[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    return FromXxh(XXH128_hashFromCanonical(&canonical));
}

// A result of zero does not tell bad text from 32 zero digits; TryParse does.
Hash128 Hash128::Parse(std::string_view hex) {
    return TryParse(hex).value_or(Hash128{});
}

Hash128 Hash128::Compute(std::span<const std::uint8_t> bytes) {
    return FromXxh(XXH3_128bits(bytes.data(), bytes.size()));
}

Hash128 Hash128::Compute(std::string_view bytes) {
    return FromXxh(XXH3_128bits(bytes.data(), bytes.size()));
}

AssetResult<Hash128> Hash128::ComputeFile(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        return AssetError{"cannot open '" + file.string() +
                          "' to hash it: " + std::strerror(errno)};
    }
    std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) {
        return AssetError{"cannot start hashing '" + file.string() + "'"};
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0) XXH3_128bits_update(state.get(), buffer.data(), n);
        // A short read means end of file or a failure, and ferror below tells which. A file of 2.5
        // MiB takes reads of 1, 1 and 0.5 MiB.
        if (n < buffer.size()) break;
    }
    if (std::ferror(in.get())) {
        return AssetError{"cannot read '" + file.string() + "' to hash it"};
    }
    return FromXxh(XXH3_128bits_digest(state.get()));
}
