#include "platform/assets/CacheDownload.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstring>

namespace {

// Writeback is started in steps of this much, so the final sync only waits for the tail.
constexpr std::uint64_t kWritebackStep = 4ull << 20;

}  // namespace

AssetResult<std::shared_ptr<CacheDownload>> CacheDownload::Open(
    const std::filesystem::path& reserved) {
    const int fd = ::open(reserved.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return AssetError{"cannot write file " + reserved.string() + ": " + std::strerror(errno)};
    return std::shared_ptr<CacheDownload>(new CacheDownload(reserved, fd));
}

CacheDownload::CacheDownload(std::filesystem::path file, int fd)
    : file_(std::move(file)), fd_(fd), state_(XXH3_createState()) {
    XXH3_128bits_reset(state_);
}

CacheDownload::~CacheDownload() {
    if (fd_ >= 0) ::close(fd_);
    XXH3_freeState(state_);
}

std::string CacheDownload::Problem(const char* doing, int error) const {
    return std::string("Cannot ") + doing + " file " + file_.string() + ": " + std::strerror(error);
}

std::string CacheDownload::Write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return Problem("write", EBADF);
    XXH3_128bits_update(state_, bytes.data(), bytes.size());
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Problem("write", n < 0 ? errno : EIO);
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        written_ += static_cast<std::uint64_t>(n);
    }
    if (written_ - writebackFrom_ >= kWritebackStep) {
        // Only starts the disk writes; never waits for them. A failure here shows in Finish.
        ::sync_file_range(fd_, static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(written_ - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    return {};
}

std::string CacheDownload::Finish() {
    if (fd_ < 0) return Problem("write", EBADF);
    // On the disk before the cache gives it its final name, so a power cut cannot leave a
    // short file there.
    if (::fdatasync(fd_) != 0) return Problem("sync", errno);
    const int closing = ::close(fd_);
    fd_ = -1;
    if (closing != 0) return Problem("close", errno);
    const XXH128_hash_t h = XXH3_128bits_digest(state_);
    hash_ = Hash128(h.high64, h.low64);
    return {};
}
