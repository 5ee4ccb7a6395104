#pragma once

// The body of a pack download, written straight into the file the cache reserved for it (no
// second name, no rename over a file), hashed while it streams, with writeback started as it
// arrives. When the body is complete the file is synced on a thread of its own, so the network
// thread goes on with other transfers meanwhile; it is moved into the cache only once synced().
//
// Resuming: the file may hold the first bytes of the pack from an earlier attempt, asked for
// the rest with Range and If-Range. A 206 from exactly those bytes on appends to them (the hash
// then covers the whole file); a 200 (a server that ignores ranges, or one whose version
// changed) starts the file over; any other answer leaves the file as it was. Each 200 keeps its
// validator (a strong ETag, else Last-Modified) and the pack's size in the validator file, so a
// later attempt can go on from what this one wrote.
//
// The file is locked while open, so two downloads never write the same file.
//
// Threads: made on the main thread; Begin, Write and Finish run on the network thread;
// progress() may be read on the main thread at any time, the rest once the request is done.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"
#include "platform/http/BodySink.h"

class CacheDownload final : public BodySink {
public:
    struct Resume {
        std::uint64_t have = 0;  // bytes of an earlier attempt to keep; 0: the file starts empty
        std::filesystem::path validatorFile;  // where a 200's validator goes; empty: nowhere
        std::uint64_t expectedTotal = 0;      // the pack's size, as far as it is known
    };

    // Opens the reserved file for writing; it must exist already (it is never created here).
    static AssetResult<std::shared_ptr<CacheDownload>> Open(const std::filesystem::path& reserved);
    static AssetResult<std::shared_ptr<CacheDownload>> Open(const std::filesystem::path& reserved,
                                                            Resume resume);
    ~CacheDownload() override;

    std::string Begin(long status,
                      const std::vector<std::pair<std::string, std::string>>& headers) override;
    std::string Write(std::span<const std::uint8_t> bytes) override;
    std::string Finish() override;

    // Main thread, once the request is done and the file committed or left: lets go of the
    // file and its lock (so does the destructor).
    void Close();

    // The hash of the whole file, once Finish succeeded; none before or after a failure.
    std::optional<Hash128> hash() const { return hash_; }
    // After a successful Finish: whether the file has reached the disk (or failed to), and
    // then the error of that, "" when it is safely there.
    bool synced() const;
    std::string syncError();
    // Of the whole pack, the bytes already there included; 0 while its size is unknown.
    float progress() const;
    // The answer went on from the earlier attempt's bytes.
    bool resumed() const { return resumed_; }
    // The file holds bytes a later attempt can go on from (their validator is kept); may be
    // asked while the transfer still runs.
    bool worthKeeping() const;

private:
    CacheDownload(std::filesystem::path file, int fd, Resume resume);
    std::string Problem(const char* doing, int error) const;
    std::string StartOver(const std::vector<std::pair<std::string, std::string>>& headers);
    std::string GoOn(const std::vector<std::pair<std::string, std::string>>& headers);

    std::filesystem::path file_;
    int fd_ = -1;
    Resume resume_;
    struct XXH3_state_s* state_ = nullptr;   // the XXH3-128 stream
    std::atomic<std::uint64_t> written_{0};  // bytes in the file
    std::atomic<std::uint64_t> total_{0};
    std::uint64_t writebackFrom_ = 0;  // bytes before this have been handed to writeback
    bool discard_ = false;             // an answer whose body is not the pack
    bool resumed_ = false;
    std::atomic<bool> validatorKept_{false};  // read on the main thread while a request is dropped
    std::optional<Hash128> hash_;
    std::future<std::string> sync_;  // the file's fdatasync, started by Finish
    std::optional<std::string> syncError_;
};
