#pragma once

// Where a response body goes when neither memory nor a plain file will do: the sink sees each
// block as it arrives, so it can write, hash or flush while the body streams.
//
// Threads: Write and Finish run on the network thread. Whatever the sink keeps may be read on
// the main thread once the request is done (the transfer's `finished` hand-off orders it).

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class BodySink {
public:
    virtual ~BodySink() = default;
    // The answer whose body follows (the last hop of any redirects): its status and headers.
    // Called once, before the first Write, or before Finish when the body is empty; an error
    // text fails the request.
    virtual std::string Begin(long status,
                              const std::vector<std::pair<std::string, std::string>>& headers) {
        (void)status;
        (void)headers;
        return {};
    }
    // One block of the body; an error text fails the request and stops the transfer.
    virtual std::string Write(std::span<const std::uint8_t> bytes) = 0;
    // The whole body is in and the request succeeded so far; an error text fails it.
    virtual std::string Finish() = 0;
};
