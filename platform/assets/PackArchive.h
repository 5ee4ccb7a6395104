#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetResult.h"
#include "platform/assets/FileUtil.h"

struct PackEntry {
    std::string path;  // relative, '/'-separated
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    bool stored = false;  // kept uncompressed in the pack
};

// Read side of a content pack: one zip file holding prefabs (JSON) and assets by relative path.
// Every entry is checked when the pack is opened (safe path, supported method, plausible sizes,
// a bounded total), so a pack that opens never makes Read allocate more than its entries declare.
// Not thread-safe: use one pack from one thread at a time.
class PackArchive {
public:
    struct Limits {
        std::uint64_t maxPackSize = std::uint64_t{4} << 30;   // whole file
        std::uint64_t maxEntrySize = std::uint64_t{1} << 30;  // one entry, uncompressed
        // Every entry together, uncompressed: a small pack cannot claim gigabytes of content.
        std::uint64_t maxTotalSize = std::uint64_t{1} << 30;
        // A compressed entry larger than this is never inflated whole, only streamed.
        std::uint64_t maxWholeInflate = std::uint64_t{64} << 20;
    };

    // An entry's bytes: a view into the pack for a stored entry (valid while the pack lives),
    // else its inflated copy.
    class EntryBytes {
    public:
        std::span<const std::uint8_t> span() const { return view_; }
        // The bytes as an owned vector (a copy for a view).
        std::vector<std::uint8_t> TakeVector() &&;

    private:
        friend class PackArchive;
        std::vector<std::uint8_t> owned_;
        std::span<const std::uint8_t> view_;
    };
    // Receives the next piece of an entry; false stops the reading.
    using ChunkSink = std::function<bool(std::span<const std::uint8_t>)>;

    // `name` identifies the pack in error texts (and is the pack's name for its users).
    static AssetResult<PackArchive> FromBytes(std::string name, std::vector<std::uint8_t> bytes);
    static AssetResult<PackArchive> FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                              const Limits& limits);
    // A pack received as a text body, kept without a copy.
    static AssetResult<PackArchive> FromText(std::string name, std::string bytes);
    static AssetResult<PackArchive> FromFile(std::string name, const std::filesystem::path& file);
    static AssetResult<PackArchive> FromFile(std::string name, const std::filesystem::path& file,
                                             const Limits& limits);
    // A file whose bytes were verified whole when they had the stamp `verified`: while it still
    // has that stamp, stored entries are handed out without their checksums being checked again.
    static AssetResult<PackArchive> FromFile(std::string name, const std::filesystem::path& file,
                                             const Limits& limits,
                                             const detail::FileStamp& verified);

    PackArchive(PackArchive&&) noexcept;
    PackArchive& operator=(PackArchive&&) noexcept;
    ~PackArchive();

    const std::string& name() const;
    // Stored entries are not checked again as they are read (see FromFile).
    bool checksumsTrusted() const;
    std::uint64_t byteSize() const;
    // Files only (folder entries are left out), sorted by path.
    const std::vector<PackEntry>& entries() const;
    const PackEntry* Find(std::string_view path) const;
    bool Contains(std::string_view path) const { return Find(path) != nullptr; }

    // The whole entry: a stored one is not copied (a view into the pack's mapping, its checksum
    // checked unless trusted), a compressed one inflated up to maxWholeInflate.
    AssetResult<EntryBytes> ReadEntry(std::string_view path) const;
    AssetResult<std::vector<std::uint8_t>> Read(std::string_view path) const;
    AssetResult<std::string> ReadText(std::string_view path) const;
    // Any entry piece by piece, without holding more than a buffer of it; checksum checked at
    // the end. An error when the entry is damaged or the sink stopped.
    AssetResult<void> ReadChunks(std::string_view path, const ChunkSink& sink) const;

private:
    struct State;
    explicit PackArchive(std::unique_ptr<State> state);
    static AssetResult<PackArchive> Open(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
