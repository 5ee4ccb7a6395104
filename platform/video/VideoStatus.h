#pragma once

#include <string>
#include <utility>

// Outcome of a video operation: ok, or a readable error text (never empty on failure).
struct VideoStatus {
    std::string error;

    static VideoStatus Ok() { return {}; }
    static VideoStatus Fail(std::string message) {
        if (message.empty()) message = "unknown video error";
        return VideoStatus{std::move(message)};
    }

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};
