#pragma once
// Replacing a small file so that a crash or a full disk at any moment leaves either the old or
// the new complete file: write a temporary file beside it, flush it to disk, rename it over.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Vexo::Storage {

// The system calls a durable write makes, one virtual each so tests can fail any single step.
class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);

    // The real calls.
    static FileSystemCalls& System();
};

// Replaces `path` with `bytes` through "<path>.tmp", created anew (anything already at that name
// is removed first, and a link there is never followed). Returns an error text, empty on success;
// on failure the old file is untouched and the temporary file removed.
std::string WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                             FileSystemCalls& calls = FileSystemCalls::System());

// Renames a damaged file to "<path>.corrupt-<UTC time>" (never over an existing file).
// Returns the new path, or empty with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error,
                                FileSystemCalls& calls = FileSystemCalls::System());

}  // namespace Vexo::Storage
