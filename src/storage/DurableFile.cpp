#include "src/storage/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace Vexo::Storage {

int FileSystemCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileSystemCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileSystemCalls::Sync(int fd) {
    return ::fsync(fd);
}
int FileSystemCalls::Close(int fd) {
    return ::close(fd);
}
int FileSystemCalls::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}

FileSystemCalls& FileSystemCalls::System() {
    static FileSystemCalls calls;
    return calls;
}

namespace {

std::string Failure(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Makes the rename itself survive a power cut. The new data is already in place when this
// runs, so a folder that cannot be synced is not a failed save.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

std::string WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                             FileSystemCalls& calls) {
    std::filesystem::path temp = path;
    temp += ".tmp";

    // Made afresh and never through a link, so whatever sits at the temporary name (a leftover
    // of a crash, or a link planted to make the save write elsewhere) is removed, not written.
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = calls.Open(temp.c_str(), kCreate, 0644);
    if (fd < 0 && errno == EEXIST) {
        if (::unlink(temp.c_str()) != 0) return Failure("cannot remove the old", temp, errno);
        fd = calls.Open(temp.c_str(), kCreate, 0644);
    }
    if (fd < 0) return Failure("cannot create", temp, errno);

    auto abandon = [&](const std::string& what, int error) {
        calls.Close(fd);
        ::unlink(temp.c_str());
        return Failure(what, temp, error);
    };

    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = calls.Write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon("cannot write", n < 0 ? errno : EIO);
        written += static_cast<size_t>(n);
    }
    if (calls.Sync(fd) != 0) return abandon("cannot flush", errno);
    if (calls.Close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failure("cannot close", temp, error);
    }
    if (calls.Rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return "cannot replace " + path.string() + " with " + temp.string() + ": " +
               std::strerror(error);
    }
    // No folder sync here: a power cut before the rename reaches the disk leaves the old
    // complete file, which is all a save promises, and saves happen on every change.
    return {};
}

std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error,
                                FileSystemCalls& calls) {
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::is_symlink(target, ec);
         ++n)
        target = base + "-" + std::to_string(n);
    if (calls.Rename(path.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + path.string() + " to " + target.string() + ": " +
                std::strerror(errno);
        return {};
    }
    SyncFolder(path.parent_path());
    return target;
}

}  // namespace Vexo::Storage
