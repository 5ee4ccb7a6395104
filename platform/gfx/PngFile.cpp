#include "platform/gfx/PngFile.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 4;
constexpr int kRowsPerBandAtLeast = 64;
constexpr int kRowsPerChunk = 16;  // filtered a few rows at a time, so they stay in the cache
constexpr uint8_t kFilterSub = 1;

// The cores this process may run on (fewer than the machine's when it is pinned): more bands
// than that only take turns.
int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Threads kept for the life of the process: photos and their bands run on them, so no photo
// pays for starting threads. Whoever waits for bands runs queued ones meanwhile, so a photo
// waiting for its bands never stalls the pool. Their memory is kept as well: big buffers that
// are freed go back to the kernel, and fresh ones cost its page zeroing on every photo.
class Workers {
public:
    static Workers& Get() {
        static Workers* workers = new Workers();  // never joined: idle threads end with the process
        return *workers;
    }

    // `band`: a share of a picture someone waits for, which a waiting thread may run itself
    // (a whole photo it never takes on).
    void Post(std::function<void()> task, bool band) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back({band, std::move(task)});
        }
        changed_.notify_all();
    }

    // Runs queued bands here until `done` answers true (checked under the pool's lock).
    void HelpUntil(const std::function<bool()>& done) {
        std::unique_lock lock(mutex_);
        while (!done()) {
            auto band =
                std::find_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t.first; });
            if (band == tasks_.end()) {
                changed_.wait(lock);
                continue;
            }
            RunOne(lock, band);
        }
    }

    // A buffer of at least `bytes` from the kept ones (its contents are left over).
    std::vector<uint8_t> TakeBuffer(size_t bytes) {
        std::vector<uint8_t> b;
        {
            std::lock_guard lock(mutex_);
            auto fits = std::find_if(buffers_.begin(), buffers_.end(),
                                     [bytes](const auto& k) { return k.size() >= bytes; });
            if (fits == buffers_.end() && !buffers_.empty()) fits = buffers_.end() - 1;
            if (fits != buffers_.end()) {
                b = std::move(*fits);
                buffers_.erase(fits);
            }
        }
        if (b.size() < bytes) b.resize(bytes);
        return b;
    }
    void GiveBuffer(std::vector<uint8_t> b) {
        std::lock_guard lock(mutex_);
        if (buffers_.size() < kMaxThreads) buffers_.push_back(std::move(b));
    }

private:
    Workers() {
        const int n = std::clamp(UsableCores(), 2, kMaxThreads);
        for (int i = 0; i < n; ++i) std::thread([this] { Run(); }).detach();
    }

    using Task = std::pair<bool, std::function<void()>>;

    void RunOne(std::unique_lock<std::mutex>& lock, std::deque<Task>::iterator which) {
        std::function<void()> task = std::move(which->second);
        tasks_.erase(which);
        lock.unlock();
        task();
        lock.lock();
        changed_.notify_all();  // someone may wait for this one
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !tasks_.empty(); });
            RunOne(lock, tasks_.begin());
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> tasks_;
    std::vector<std::vector<uint8_t>> buffers_;
};

// One band of rows, filtered and deflated on its own.
struct Band {
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    std::vector<uint8_t> compressed;  // from the pool; `size` bytes used
    size_t size = 0;
    // Checksum of the filtered bytes before compression; 1 is the Adler-32 value of empty data.
    uLong adler = 1;
    uLong filteredSize = 0;
    bool ok = false;
};

void CompressBand(const uint8_t* rgba, int width, int height, const PngFileOptions& o, Band& band) {
    const int channels = o.withAlpha ? 4 : 3;
    const size_t rowBytes = 1 + static_cast<size_t>(width) * channels;
    band.filteredSize = static_cast<uLong>(rowBytes * static_cast<size_t>(band.rows));
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    Workers& workers = Workers::Get();
    band.compressed = workers.TakeBuffer(deflateBound(&z, band.filteredSize) + 16);
    // Each thread keeps its own few rows.
    thread_local std::vector<uint8_t> filtered;
    if (filtered.size() < rowBytes * kRowsPerChunk) filtered.resize(rowBytes * kRowsPerChunk);
    z.next_out = band.compressed.data();
    z.avail_out = static_cast<uInt>(band.compressed.size());
    int result = Z_OK;
    for (int first = 0; first < band.rows && result == Z_OK; first += kRowsPerChunk) {
        const int rows = std::min(kRowsPerChunk, band.rows - first);
        for (int r = 0; r < rows; ++r) {
            const int y = band.firstRow + first + r;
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
        const auto bytes = static_cast<uInt>(rowBytes * static_cast<size_t>(rows));
        band.adler = adler32(band.adler, filtered.data(), bytes);
        z.next_in = filtered.data();
        z.avail_in = bytes;
        // The last band ends the stream; the others end on a byte boundary, so they join.
        const bool end = first + rows >= band.rows;
        result = deflate(&z, !end ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH);
        if (!end && result == Z_OK && z.avail_in != 0) result = Z_BUF_ERROR;
    }
    band.ok = band.last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
    band.size = z.total_out;
    deflateEnd(&z);
}

void PutBig32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A chunk: length, type, data, CRC of type and data.
bool WriteChunk(std::FILE* f, const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8], tail[4];
    PutBig32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    PutBig32(tail, static_cast<uint32_t>(crc));
    return std::fwrite(head, 1, 8, f) == 8 &&
           (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fwrite(tail, 1, 4, f) == 4;
}

bool Encode(std::FILE* f, const uint8_t* rgba, int width, int height, const PngFileOptions& o,
            std::string& why) {
    int threads = o.threads > 0 ? o.threads : std::clamp(UsableCores(), 1, kMaxThreads);
    threads = std::clamp(std::min(threads, height / kRowsPerBandAtLeast), 1, kMaxThreads);
    std::vector<Band> bands(static_cast<size_t>(threads));
    const int rowsEach = (height + threads - 1) / threads;
    for (int i = 0; i < threads; ++i) {
        bands[i].firstRow = i * rowsEach;
        bands[i].rows = std::max(0, std::min(rowsEach, height - bands[i].firstRow));
        bands[i].last = i == threads - 1;
    }
    // Bands past the first go to the pool; this thread does the first, then helps.
    std::atomic<int> left = threads - 1;
    Workers& workers = Workers::Get();
    for (size_t i = 1; i < bands.size(); ++i)
        workers.Post(
            [&, i] {
                CompressBand(rgba, width, height, o, bands[i]);
                left.fetch_sub(1);
            },
            true);
    CompressBand(rgba, width, height, o, bands[0]);
    workers.HelpUntil([&] { return left.load() == 0; });

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header + 4, static_cast<uint32_t>(height));
    const uint8_t rest[5] = {8, static_cast<uint8_t>(o.withAlpha ? 6 : 2), 0, 0, 0};
    std::memcpy(header + 8, rest, 5);

    static const uint8_t kZlibHeader[2] = {0x78, 0x01};  // 32K window, fastest
    uLong adler = 1;
    bool ok = true;
    for (const Band& b : bands) {
        ok = ok && b.ok;
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.filteredSize));
    }
    uint8_t adlerBytes[4];
    PutBig32(adlerBytes, static_cast<uint32_t>(adler));
    bool written = false;
    if (!ok) {
        why = "compression failed";
    } else {
        // The stream goes out band by band, never joined in memory.
        written = std::fwrite(kSignature, 1, sizeof kSignature, f) == sizeof kSignature &&
                  WriteChunk(f, "IHDR", header, sizeof header);
        size_t size = 2 + 4;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
        crc = crc32(crc, kZlibHeader, 2);
        for (const Band& b : bands) {
            size += b.size;
            crc = crc32(crc, b.compressed.data(), static_cast<uInt>(b.size));
        }
        crc = crc32(crc, adlerBytes, 4);
        uint8_t head[8], tail[4];
        PutBig32(head, static_cast<uint32_t>(size));
        std::memcpy(head + 4, "IDAT", 4);
        PutBig32(tail, static_cast<uint32_t>(crc));
        written =
            written && std::fwrite(head, 1, 8, f) == 8 && std::fwrite(kZlibHeader, 1, 2, f) == 2;
        for (const Band& b : bands)
            written = written && std::fwrite(b.compressed.data(), 1, b.size, f) == b.size;
        written = written && std::fwrite(adlerBytes, 1, 4, f) == 4 &&
                  std::fwrite(tail, 1, 4, f) == 4 && WriteChunk(f, "IEND", nullptr, 0);
        if (!written) why = std::strerror(errno != 0 ? errno : EIO);
    }
    for (Band& b : bands)
        if (!b.compressed.empty()) workers.GiveBuffer(std::move(b.compressed));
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
    // The temporary file sits beside the target, so the rename stays in one directory and a
    // half-written image does not appear under the final name.
    const std::string temp = path + ".part";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
    if (!file) return fail(std::strerror(errno));
    std::string why;
    bool ok = Encode(file.get(), rgba, width, height, options, why);
    // Buffered data may reach the disk only now, so a full disk can first show up here or at the
    // close.
    if (ok && std::fflush(file.get()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    // Released first, so the smart pointer does not close the file a second time. It is closed
    // even after a failure, but an earlier reason is kept.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temp, path, ec);
        if (!ec) return true;
        // Copied before the removal below reuses `ec`.
        why = ec.message();
    }
    fs::remove(temp, ec);
    return fail(why);
}

std::future<std::string> WritePngFileOnWorker(std::string path, const uint8_t* rgba, int width,
                                              int height, PngFileOptions options) {
    auto task = std::make_shared<std::packaged_task<std::string()>>(
        [path = std::move(path), rgba, width, height, options] {
            std::string why;
            WritePngFile(path, rgba, width, height, options, &why);
            return why;
        });
    std::future<std::string> result = task->get_future();
    Workers::Get().Post([task] { (*task)(); }, false);
    return result;
}
