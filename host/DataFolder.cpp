/*
 * Checks the data folder and the files read at start-up, reporting each problem as text instead of
 * throwing it. PrepareDataDir comes first, since CheckOsState looks for its record inside that
 * folder. CheckOsState reads through ReadLocalFile, then parses the text and moves a bad record
 * aside; its message is a notice, not a reason to stop.
 */
#include "host/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/engine/Json.h"
#include "platform/os/CameraPermission.h"

namespace fs = std::filesystem;

std::string PrepareDataDir(const std::string& dir, Vexo::Storage::FileSystemCalls& calls) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the data folder " + dir + ": " + ec.message();
    const fs::path probe = fs::path(dir) / ".write-test";
    // One file-system block: a disk with no room left refuses it at the write or the flush.
    const std::string block(4096, 'k');
    const std::string error = Vexo::Storage::WriteFileDurably(probe, block, calls);
    // Removed before the error is looked at, so a failed write leaves no partial probe behind. The
    // result of the removal itself is ignored.
    fs::remove(probe, ec);
    if (!error.empty()) return "cannot write into the data folder " + dir + " (" + error + ")";
    return {};
}

std::string ReadLocalFile(const std::string& path, size_t maxBytes, std::string& text) {
    text.clear();
    // O_NONBLOCK lets the open of a FIFO return at once, so the type check below can refuse it.
    // O_NOFOLLOW makes a link as the last path component fail with ELOOP.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? "it is a symbolic link"
                              : std::string("it cannot be opened: ") + std::strerror(errno);
    struct stat st {};
    std::string error;
    // Examines the open descriptor, not the path, so the file checked is the very one read below.
    if (::fstat(fd, &st) != 0)
        error = std::string("it cannot be examined: ") + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        error = "it is a folder";
    else if (!S_ISREG(st.st_mode))
        error = "it is not a regular file";
    else if (static_cast<uint64_t>(st.st_size) > maxBytes)
        error = "it is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
    while (error.empty()) {
        char buffer[8192];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = std::string("reading it failed: ") + std::strerror(errno);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // The size seen by fstat can be outdated, so the limit is checked again after each chunk.
        // With a limit of 65536, a file of exactly 65536 bytes passes and one more byte ends the
        // loop.
        if (text.size() > maxBytes)
            error = "it grew past the limit of " + std::to_string(maxBytes) + " bytes while read";
    }
    ::close(fd);
    if (!error.empty()) text.clear();
    return error;
}

std::string CheckOsState(const std::string& dir) {
    const fs::path file = fs::path(dir) / "os-state.json";
    struct stat st {};
    // lstat sees the link itself, so a dangling link counts as present and goes on to be moved
    // aside.
    if (::lstat(file.c_str(), &st) != 0) return {};  // a fresh phone
    // Far more than the record ever holds.
    constexpr size_t kMaxBytes = 64 << 10;
    std::string text;
    std::string why = ReadLocalFile(file.string(), kMaxBytes, text);
    if (why.empty()) {
        std::string error;
        const Json doc = ParseJson(text, error);
        // The order matters: the key is looked up only in an object, and get runs only on a
        // string. {"camera": 3} parses but stops at is_string, giving "it holds no camera
        // permission".
        const bool known = error.empty() && doc.is_object() && doc.contains("camera") &&
                           doc["camera"].is_string() &&
                           ParsePermissionStatus(doc["camera"].get<std::string>());
        if (known) return {};
        why = error.empty() ? "it holds no camera permission" : "it is not JSON (" + error + ")";
    }
    std::string error;
    const fs::path aside = Vexo::Storage::MoveAside(file, error);
    if (aside.empty())
        return file.string() + " cannot be read (" + why + ") nor moved aside (" + error +
               "); the camera permission is taken as not asked";
    return file.string() + " cannot be read (" + why + "); moved aside to " + aside.string() +
           ", the camera permission starts as not asked";
}
