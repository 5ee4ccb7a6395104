/*
 * Opens a file, checks its type and size through the open descriptor, then fills a buffer of
 * exactly that size with repeated reads. A failure at any step comes back as an Error, and the
 * descriptor closes itself on every way out.
 */
#include "platform/engine/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

template <class Bytes>
Result<Bytes> ReadWholeFile(const std::filesystem::path& file, std::uint64_t maxSize) {
    // Non-blocking, so opening a FIFO returns at once and is refused below.
    Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) return Error{"cannot open '" + file.string() + "': " + std::strerror(errno)};
    // Asks the descriptor, not the path, so the type and size belong to the file being read even
    // if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Error{"cannot read '" + file.string() + "': not a regular file"};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxSize)
        return Error{"'" + file.string() + "' is " + std::to_string(size) +
                     " bytes, more than the limit of " + std::to_string(maxSize)};
    Bytes bytes(size, typename Bytes::value_type{});
    std::uint64_t done = 0;
    // A read may return less than asked: of 10 bytes, a first read of 6 leaves done at 6 and the
    // next asks for 4. An empty file skips the loop.
    while (done < size) {
        const ssize_t n = ::read(in.fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{"cannot read '" + file.string() + "': " + std::strerror(errno)};
        if (n == 0) return Error{"'" + file.string() + "' shrank while being read"};
        done += static_cast<std::uint64_t>(n);
    }
    return bytes;
}

template Result<std::string> ReadWholeFile(const std::filesystem::path&, std::uint64_t);
template Result<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path&,
                                                         std::uint64_t);
