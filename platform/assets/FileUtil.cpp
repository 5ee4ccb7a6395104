#include "platform/assets/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace detail {

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

AssetResult<void> WriteFileAtomically(const std::filesystem::path& file,
                                      const std::vector<std::uint8_t>& bytes) {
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
            const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const std::string why = ErrnoText();
                std::error_code ignored;
                std::filesystem::remove(temp, ignored);
                return AssetError{"cannot write '" + file.string() + "': " + why};
            }
            done += static_cast<std::size_t>(n);
        }
    }
    std::error_code ec;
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

}  // namespace detail
