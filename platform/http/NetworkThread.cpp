/*
 * Runs transfers on one background thread around a curl multi handle. Other threads only leave
 * work or flags under the mutex and wake the poll; Run collects them, starts or ends transfers,
 * lets curl work, then sleeps again. Curl handles are added and removed on that thread alone,
 * which is why running_ needs no lock.
 */
#include "platform/http/NetworkThread.h"

#include <algorithm>

namespace detail {

namespace {

// Only a safety net: curl wakes the poll for its own timers, and we wake it for new work.
constexpr int kPollTimeoutMs = 1000;

}  // namespace

NetworkThread::NetworkThread() : multi_(curl_multi_init()) {
    // Started in the body, once every member, including those declared after multi_, is
    // initialised.
    thread_ = std::thread([this] { Run(); });
}

NetworkThread::~NetworkThread() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    // The multi handle may be freed only after the join, as Run uses it until it returns.
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void NetworkThread::Submit(std::shared_ptr<Transfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        submitted_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

void NetworkThread::Abort(Transfer& transfer) {
    // The transfer's own flag is set before abortsWaiting_, so a loop that sees the latter also
    // finds which transfer to end.
    transfer.abortRequested.store(true);
    {
        std::lock_guard lock(mutex_);
        abortsWaiting_ = true;
    }
    curl_multi_wakeup(multi_);
}

void NetworkThread::Run() {
    while (true) {
        std::vector<std::shared_ptr<Transfer>> incoming;
        bool aborts = false;
        bool quit = false;
        {
            std::lock_guard lock(mutex_);
            // Swapping keeps the lock short: transfers start and end without holding up Submit or
            // Abort.
            incoming.swap(submitted_);
            aborts = abortsWaiting_;
            abortsWaiting_ = false;
            quit = quit_;
        }
        for (const auto& transfer : incoming) {
            if (quit || transfer->abortRequested.load()) {
                // It never entered running_, so the transfer is ended directly; the member End
                // would not find it and would do nothing.
                transfer->End(CURLE_OK, true);
            } else {
                Start(transfer);
            }
        }
        if (aborts || quit) {
            // End erases from running_, so the loop walks a copy.
            const auto running = running_;
            for (const auto& transfer : running) {
                if (quit || transfer->abortRequested.load()) End(*transfer, CURLE_OK, true);
            }
        }
        if (quit) return;

        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Copied out first, because curl's message does not outlive the handle's removal in
            // End.
            const CURLcode result = message->data.result;
            if (transfer) End(*transfer, result, false);
        }
        // A wakeup sent while the loop was busy is remembered by curl and makes this poll return
        // at once, so new work is not left waiting for the timeout.
        curl_multi_poll(multi_, nullptr, 0, kPollTimeoutMs, nullptr);
    }
}

void NetworkThread::Start(const std::shared_ptr<Transfer>& transfer) {
    CURL* easy = transfer->Begin();
    if (!easy) return;  // already finished with its error
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        transfer->End(CURLE_FAILED_INIT, false);
        return;
    }
    running_.push_back(transfer);
}

void NetworkThread::End(Transfer& transfer, CURLcode result, bool aborted) {
    const auto found = std::find_if(running_.begin(), running_.end(), [&](const auto& running) {
        return running.get() == &transfer;
    });
    if (found == running_.end()) return;
    // Holds the transfer alive past the erase, which may drop the last other reference while the
    // code below still uses it.
    const std::shared_ptr<Transfer> keep = *found;
    running_.erase(found);
    // The handle must leave the multi before End() frees it.
    curl_multi_remove_handle(multi_, transfer.handle());
    transfer.End(result, aborted);
}

}  // namespace detail
