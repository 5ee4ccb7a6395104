/*
 * Keeps every sent request in a main-thread list and moves its results from the network thread to
 * the request's callbacks. Send queues a state and starts its transfer, Pump refreshes each queued
 * state and delivers progress or completion, then drops what is delivered or ownerless. Nothing
 * reaches a request between two Pump calls, so callbacks run inside Pump and not on the network
 * thread.
 */
#include "platform/http/RequestRegistry.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/http/RequestCheck.h"

namespace detail {

// Process-wide, not per engine: the network thread's answers land here whatever engine runs.
RequestRegistry& RequestRegistry::Instance() {
    static RequestRegistry registry;
    return registry;
}

RequestRegistry::RequestRegistry() {
    // Done before Network() creates its thread, so curl's global setup doesn't run beside a
    // transfer.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

RequestRegistry::~RequestRegistry() {
    network_.reset();
}

// Created on first use, and again if a request is sent after Shutdown.
NetworkThread& RequestRegistry::Network() {
    if (!network_) network_ = std::make_unique<NetworkThread>();
    return *network_;
}

void RequestRegistry::Send(const std::shared_ptr<RequestState>& state) {
    state->sent = true;
    active_.push_back(state);
    // A rejected request gets no transfer but stays in active_, so its completion callback comes
    // from a later Pump and not from inside Send.
    if (std::string problem = ProblemBeforeSending(state->options); !problem.empty()) {
        state->error = std::move(problem);
        state->isDone = true;
        return;
    }
    state->transfer = std::make_shared<Transfer>(state->options);
    Network().Submit(state->transfer);
}

void RequestRegistry::Abort(RequestState& state) {
    if (!state.transfer || state.isDone || !network_) return;
    network_->Abort(*state.transfer);
}

void RequestRegistry::Refresh(RequestState& state) {
    Transfer& transfer = *state.transfer;
    // Loaded before the other values: once it reads true, the acquire makes the loads below see
    // the final numbers and lets the plain result fields be moved out.
    const bool finished = transfer.finished.load(std::memory_order_acquire);
    const std::uint64_t received = transfer.received.load(std::memory_order_relaxed);
    const std::int64_t length = transfer.contentLength.load(std::memory_order_relaxed);
    state.downloaded = received;
    state.responseCode = transfer.responseCode.load(std::memory_order_relaxed);
    if (length > 0) {
        // 512 of 2048 bytes gives 0.25; without a known length progress stays put until success
        // sets it to 1.
        state.progress = static_cast<float>(
            std::min(1.0, static_cast<double>(received) / static_cast<double>(length)));
    }
    if (!finished) return;
    state.isDone = true;
    state.error = std::move(transfer.error);
    state.responseCode = transfer.finalCode;
    state.body = std::move(transfer.body);
    state.responseHeaders = std::move(transfer.responseHeaders);
    if (state.error.empty()) state.progress = 1.0f;
}

void RequestRegistry::Pump() {
    // Callbacks may send, abort or destroy requests: walk a copy and check the owner each time.
    const auto snapshot = active_;
    for (const auto& state : snapshot) {
        if (!state->owner) continue;
        if (!state->isDone) {
            const float before = state->progress;
            Refresh(*state);
            if (!state->isDone) {
                if (state->progress != before && state->onProgress) {
                    // Called through a copy, as the callback may destroy its request, which clears
                    // the stored function while it runs.
                    const auto onProgress = state->onProgress;
                    onProgress(state->progress);
                }
                continue;
            }
        }
        if (state->delivered) continue;
        // Set before the callback runs, so a nested Pump can't deliver the same completion twice.
        state->delivered = true;
        const auto onCompleted = std::move(state->onCompleted);
        state->onCompleted = nullptr;
        if (onCompleted && state->owner) onCompleted(*state->owner);
    }
    std::erase_if(active_, [](const auto& state) { return state->delivered || !state->owner; });
}

void RequestRegistry::Shutdown() {
    network_.reset();
}

}  // namespace detail
