#pragma once

// The body of a pack download, written straight into the temporary file the cache reserved for
// it (no second name, no rename over a file), hashed while it streams, with writeback started
// as it arrives and the file synced before the request is done. So the frame that delivers the
// request can move a complete, checked and synced file into the cache at once.
//
// Threads: made on the main thread; Write and Finish run on the network thread; hash() is read
// on the main thread once the request is done.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/assets/AssetResult.h"
#include "platform/assets/Hash128.h"
#include "platform/http/BodySink.h"

class CacheDownload final : public BodySink {
public:
    // Opens the reserved file for writing; it must exist already (it is never created here).
    static AssetResult<std::shared_ptr<CacheDownload>> Open(const std::filesystem::path& reserved);
    ~CacheDownload() override;

    std::string Write(std::span<const std::uint8_t> bytes) override;
    std::string Finish() override;

    // The hash of the whole body, once Finish succeeded; none before or after a failure.
    std::optional<Hash128> hash() const { return hash_; }

private:
    CacheDownload(std::filesystem::path file, int fd);
    std::string Problem(const char* doing, int error) const;

    std::filesystem::path file_;
    int fd_ = -1;
    struct XXH3_state_s* state_ = nullptr;  // the XXH3-128 stream
    std::uint64_t written_ = 0;
    std::uint64_t writebackFrom_ = 0;  // bytes before this have been handed to writeback
    std::optional<Hash128> hash_;
};
