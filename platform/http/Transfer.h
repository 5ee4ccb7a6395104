#pragma once

// One request on its way through the network thread.
//
// Threads: the network thread owns the curl handle, the file and every plain field until it
// sets `finished` (release); after that the main thread may read the results (acquire). The
// atomics may be read by the main thread at any time.

#include <curl/curl.h>

#include "platform/http/BodySink.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace detail {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct TransferOptions {
    std::string url;
    HeaderList headers;
    int timeoutSeconds = 0;              // 0: no limit
    int stallSeconds = 30;               // nothing received for this long fails it; 0: never
    std::uint64_t maxBodySize = 0;       // 0: no limit
    std::filesystem::path downloadFile;  // empty: the body is kept in memory
    std::shared_ptr<BodySink> sink;      // set: the body goes here, not to memory or a file
};

class Transfer {
public:
    explicit Transfer(TransferOptions options);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Network thread. A null handle means the transfer has already finished with an error.
    CURL* Begin();
    // Network thread: releases curl and the file, fills the results and sets `finished`.
    void End(CURLcode result, bool aborted);
    CURL* handle() const { return easy_.get(); }

    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> contentLength{-1};  // of the answer being received; -1 unknown
    std::atomic<long> responseCode{0};
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> finished{false};

    // Results, readable once `finished` is set.
    std::string body;
    std::string error;
    HeaderList responseHeaders;
    long finalCode = 0;

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    std::size_t TakeBody(const char* data, std::size_t size);
    void TakeHeaderLine(std::string_view line);
    std::string ErrorText(CURLcode result, bool aborted) const;
    // Moves the finished download into place; false with `error` set when it cannot.
    bool CloseFile(bool keep);
    void Finish();

    struct EasyCleanup {
        void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
    };
    struct SlistFree {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    TransferOptions options_;
    // Declared before the handle that points at it, so it is freed after the handle.
    std::unique_ptr<curl_slist, SlistFree> requestHeaders_;
    std::unique_ptr<CURL, EasyCleanup> easy_;
    std::unique_ptr<std::FILE, FileClose> file_;
    std::filesystem::path partFile_;
    std::string statusLine_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    bool bodyTooLarge_ = false;
    bool outOfMemory_ = false;
    int writeErrno_ = 0;
    std::string sinkError_;
    bool sinkBegun_ = false;
    // Tells the sink which answer its body belongs to, once; false with sinkError_ set.
    bool BeginSink();
};

}  // namespace detail
