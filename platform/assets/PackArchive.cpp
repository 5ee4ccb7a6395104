/*
 * Opens a zip pack from a byte vector, a string or a mapped file, and hands out its entries by
 * path. The factory functions fill a State and end in Open, which checks each entry's header
 * before any content is read, refuses the whole pack at the first bad one and sorts the rest for
 * Find. ReadEntry gives a view straight into the pack for a stored entry whose position is known,
 * and otherwise gathers the pieces ReadChunks delivers; Read and ReadText build on it. The
 * per-entry lists in State run in parallel, so one index must mean the same entry in all of them.
 */
#include "platform/assets/PackArchive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/assets/FileUtil.h"
#include "platform/assets/PackNames.h"

namespace {

// Deflate cannot expand data by more than about 1032:1; anything claiming more is lying.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kRatioSlack = 1024;
// Entries are read through a buffer of at most this much.
constexpr std::uint64_t kChunkBytes = 1 << 20;

std::string PackPrefix(const std::string& pack) {
    return "pack '" + pack + "': ";
}

// Ends in a space because callers go on with the sentence: "pack 'a': entry 'b' is encrypted".
std::string EntryPrefix(const std::string& pack, std::string_view entry) {
    return PackPrefix(pack) + "entry '" + std::string(entry) + "' ";
}

// Pairs init and fini on every way out of Open. text() copies the message, because libzip's string
// belongs to the error object and goes with it.
struct ZipError {
    zip_error_t error;
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    std::string text() { return zip_error_strerror(&error); }
};

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Little-endian, put together byte by byte, so neither alignment nor the machine's byte order
// matters: 34 12 gives 0x1234. The caller must have checked that the bytes are in range.
std::uint32_t U16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

// Where each entry's data starts in the pack, by name, read from the central directory and the
// local headers, so a stored entry can be handed out as a view without copying it. An entry
// missing from the result (a zip64 pack, odd headers) is simply read through libzip.
std::map<std::string, std::uint64_t, std::less<>> DataOffsets(const std::uint8_t* data,
                                                              std::uint64_t size) {
    std::map<std::string, std::uint64_t, std::less<>> offsets;
    constexpr std::uint64_t kEndRecord = 22;
    // Without this the subtractions below would wrap around for a tiny pack.
    if (size < kEndRecord) return offsets;
    // The end record may be followed by a comment of up to 65535 bytes, so the search goes back no
    // further than that. A pack of 100000 bytes is searched from 99978 down to 34443.
    const std::uint64_t lowest = size > kEndRecord + 0xFFFF ? size - kEndRecord - 0xFFFF : 0;
    // Starts one too high because the loop steps down before it looks.
    std::uint64_t end = size - kEndRecord + 1;
    do {
        --end;
        if (U32(data + end) == 0x06054b50) break;
    } while (end > lowest);
    // The loop also ends at the lowest position without a match, so the signature is tested once
    // more.
    if (U32(data + end) != 0x06054b50) return offsets;
    const std::uint32_t count = U16(data + end + 10);
    std::uint64_t at = U32(data + end + 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each header's position follows from the one before it, so after a bad one nothing
        // further can be located. The whole result is dropped, and reading falls back to libzip.
        if (at + 46 > size || U32(data + at) != 0x02014b50) return {};
        const std::uint32_t nameLength = U16(data + at + 28);
        // A header is 46 fixed bytes plus name, extra field and comment: with lengths 8, 4 and 0
        // the next one starts 58 bytes on.
        const std::uint64_t next = at + 46 + nameLength + U16(data + at + 30) + U16(data + at + 32);
        const std::uint64_t local = U32(data + at + 42);
        if (next > size) return {};
        if (local != 0xFFFFFFFF && local + 30 <= size && U32(data + local) == 0x04034b50) {
            // The lengths come from the local header, as its extra field may differ from the
            // central one. A header at 100 with an 8-byte name and 4 extra bytes puts the data at
            // 142.
            const std::uint64_t start =
                local + 30 + U16(data + local + 26) + U16(data + local + 28);
            offsets.emplace(std::string(reinterpret_cast<const char*>(data + at + 46), nameLength),
                            start);
        }
        at = next;
    }
    return offsets;
}

}  // namespace

// An entry viewed in place is copied, as the pack keeps those bytes; an inflated one is moved out.
// The view is cleared before the move because it points into the vector being given away. An empty
// entry yields an empty vector.
std::vector<std::uint8_t> PackArchive::EntryBytes::TakeVector() && {
    if (owned_.empty() && !view_.empty()) return {view_.begin(), view_.end()};
    view_ = {};
    return std::move(owned_);
}

// Owns the pack's memory and all that points into it. data refers to bytes, text or the mapping,
// and libzip reads through the same pointer, so none of them may change once the pack is open.
// Held by unique_ptr, the State keeps its address when the PackArchive is moved.
struct PackArchive::State {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string text;  // or the bytes as a received body
    // A pack opened from a file is mapped rather than read: entries page in as they are read,
    // and the mapping outlives the file being removed from the cache.
    void* mapped = nullptr;
    std::size_t mappedSize = 0;
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    Limits limits;
    bool trusted = false;  // the bytes were verified whole and are unchanged since
    zip_t* zip = nullptr;
    std::vector<PackEntry> entries;
    std::vector<zip_uint64_t> indices;       // zip index of entries[i]
    // 0 can mean "not known" because data is always preceded by a local header of at least 30
    // bytes.
    std::vector<std::uint64_t> dataOffsets;  // of entries[i] when stored and known, else 0
    std::vector<std::uint32_t> checksums;    // of entries[i]

    ~State() {
        // The zip handle goes first, since its source still refers to the mapping; bytes and text
        // are destroyed only after this body.
        if (zip) zip_discard(zip);
        if (mapped) ::munmap(mapped, mappedSize);
    }
};

PackArchive::PackArchive(std::unique_ptr<State> state) : state_(std::move(state)) {}
PackArchive::PackArchive(PackArchive&&) noexcept = default;
PackArchive& PackArchive::operator=(PackArchive&&) noexcept = default;
PackArchive::~PackArchive() = default;

AssetResult<PackArchive> PackArchive::FromBytes(std::string name, std::vector<std::uint8_t> bytes) {
    return FromBytes(std::move(name), std::move(bytes), Limits{});
}

AssetResult<PackArchive> PackArchive::FromFile(std::string name,
                                               const std::filesystem::path& file) {
    return FromFile(std::move(name), file, Limits{});
}

AssetResult<PackArchive> PackArchive::FromFile(std::string name, const std::filesystem::path& file,
                                               const Limits& limits) {
    return FromFile(std::move(name), file, limits, detail::FileStamp{});
}

AssetResult<PackArchive> PackArchive::FromFile(std::string name, const std::filesystem::path& file,
                                               const Limits& limits,
                                               const detail::FileStamp& verified) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        // The reader names the reason (missing, a folder, unreadable) the same way as before.
        auto bytes = detail::ReadWholeFile(file, limits.maxPackSize);
        if (!bytes) return AssetError{PackPrefix(name) + bytes.error()};
        return FromBytes(std::move(name), std::move(bytes).value(), limits);
    }
    auto state = std::make_unique<State>();
    state->name = std::move(name);
    state->limits = limits;
    // Compared on the descriptor that is mapped, so a file swapped in meanwhile is checked.
    const auto stamp = detail::StampOf(fd);
    // A default stamp has inode 0 and counts as none, so the overloads without a stamp leave
    // checksum tests on.
    state->trusted = verified.inode != 0 && stamp && *stamp == verified;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // An empty or oversized file is not mapped at all; Open reports it by its size before it looks
    // at data.
    if (size > 0 && size <= limits.maxPackSize) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            state->mapped = map;
            state->mappedSize = size;
            state->data = static_cast<const std::uint8_t*>(map);
        }
    }
    ::close(fd);
    // The mapping stays valid after the close. The size is set even when nothing was mapped,
    // because Open tells the failures apart by it.
    state->size = size;
    return Open(std::move(state));
}

AssetResult<PackArchive> PackArchive::FromBytes(std::string name, std::vector<std::uint8_t> bytes,
                                                const Limits& limits) {
    auto state = std::make_unique<State>();
    state->name = std::move(name);
    state->bytes = std::move(bytes);
    state->data = state->bytes.data();
    state->size = state->bytes.size();
    state->limits = limits;
    return Open(std::move(state));
}

// Takes the string over without copying it into a vector; the limits stay at their defaults.
AssetResult<PackArchive> PackArchive::FromText(std::string name, std::string bytes) {
    auto state = std::make_unique<State>();
    state->name = std::move(name);
    state->text = std::move(bytes);
    // Taken after the move into state: a short string keeps its characters inside the object, so a
    // pointer from before the move would be left dangling.
    state->data = reinterpret_cast<const std::uint8_t*>(state->text.data());
    state->size = state->text.size();
    return Open(std::move(state));
}

// Takes the state over, so each early return also frees the zip handle and the pack's memory. The
// references to limits and name point into it and hold until it is moved into the result.
AssetResult<PackArchive> PackArchive::Open(std::unique_ptr<State> state) {
    const Limits& limits = state->limits;
    const std::string& pack = state->name;
    const std::uint64_t packSize = state->size;

    if (packSize == 0) return AssetError{PackPrefix(pack) + "is empty (0 bytes)"};
    if (packSize > limits.maxPackSize) {
        return AssetError{PackPrefix(pack) + "is " + std::to_string(packSize) +
                          " bytes, more than the limit of " + std::to_string(limits.maxPackSize)};
    }

    ZipError err;
    // The empty and oversized cases have returned already, so a null pointer here means that mmap
    // failed.
    if (packSize > 0 && !state->data)
        return AssetError{PackPrefix(pack) + "cannot be mapped into memory"};
    // The 0 tells libzip not to free the buffer, which stays with State.
    zip_source_t* source = zip_source_buffer_create(state->data, packSize, 0, &err.error);
    if (!source) return AssetError{PackPrefix(pack) + "cannot be read: " + err.text()};
    state->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &err.error);
    if (!state->zip) {
        // An opened archive owns its source; only when opening fails must it be freed here.
        zip_source_free(source);
        return AssetError{PackPrefix(pack) + "is not a valid zip archive: " + err.text()};
    }

    const zip_int64_t count = zip_get_num_entries(state->zip, 0);
    std::set<std::string, std::less<>> seen;
    const auto offsets = DataOffsets(state->data, packSize);
    std::vector<std::uint64_t> dataOffsets;
    std::vector<std::uint32_t> checksums;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks which fields it filled in. A header lacking one of these is refused, since
        // the checks below would compare meaningless values.
        constexpr zip_uint64_t kNeeded =
            ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
        if (zip_stat_index(state->zip, index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded) {
            return AssetError{PackPrefix(pack) + "entry #" + std::to_string(i) +
                              " has an unreadable header"};
        }
        std::string path = st.name;
        const bool isFolder = !path.empty() && path.back() == '/';
        // A folder "maps/" is checked as "maps", without the slash that marks it.
        const std::string checked = isFolder ? path.substr(0, path.size() - 1) : path;
        if (const std::string problem = PackNames::EntryPathProblem(checked); !problem.empty()) {
            return AssetError{EntryPrefix(pack, path) + "is unsafe: its path " + problem};
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            return AssetError{EntryPrefix(pack, path) + "is encrypted"};
        }
        if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
            return AssetError{EntryPrefix(pack, path) + "uses compression method " +
                              std::to_string(st.comp_method) + "; only store and deflate are read"};
        }
        if (st.size > limits.maxEntrySize) {
            return AssetError{EntryPrefix(pack, path) + "declares " + std::to_string(st.size) +
                              " bytes, more than the limit of " +
                              std::to_string(limits.maxEntrySize)};
        }
        // Bounded by the pack, which is held in memory, the value also cannot overflow when
        // multiplied by the ratio below.
        if (st.comp_size > packSize) {
            return AssetError{EntryPrefix(pack, path) + "declares " + std::to_string(st.comp_size) +
                              " compressed bytes, more than the whole pack holds (" +
                              std::to_string(packSize) + ")"};
        }
        // Stored data is not compressed, so both sizes must agree; ReadEntry relies on this when
        // it views the entry in place.
        if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) {
            return AssetError{EntryPrefix(pack, path) + "is stored but declares " +
                              std::to_string(st.size) + " bytes for " +
                              std::to_string(st.comp_size) + " stored bytes"};
        }
        // 10 compressed bytes may declare up to 10 * 1032 + 1024 = 11344. The slack leaves room
        // for very small entries.
        if (st.size > st.comp_size * kMaxDeflateRatio + kRatioSlack) {
            return AssetError{EntryPrefix(pack, path) + "declares " + std::to_string(st.size) +
                              " bytes from only " + std::to_string(st.comp_size) +
                              " compressed bytes"};
        }
        // Folders pass the same header checks but are not listed, so Find never returns one.
        if (isFolder) {
            if (st.size != 0) return AssetError{EntryPrefix(pack, path) + "is a folder with data"};
            continue;
        }
        // Find and the offsets both go by name, so two entries with one path could not be told
        // apart.
        if (!seen.insert(path).second) {
            return AssetError{EntryPrefix(pack, path) + "appears twice"};
        }
        // Each entry alone may pass; together they must still fit.
        total += st.size;
        if (total > limits.maxTotalSize) {
            return AssetError{PackPrefix(pack) + "declares more than " +
                              std::to_string(limits.maxTotalSize) +
                              " bytes of content in all (at entry '" + path + "')"};
        }
        const bool stored = st.comp_method == ZIP_CM_STORE;
        std::uint64_t offset = 0;
        // Kept only if the data ends inside the pack, so ReadEntry needs no bounds check. Offset
        // 900 with 200 bytes in a pack of 1000 would end at 1100; it stays 0 and libzip reads the
        // entry.
        if (auto found = offsets.find(path);
            stored && found != offsets.end() && found->second + st.size <= packSize)
            offset = found->second;
        dataOffsets.push_back(offset);
        checksums.push_back((st.valid & ZIP_STAT_CRC) ? st.crc : 0);
        state->entries.push_back(PackEntry{std::move(path), st.size, st.comp_size, stored});
        state->indices.push_back(index);
    }

    // Keep entries sorted by path for lookup, carrying their zip index along.
    std::vector<std::size_t> order(state->entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions instead of entries, so that one order can be applied to all four lists:
    // paths "b", "a" give 1, 0.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return state->entries[a].path < state->entries[b].path;
    });
    std::vector<PackEntry> entries;
    std::vector<zip_uint64_t> indices;
    for (const std::size_t i : order) {
        entries.push_back(std::move(state->entries[i]));
        indices.push_back(state->indices[i]);
        state->dataOffsets.push_back(dataOffsets[i]);
        state->checksums.push_back(checksums[i]);
    }
    state->entries = std::move(entries);
    state->indices = std::move(indices);
    return PackArchive(std::move(state));
}

const std::string& PackArchive::name() const {
    return state_->name;
}
bool PackArchive::checksumsTrusted() const {
    return state_->trusted;
}
std::uint64_t PackArchive::byteSize() const {
    return state_->size;
}
const std::vector<PackEntry>& PackArchive::entries() const {
    return state_->entries;
}

// The binary search relies on the order made by Open. The pointer refers into State and stays
// valid when the archive is moved; an unknown path gives null.
const PackEntry* PackArchive::Find(std::string_view path) const {
    const auto& entries = state_->entries;
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), path,
                         [](const PackEntry& e, std::string_view p) { return e.path < p; });
    return it != entries.end() && it->path == path ? &*it : nullptr;
}

// Feeds the entry to the sink piece by piece. Each piece is valid only during its call, as the
// buffer is reused. The checksum is known only at the end, so what the sink received counts only
// once this returns success.
AssetResult<void> PackArchive::ReadChunks(std::string_view path, const ChunkSink& sink) const {
    const PackEntry* entry = Find(path);
    if (!entry) return AssetError{EntryPrefix(state_->name, path) + "is not in the pack"};
    // The distance from the first entry is the index into the parallel lists.
    const auto index = state_->indices[static_cast<std::size_t>(entry - state_->entries.data())];

    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(state_->zip, index, 0));
    if (!file) {
        return AssetError{EntryPrefix(state_->name, path) +
                          "cannot be opened: " + zip_strerror(state_->zip)};
    }
    // An entry of 300 bytes gets a buffer of 300, one of 5 MiB gets 1 MiB. An empty entry still
    // gets one byte, so that the read has room to ask for data and meet the end.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(entry->size, 1), kChunkBytes)));
    std::uint64_t done = 0;
    for (;;) {
        // Reading past the declared end makes the checksum test run.
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0) {
            return AssetError{EntryPrefix(state_->name, path) +
                              "is damaged: " + zip_file_strerror(file.get())};
        }
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
        // Tested before the sink is called, so the sink never gets more bytes than the entry
        // declares.
        if (done > entry->size) {
            return AssetError{EntryPrefix(state_->name, path) + "is longer than it declares (" +
                              std::to_string(entry->size) + " bytes)"};
        }
        if (!sink(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)))) {
            return AssetError{EntryPrefix(state_->name, path) + "reading was stopped"};
        }
    }
    if (done < entry->size) {
        return AssetError{EntryPrefix(state_->name, path) + "is shorter than it declares (" +
                          std::to_string(done) + " of " + std::to_string(entry->size) + " bytes)"};
    }
    return {};
}

AssetResult<PackArchive::EntryBytes> PackArchive::ReadEntry(std::string_view path) const {
    const PackEntry* entry = Find(path);
    if (!entry) return AssetError{EntryPrefix(state_->name, path) + "is not in the pack"};
    const auto at = static_cast<std::size_t>(entry - state_->entries.data());
    EntryBytes bytes;
    // A stored entry is already its own bytes: handed out in place, once its checksum holds.
    if (const std::uint64_t offset = state_->dataOffsets[at]; offset != 0) {
        const std::uint8_t* start = state_->data + offset;
        // Starts as the expected value, so when the state says the bytes were verified, the
        // comparison below holds without reading them.
        uLong crc = state_->checksums[at];
        if (!state_->trusted) {
            crc = crc32(0L, Z_NULL, 0);
            // zlib takes a 32-bit length, so large entries go in steps of 1 GiB: 2.5 GiB takes
            // three calls, each carrying the checksum on.
            for (std::uint64_t done = 0; done < entry->size;) {
                const auto piece =
                    static_cast<uInt>(std::min<std::uint64_t>(entry->size - done, 1u << 30));
                crc = crc32(crc, start + done, piece);
                done += piece;
            }
        }
        if (crc != state_->checksums[at]) {
            return AssetError{EntryPrefix(state_->name, path) +
                              "is damaged: its checksum does not match"};
        }
        // Points into the pack's own memory, so it must not be used after the archive is gone.
        bytes.view_ = {start, static_cast<std::size_t>(entry->size)};
        return bytes;
    }
    // Holds for deflated entries only. A stored one without a known offset is still read whole
    // below, and ReadChunks itself has no such limit.
    if (!entry->stored && entry->size > state_->limits.maxWholeInflate) {
        return AssetError{EntryPrefix(state_->name, path) + "is " + std::to_string(entry->size) +
                          " bytes compressed, more than the " +
                          std::to_string(state_->limits.maxWholeInflate) +
                          " inflated whole; store it uncompressed or read it in pieces"};
    }
    // Sizes were checked against the limits when the pack was opened.
    bytes.owned_.reserve(static_cast<std::size_t>(entry->size));
    auto read = ReadChunks(path, [&](std::span<const std::uint8_t> piece) {
        bytes.owned_.insert(bytes.owned_.end(), piece.begin(), piece.end());
        return true;
    });
    if (!read) return AssetError{read.error()};
    // Set once the vector has stopped growing, as growth could move its bytes.
    bytes.view_ = bytes.owned_;
    return bytes;
}

AssetResult<std::vector<std::uint8_t>> PackArchive::Read(std::string_view path) const {
    auto bytes = ReadEntry(path);
    if (!bytes) return AssetError{bytes.error()};
    return std::move(*bytes).TakeVector();
}

AssetResult<std::string> PackArchive::ReadText(std::string_view path) const {
    auto bytes = Read(path);
    if (!bytes) return AssetError{bytes.error()};
    // The bytes are copied as they are, with no check of their encoding.
    return std::string(bytes->begin(), bytes->end());
}
