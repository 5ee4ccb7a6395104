#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetResult.h"

struct PackEntry {
    std::string path;  // relative, '/'-separated
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
};

// Read side of a content pack: one zip file holding prefabs (JSON) and assets by relative path.
// Every entry is checked when the pack is opened (safe path, supported method, plausible sizes),
// so a pack that opens never makes Read allocate more than its entries declare.
// Not thread-safe: use one pack from one thread at a time.
class PackArchive {
public:
    struct Limits {
        std::uint64_t maxPackSize = std::uint64_t{4} << 30;   // whole file
        std::uint64_t maxEntrySize = std::uint64_t{1} << 30;  // one entry, uncompressed
    };

    // `name` identifies the pack in error texts (and is the pack's name for its users).
    static AssetResult<PackArchive> FromBytes(std::string name, std::vector<std::uint8_t> bytes);
    static AssetResult<PackArchive> FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                              const Limits& limits);
    static AssetResult<PackArchive> FromFile(std::string name, const std::filesystem::path& file);
    static AssetResult<PackArchive> FromFile(std::string name, const std::filesystem::path& file,
                                             const Limits& limits);

    PackArchive(PackArchive&&) noexcept;
    PackArchive& operator=(PackArchive&&) noexcept;
    ~PackArchive();

    const std::string& name() const;
    std::uint64_t byteSize() const;
    // Files only (folder entries are left out), sorted by path.
    const std::vector<PackEntry>& entries() const;
    const PackEntry* Find(std::string_view path) const;
    bool Contains(std::string_view path) const { return Find(path) != nullptr; }

    AssetResult<std::vector<std::uint8_t>> Read(std::string_view path) const;
    AssetResult<std::string> ReadText(std::string_view path) const;

private:
    struct State;
    explicit PackArchive(std::unique_ptr<State> state);
    static AssetResult<PackArchive> Open(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
