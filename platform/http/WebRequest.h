#pragma once

// An HTTP GET request, sent in the background and followed from the main thread.
//
//   WebRequest request = WebRequest::Get(url);
//   request.SetRequestHeader("User-Agent", agent);
//   request.SetTimeout(10);
//   request.Send();
//   ... each frame: WebRequestSystem::Pump(); then read isDone(), downloadProgress() ...
//
// Threads: use a request on the main thread only. Its state changes, and its callbacks run,
// only inside WebRequestSystem::Pump(), with one exception: a request that cannot be sent at
// all (malformed address, unsupported scheme, invalid header) is done as soon as Send()
// returns, and its completion callback runs in the next Pump().
//
// Outcome: error() is empty on success. A transport failure, a time-out, an abort, a body over
// the size limit and an HTTP status of 400 or more (error "HTTP/1.1 404 Not Found") are errors.
// Redirects are followed up to 5 hops; only http and https are used, https verified against the
// system's certificates.
//
// Destroying a request that is still running aborts it; its callbacks never run afterwards.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class BodySink;
namespace detail {
struct RequestState;
}

class WebRequest {
public:
    using CompletedCallback = std::function<void(const WebRequest&)>;
    using ProgressCallback = std::function<void(float progress)>;

    // An empty request; Send() does nothing.
    WebRequest();
    static WebRequest Get(std::string url);

    ~WebRequest();
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings; ignored once the request is sent.
    // Replaces an earlier value of the same header (names compare case-insensitively).
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::string GetRequestHeader(std::string_view name) const;
    // Whole seconds for the entire request; 0 means no limit.
    void SetTimeout(int seconds);
    int timeout() const;
    // Whole seconds without a byte received (connecting, waiting for the answer or within the
    // body) after which the request fails; 30 unless set; 0 means it may stall forever. Within a
    // body the rate is averaged over a few seconds, so a stall there is noticed up to ~5 s later.
    void SetStallTimeout(int seconds);
    int stallTimeout() const;
    // A larger body fails the request; 0 means no limit.
    void SetMaxBodySize(std::uint64_t bytes);
    // Streams the body to this file instead of memory. The file is replaced only by a complete,
    // successful download; on failure an existing file is left as it was.
    void SetDownloadFile(std::filesystem::path path);
    // Hands the body to this sink on the network thread instead of memory or a file; the sink
    // is finished (on that thread) before the request is done. Takes the place of a download file.
    void SetBodySink(std::shared_ptr<BodySink> sink);
    // Runs once, inside Pump(), when the request is done (also when it failed or was aborted).
    void SetCompletedCallback(CompletedCallback callback);
    // Runs inside Pump() whenever downloadProgress() changed while the request is running.
    void SetProgressCallback(ProgressCallback callback);

    void Send();
    // Ends a running request; it is done with the error "Request aborted" at a later Pump().
    void Abort();

    bool isSent() const;
    bool isDone() const;
    const std::string& url() const;
    const std::string& error() const;
    // The last HTTP status received; 0 before any answer.
    long responseCode() const;
    // 0..1 from the answer's Content-Length; 0 while the length is unknown; 1 once succeeded.
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const;
    // The body kept in memory (empty when it went to a file).
    const std::string& text() const;
    // Moves the body out (text() is empty afterwards), for a caller that keeps it.
    std::string TakeText();
    std::span<const std::uint8_t> data() const;
    // Of the final answer; case-insensitive; empty when absent.
    std::string GetResponseHeader(std::string_view name) const;

private:
    void Release();

    std::shared_ptr<detail::RequestState> state_;
};
