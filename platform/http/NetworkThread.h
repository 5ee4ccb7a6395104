#pragma once

// The one thread that runs every transfer on a curl multi handle. It sleeps in
// curl_multi_poll and is woken when a transfer is submitted or aborted, so transfers run at
// curl's own pace whatever the frame rate.

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/http/Transfer.h"

namespace detail {

class NetworkThread {
public:
    NetworkThread();
    // Ends every transfer still running as aborted, then joins the thread.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Any thread.
    void Submit(std::shared_ptr<Transfer> transfer);
    void Abort(Transfer& transfer);

private:
    void Run();
    void Start(const std::shared_ptr<Transfer>& transfer);
    void End(Transfer& transfer, CURLcode result, bool aborted);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;  // guards the three below
    std::vector<std::shared_ptr<Transfer>> submitted_;
    bool abortsWaiting_ = false;
    bool quit_ = false;
    std::vector<std::shared_ptr<Transfer>> running_;  // network thread only
    std::thread thread_;
};

}  // namespace detail
