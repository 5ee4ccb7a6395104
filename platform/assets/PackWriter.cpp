/*
 * Collects entries in a sorted map and turns them into the bytes of a zip archive with libzip. Add
 * checks each path before taking it, Write builds the whole archive in memory, and WriteFile
 * hashes those bytes and puts them on disk. Order, timestamp, attributes and compression are all
 * fixed by the entries, so nothing from the machine or the clock may enter the output.
 */
#include "platform/assets/PackWriter.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <system_error>

#include "platform/assets/FileUtil.h"
#include "platform/assets/PackNames.h"

namespace {

// 1980-01-01 00:00:00, the earliest time a zip header can hold.
constexpr zip_uint16_t kDosTime = 0;
// A DOS date holds the years since 1980 from bit 9 up, the month from bit 5 and the day in the low
// five bits, which gives 33 here.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint32_t kRegularFileMode = 0100644u;
constexpr zip_uint32_t kDeflateLevel = 9;

std::string Prefix(const std::string& pack) {
    return "pack '" + pack + "': ";
}

// The 22-byte end record of an archive without entries; libzip writes nothing at all for one.
std::vector<std::uint8_t> EmptyArchive() {
    std::vector<std::uint8_t> bytes(22, 0);
    // The signature of the end record. The counts, sizes and comment length after it stay zero.
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

std::string LowerExtension(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot in a folder name is no extension: in "v1.2/readme" the last dot is at 2, before the
    // slash at 4.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(path.substr(dot + 1));
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

}  // namespace

bool PackWriter::StoresUncompressed(std::string_view path) {
    static constexpr std::array<std::string_view, 12> kCompressed = {
        "png", "jpg", "jpeg", "webp", "ogg", "mp3", "m4a", "mp4", "webm", "mkv", "zip", "gz"};
    const std::string ext = LowerExtension(path);
    return std::find(kCompressed.begin(), kCompressed.end(), ext) != kCompressed.end();
}

AssetResult<void> PackWriter::Add(std::string path, std::vector<std::uint8_t> bytes) {
    if (const std::string problem = PackNames::EntryPathProblem(path); !problem.empty()) {
        return AssetError{Prefix(name_) + "entry '" + path + "' is unsafe: its path " + problem};
    }
    // Checked explicitly because emplace would quietly keep the first bytes and drop the new ones.
    if (entries_.contains(path)) {
        return AssetError{Prefix(name_) + "entry '" + path + "' is added twice"};
    }
    entries_.emplace(std::move(path), std::move(bytes));
    return {};
}

AssetResult<void> PackWriter::Add(std::string path, std::string_view text) {
    return Add(std::move(path), std::vector<std::uint8_t>(text.begin(), text.end()));
}

AssetResult<std::vector<std::uint8_t>> PackWriter::Write() const {
    if (entries_.empty()) return EmptyArchive();

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!out) {
        const std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        return AssetError{Prefix(name_) + "cannot start writing: " + why};
    }
    // The opened archive takes over one reference and gives it up when closed or discarded. This
    // second one keeps the buffer readable after zip_close.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!zip) {
        const std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        // A failed open takes no reference, so both are still held here and each needs its own
        // free.
        zip_source_free(out);
        zip_source_free(out);
        return AssetError{Prefix(name_) + "cannot start writing: " + why};
    }
    zip_error_fini(&err);

    // Reads the error text before zip_discard frees the archive it belongs to, then drops the
    // reference kept above. It can be used only while the archive is open, which includes a failed
    // zip_close.
    auto fail = [&](const std::string& what) -> AssetError {
        AssetError error{Prefix(name_) + what + ": " + zip_strerror(zip)};
        zip_discard(zip);
        zip_source_free(out);
        return error;
    };

    for (const auto& [path, bytes] : entries_) {
        // libzip neither copies nor frees these bytes and reads them only in zip_close, so
        // entries_ must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!data) return fail("cannot add entry '" + path + "'");
        const zip_int64_t index = zip_file_add(zip, path.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns the source only once zip_file_add succeeds.
            zip_source_free(data);
            return fail("cannot add entry '" + path + "'");
        }
        const auto i = static_cast<zip_uint64_t>(index);
        const bool store = StoresUncompressed(path);
        if (zip_set_file_compression(zip, i, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     store ? 0 : kDeflateLevel) != 0 ||
            zip_file_set_dostime(zip, i, kDosTime, kDosDate, 0) != 0 ||
            zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, kRegularFileMode << 16) !=
                0) {
            return fail("cannot set up entry '" + path + "'");
        }
    }
    // Compression and writing happen in this call, so errors of any entry can still show up here.
    if (zip_close(zip) != 0) return fail("cannot write the archive");

    std::vector<std::uint8_t> bytes;
    // Stays false unless every step below succeeds; a read shorter than the size counts as a
    // failure too.
    bool read = false;
    if (zip_source_open(out) == 0) {
        if (zip_source_seek(out, 0, SEEK_END) == 0) {
            const zip_int64_t size = zip_source_tell(out);
            if (size >= 0 && zip_source_seek(out, 0, SEEK_SET) == 0) {
                bytes.resize(static_cast<std::size_t>(size));
                read = zip_source_read(out, bytes.data(), bytes.size()) == size;
            }
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    if (!read) return AssetError{Prefix(name_) + "cannot collect the written archive"};
    return bytes;
}

AssetResult<Hash128> PackWriter::WriteFile(const std::filesystem::path& file) const {
    auto bytes = Write();
    if (!bytes) return AssetError{bytes.error()};
    const Hash128 hash = Hash128::Compute(*bytes);
    std::error_code ec;
    // The size is compared first to avoid reading a file that must differ. With the error_code
    // overloads a missing file does not throw but leads on to the write.
    if (std::filesystem::is_regular_file(file, ec) &&
        std::filesystem::file_size(file, ec) == bytes->size()) {
        auto existing = detail::ReadWholeFile(file, bytes->size());
        if (existing && *existing == *bytes) return hash;
    }
    auto written = detail::WriteFileAtomically(file, *bytes);
    if (!written) return AssetError{Prefix(name_) + written.error()};
    return hash;
}
