#include "platform/gfx/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 4;
constexpr int kRowsPerBandAtLeast = 64;
constexpr uint8_t kFilterSub = 1;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// One band of rows, filtered and deflated on its own.
struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::vector<uint8_t> compressed;
    uLong adler = 1;
    uLong filteredSize = 0;
    bool ok = false;
};

void CompressBand(const uint8_t* rgba, int width, int height, const PngFileOptions& o, Band& band) {
    const int channels = o.withAlpha ? 4 : 3;
    const size_t rowBytes = 1 + static_cast<size_t>(width) * channels;
    std::vector<uint8_t> filtered(rowBytes * static_cast<size_t>(band.rows));
    for (int r = 0; r < band.rows; ++r) {
        const int y = band.firstRow + r;
        const uint8_t* src =
            rgba + static_cast<size_t>(o.bottomUp ? height - 1 - y : y) * width * 4;
        uint8_t* dst = &filtered[rowBytes * static_cast<size_t>(r)];
        *dst++ = kFilterSub;
        // SUB: each byte minus the same channel of the pixel to its left.
        for (int c = 0; c < channels; ++c) dst[c] = src[c];
        for (int x = 1; x < width; ++x) {
            const uint8_t* p = src + static_cast<size_t>(x) * 4;
            uint8_t* d = dst + static_cast<size_t>(x) * channels;
            for (int c = 0; c < channels; ++c) d[c] = static_cast<uint8_t>(p[c] - p[c - 4]);
        }
    }
    band.filteredSize = static_cast<uLong>(filtered.size());
    band.adler = adler32(1, filtered.data(), static_cast<uInt>(filtered.size()));

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.compressed.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = band.compressed.data();
    z.avail_out = static_cast<uInt>(band.compressed.size());
    // The last band ends the stream; the others end on a byte boundary, so they join.
    const int result = deflate(&z, band.last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = band.last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
    // Erase rather than shrink with resize: g++ -O1 cannot see that resize never grows here.
    band.compressed.erase(band.compressed.begin() + static_cast<std::ptrdiff_t>(z.total_out),
                          band.compressed.end());
    deflateEnd(&z);
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: length, type, data, CRC of type and data.
bool WriteChunk(std::FILE* f, const char type[4], const uint8_t* data, size_t size) {
    std::vector<uint8_t> head;
    PutBig32(head, static_cast<uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::vector<uint8_t> tail;
    PutBig32(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
           (size == 0 || std::fwrite(data, 1, size, f) == size) &&
           std::fwrite(tail.data(), 1, tail.size(), f) == tail.size();
}

bool Encode(std::FILE* f, const uint8_t* rgba, int width, int height, const PngFileOptions& o,
            std::string& why) {
    int threads = o.threads > 0 ? o.threads
                                : std::clamp(static_cast<int>(std::thread::hardware_concurrency()),
                                             1, kMaxThreads);
    threads = std::clamp(std::min(threads, height / kRowsPerBandAtLeast), 1, kMaxThreads);
    std::vector<Band> bands(static_cast<size_t>(threads));
    const int rowsEach = (height + threads - 1) / threads;
    for (int i = 0; i < threads; ++i) {
        bands[i].firstRow = i * rowsEach;
        bands[i].rows = std::max(0, std::min(rowsEach, height - bands[i].firstRow));
        bands[i].last = i == threads - 1;
    }
    {
        std::vector<std::jthread> helpers;
        for (size_t i = 1; i < bands.size(); ++i)
            helpers.emplace_back([&, i] { CompressBand(rgba, width, height, o, bands[i]); });
        CompressBand(rgba, width, height, o, bands[0]);
    }

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, static_cast<uint8_t>(o.withAlpha ? 6 : 2), 0, 0, 0});

    std::vector<uint8_t> stream = {0x78, 0x01};  // zlib, 32K window, fastest
    uLong adler = 1;
    for (const Band& b : bands) {
        if (!b.ok) {
            why = "compression failed";
            return false;
        }
        stream.insert(stream.end(), b.compressed.begin(), b.compressed.end());
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.filteredSize));
    }
    PutBig32(stream, static_cast<uint32_t>(adler));
    const bool written = std::fwrite(kSignature, 1, sizeof kSignature, f) == sizeof kSignature &&
                         WriteChunk(f, "IHDR", header.data(), header.size()) &&
                         WriteChunk(f, "IDAT", stream.data(), stream.size()) &&
                         WriteChunk(f, "IEND", nullptr, 0);
    if (!written) why = std::strerror(errno != 0 ? errno : EIO);
    return written;
}

}  // namespace

bool WritePngFile(const std::string& path, const uint8_t* rgba, int width, int height,
                  PngFileOptions options, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string why) {
        if (error) *error = "cannot write " + path + ": " + why;
        return false;
    };
    if (!rgba || width < 1 || height < 1) return fail("nothing to encode");
    const std::string temp = path + ".part";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
    if (!file) return fail(std::strerror(errno));
    std::string why;
    bool ok = Encode(file.get(), rgba, width, height, options, why);
    if (ok && std::fflush(file.get()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        if (!ec) return true;
        why = ec.message();
    }
    fs::remove(temp, ec);
    return fail(why);
}
