#pragma once

// What the main thread knows about one request. Touched on the main thread only; Pump() copies
// into it what the network thread published in the request's Transfer.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/http/Transfer.h"
#include "platform/http/WebRequest.h"

namespace detail {

struct RequestState {
    TransferOptions options;
    WebRequest* owner = nullptr;  // null once the handle is gone: no callbacks any more
    WebRequest::CompletedCallback onCompleted;
    WebRequest::ProgressCallback onProgress;
    std::shared_ptr<Transfer> transfer;

    bool sent = false;
    bool isDone = false;
    bool delivered = false;  // the completion callback has had its turn
    std::string error;
    long responseCode = 0;
    float progress = 0.0f;
    std::uint64_t downloaded = 0;
    std::string body;
    HeaderList responseHeaders;
};

}  // namespace detail
