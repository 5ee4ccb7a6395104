/*
 * Replaces asset files in one step and keeps a short text record of a file's identity for later
 * comparison. StampOf asks the kernel for the device, inode, size and both times, WriteStamp puts
 * them down as five decimal numbers on one line, and ReadStamp gives them back only if that line
 * is complete. Failures come back as an error text, an empty optional or false.
 */
#include "platform/assets/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace detail {

namespace {

// Reads errno as it stands, so call it before anything else that may set errno again.
std::string ErrnoText() {
    return std::strerror(errno);
}

// Closes the descriptor at the end of its scope. A copy would close the same number twice, so keep
// it a local that is built in place.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

AssetResult<void> WriteFileAtomically(const std::filesystem::path& file,
                                      const std::vector<std::uint8_t>& bytes) {
    // With the process id this gives each call its own temporary name, also between threads:
    // process 812 writes "a.pack.tmp-812-0", then "a.pack.tmp-812-1".
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    {
        Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (out.fd < 0) {
            return AssetError{"cannot create '" + temp.string() + "': " + ErrnoText()};
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            // A write may take fewer bytes than asked: if 4 of 10 are taken, the next round asks
            // for 6 from offset 4.
            const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Kept before the removal, which may change errno.
                const std::string why = ErrnoText();
                std::error_code ignored;
                std::filesystem::remove(temp, ignored);
                return AssetError{"cannot write '" + file.string() + "': " + why};
            }
            done += static_cast<std::size_t>(n);
        }
    }
    std::error_code ec;
    // Both names are in one folder, so the rename replaces the old file in a single step. Nothing
    // is flushed here; that is left to SyncPath.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return AssetError{"cannot move '" + temp.string() + "' into place: " + ec.message()};
    }
    return {};
}

bool SyncPath(const std::filesystem::path& path) {
    Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    return fd.fd >= 0 && ::fsync(fd.fd) == 0;
}

namespace {

std::optional<FileStamp> FromStat(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

std::optional<FileStamp> StampOf(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return FromStat(st);
}

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
    struct stat st {};
    // lstat looks at a symbolic link itself, which FromStat then turns down as not a regular file.
    if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
    return FromStat(st);
}

bool WriteStamp(const std::filesystem::path& file, const FileStamp& stamp) {
    const std::string text = std::to_string(stamp.device) + " " + std::to_string(stamp.inode) +
                             " " + std::to_string(stamp.size) + " " +
                             std::to_string(stamp.modifiedNs) + " " +
                             std::to_string(stamp.changedNs) + "\n";
    // Written in place: a torn stamp does not parse, and then the bytes are simply checked.
    Fd out{::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    return out.fd >= 0 &&
           ::write(out.fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<FileStamp> ReadStamp(const std::filesystem::path& file) {
    // Five numbers of at most 20 characters, four spaces and the newline make 105 bytes, well
    // within 256.
    auto bytes = ReadWholeFile(file, 256);
    if (!bytes) return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    FileStamp stamp;
    unsigned long long device = 0, inode = 0, size = 0;
    long long modified = 0, changed = 0;
    char end = 0;
    // The sixth conversion must take the newline. "1 2 3 4 5" without it converts only five, so a
    // line cut inside its last number is refused instead of read as a smaller one.
    if (std::sscanf(text.c_str(), "%llu %llu %llu %lld %lld%c", &device, &inode, &size, &modified,
                    &changed, &end) != 6 ||
        end != '\n')
        return std::nullopt;
    stamp.device = device;
    stamp.inode = inode;
    stamp.size = size;
    stamp.modifiedNs = modified;
    stamp.changedNs = changed;
    return stamp;
}

}  // namespace detail
