#include "platform/assets/CacheDownload.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/assets/Caching.h"

namespace {

// Writeback is started in steps of this much, so the final sync only waits for the tail.
constexpr std::uint64_t kWritebackStep = 4ull << 20;
constexpr std::size_t kReadBlock = 1 << 20;

using Headers = std::vector<std::pair<std::string, std::string>>;

std::string HeaderOf(const Headers& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    }
    return {};
}

bool ParseNumber(std::string_view text, std::uint64_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// "bytes FIRST-LAST/TOTAL"; TOTAL may be "*".
bool ParseContentRange(std::string_view range, std::uint64_t& first, std::uint64_t& last,
                       std::uint64_t& total) {
    if (!range.starts_with("bytes ")) return false;
    range.remove_prefix(6);
    const auto dash = range.find('-'), slash = range.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return false;
    total = 0;
    const std::string_view size = range.substr(slash + 1);
    return ParseNumber(range.substr(0, dash), first) &&
           ParseNumber(range.substr(dash + 1, slash - dash - 1), last) &&
           (size == "*" || ParseNumber(size, total));
}

}  // namespace

AssetResult<std::shared_ptr<CacheDownload>> CacheDownload::Open(
    const std::filesystem::path& reserved) {
    return Open(reserved, Resume{});
}

AssetResult<std::shared_ptr<CacheDownload>> CacheDownload::Open(
    const std::filesystem::path& reserved, Resume resume) {
    // Read too: a resumed download hashes the bytes already there. Emptied only once locked,
    // never under another download's feet.
    const int fd = ::open(reserved.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return AssetError{"cannot write file " + reserved.string() + ": " + std::strerror(errno)};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return AssetError{"file " + reserved.string() + " is being written by another download"};
    }
    if (resume.have == 0 && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return AssetError{"cannot write file " + reserved.string() + ": " + std::strerror(error)};
    }
    return std::shared_ptr<CacheDownload>(new CacheDownload(reserved, fd, std::move(resume)));
}

CacheDownload::CacheDownload(std::filesystem::path file, int fd, Resume resume)
    : file_(std::move(file)), fd_(fd), resume_(std::move(resume)), state_(XXH3_createState()) {
    XXH3_128bits_reset(state_);
    written_.store(resume_.have);
    total_.store(resume_.expectedTotal);
    validatorKept_ = resume_.have > 0;
}

CacheDownload::~CacheDownload() {
    Close();
    XXH3_freeState(state_);
}

std::string CacheDownload::Problem(const char* doing, int error) const {
    return std::string("Cannot ") + doing + " file " + file_.string() + ": " + std::strerror(error);
}

std::string CacheDownload::Begin(long status, const Headers& headers) {
    if (fd_ < 0) return Problem("write", EBADF);
    if (status == 200) return StartOver(headers);
    if (status == 206) return GoOn(headers);
    // An error page or anything else is not the pack: the file stays as it was.
    discard_ = true;
    return {};
}

std::string CacheDownload::StartOver(const Headers& headers) {
    validatorKept_ = false;
    if (::ftruncate(fd_, 0) != 0) return Problem("truncate", errno);
    written_.store(0);
    writebackFrom_ = 0;
    XXH3_128bits_reset(state_);
    std::uint64_t length = 0;
    total_.store(ParseNumber(HeaderOf(headers, "Content-Length"), length) ? length : 0);
    if (resume_.validatorFile.empty()) return {};
    // Only a strong ETag may stand in If-Range; a date does where there is none.
    std::string validator = HeaderOf(headers, "ETag");
    if (validator.empty() || validator.starts_with("W/"))
        validator = HeaderOf(headers, "Last-Modified");
    // Written after the truncation: a kill in between leaves an empty file, never old bytes
    // under a new validator.
    validatorKept_ =
        Caching::WritePartialValidator(resume_.validatorFile, validator, total_.load()) &&
        !validator.empty();
    return {};
}

std::string CacheDownload::GoOn(const Headers& headers) {
    std::uint64_t first = 0, last = 0, total = 0;
    validatorKept_ = false;  // whatever goes wrong here, the next attempt starts afresh
    if (resume_.have == 0) return "A partial answer (206) to a request for the whole pack";
    if (!ParseContentRange(HeaderOf(headers, "Content-Range"), first, last, total) ||
        first != resume_.have || (total > 0 && last + 1 != total)) {
        return "The server went on at '" + HeaderOf(headers, "Content-Range") + "', not at byte " +
               std::to_string(resume_.have);
    }
    // The hash covers the whole file: first the bytes already there.
    std::vector<char> block(kReadBlock);
    for (std::uint64_t at = 0; at < resume_.have;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), resume_.have - at));
        const ssize_t got = ::pread(fd_, block.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return Problem("read", got < 0 ? errno : EIO);
        XXH3_128bits_update(state_, block.data(), static_cast<std::size_t>(got));
        at += static_cast<std::uint64_t>(got);
    }
    // Anything past them (a kill while a write was on its way) is not counted on.
    if (::ftruncate(fd_, static_cast<off_t>(resume_.have)) != 0) return Problem("truncate", errno);
    written_.store(resume_.have);
    writebackFrom_ = resume_.have;
    if (total > 0) total_.store(total);
    resumed_ = true;
    validatorKept_ = true;
    return {};
}

std::string CacheDownload::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return Problem("write", EBADF);
    if (discard_) return {};
    XXH3_128bits_update(state_, bytes.data(), bytes.size());
    std::uint64_t at = written_.load(std::memory_order_relaxed);
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A disk that cannot take the pack now is not kept filled with part of it.
            validatorKept_ = false;
            return Problem("write", n < 0 ? errno : EIO);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
        written_.store(at, std::memory_order_relaxed);
    }
    if (at - writebackFrom_ >= kWritebackStep) {
        // Only starts the disk writes; never waits for them. A failure here shows in Finish.
        ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(at - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = at;
    }
    return {};
}

std::string CacheDownload::Finish() {
    if (fd_ < 0) return Problem("write", EBADF);
    if (discard_) return "The answer held no pack";
    const XXH128_hash_t h = XXH3_128bits_digest(state_);
    hash_ = Hash128(h.high64, h.low64);
    // On the disk before the cache gives it its final name, so a power cut cannot leave a
    // short file there; waited for apart from the network thread, whose other transfers go on.
    // The file stays open, and so locked, until the main thread has moved it into the cache:
    // no other request may take the complete file for one to go on from meanwhile.
    sync_ = std::async(std::launch::async, [fd = fd_, file = file_] {
        if (::fdatasync(fd) == 0) return std::string();
        return "Cannot sync file " + file.string() + ": " + std::strerror(errno);
    });
    return {};
}

bool CacheDownload::synced() const {
    return !sync_.valid() || sync_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::string CacheDownload::syncError() {
    if (!syncError_) syncError_ = sync_.valid() ? sync_.get() : std::string("not synced");
    return *syncError_;
}

void CacheDownload::Close() {
    if (sync_.valid()) sync_.wait();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

float CacheDownload::progress() const {
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    if (total == 0) return 0.0f;
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    return static_cast<float>(std::min(1.0, static_cast<double>(written) / total));
}

bool CacheDownload::worthKeeping() const {
    return validatorKept_ && written_.load() > 0;
}
