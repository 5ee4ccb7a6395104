/*
 * Gives the main thread a movable handle to one GET request whose data lives in a shared
 * RequestState. Options are written into that state until Send passes it to the registry; after
 * that the option setters do nothing. Pump copies results into the state, so the getters read
 * plain values and change only between pumps. The state points back at its handle, and that
 * pointer must follow each move and be cleared on release, since it decides whether callbacks
 * still run. A handle without a state ignores setters and returns empty or zero values.
 */
#include "platform/http/WebRequest.h"

#include "platform/engine/Engine.h"
#include "platform/http/WebRequestSystem.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/http/RequestRegistry.h"
#include "platform/http/RequestState.h"

namespace {

// Getters that return a reference need a string that outlives the call when there is no state.
const std::string kEmpty;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

WebRequest::WebRequest() = default;

WebRequest WebRequest::Get(std::string url) {
    WebRequest request;
    request.state_ = std::make_shared<detail::RequestState>();
    request.state_->options.url = std::move(url);
    request.state_->owner = &request;
    return request;
}

WebRequest::~WebRequest() {
    Release();
}

// Callbacks receive the owner by reference, so it must name the handle's new address; the
// moved-from handle is left without a state.
WebRequest::WebRequest(WebRequest&& other) noexcept : state_(std::move(other.state_)) {
    if (state_) state_->owner = this;
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        Release();
        state_ = std::move(other.state_);
        if (state_) state_->owner = this;
    }
    return *this;
}

// The registry may still hold the state after this, so clearing the owner is what makes Pump skip
// and drop it. Abort comes first, while state_ is still there to pass on.
void WebRequest::Release() {
    if (!state_) return;
    Abort();
    state_->owner = nullptr;
    state_->onCompleted = nullptr;
    state_->onProgress = nullptr;
    state_.reset();
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (!state_ || state_->sent) return;
    auto& headers = state_->options.headers;
    const auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& header) {
        return EqualsIgnoreCase(header.first, name);
    });
    // Names match without regard to case: setting "Accept" and then "accept" leaves one entry,
    // with the first spelling and the second value.
    if (found != headers.end()) {
        found->second = std::string(value);
    } else {
        headers.emplace_back(std::string(name), std::string(value));
    }
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
    if (!state_) return {};
    for (const auto& [key, value] : state_->options.headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return {};
}

void WebRequest::SetTimeout(int seconds) {
    // A negative value becomes 0, which means no limit.
    if (state_ && !state_->sent) state_->options.timeoutSeconds = std::max(seconds, 0);
}

int WebRequest::timeout() const {
    return state_ ? state_->options.timeoutSeconds : 0;
}

void WebRequest::SetStallTimeout(int seconds) {
    if (state_ && !state_->sent) state_->options.stallSeconds = std::max(seconds, 0);
}

int WebRequest::stallTimeout() const {
    return state_ ? state_->options.stallSeconds : 0;
}

void WebRequest::SetMaxBodySize(std::uint64_t bytes) {
    if (state_ && !state_->sent) state_->options.maxBodySize = bytes;
}

void WebRequest::SetDownloadFile(std::filesystem::path path) {
    if (state_ && !state_->sent) state_->options.downloadFile = std::move(path);
}

void WebRequest::SetBodySink(std::shared_ptr<BodySink> sink) {
    if (state_ && !state_->sent) state_->options.sink = std::move(sink);
}

void WebRequest::SetCompletedCallback(CompletedCallback callback) {
    // Allowed after Send as well, but a callback set once completion has been delivered won't run.
    if (state_) state_->onCompleted = std::move(callback);
}

void WebRequest::SetProgressCallback(ProgressCallback callback) {
    if (state_) state_->onProgress = std::move(callback);
}

void WebRequest::Send() {
    // A request goes out once; a second Send does nothing, even after the first has finished.
    if (!state_ || state_->sent) return;
    // Inside a running world the frame loop delivers progress and completion.
    if (Engine* engine = Engine::CurrentOrNull()) EnsurePump<&WebRequestSystem::Pump>(*engine);
    detail::RequestRegistry::Instance().Send(state_);
}

// Only asks the network thread to stop. isDone stays false until a later Pump sees the transfer
// end, and the completion callback still runs then if the handle exists.
void WebRequest::Abort() {
    if (state_ && state_->sent && !state_->isDone) {
        detail::RequestRegistry::Instance().Abort(*state_);
    }
}

bool WebRequest::isSent() const {
    return state_ && state_->sent;
}

bool WebRequest::isDone() const {
    return state_ && state_->isDone;
}

const std::string& WebRequest::url() const {
    return state_ ? state_->options.url : kEmpty;
}

const std::string& WebRequest::error() const {
    return state_ ? state_->error : kEmpty;
}

long WebRequest::responseCode() const {
    return state_ ? state_->responseCode : 0;
}

float WebRequest::downloadProgress() const {
    return state_ ? state_->progress : 0.0f;
}

std::uint64_t WebRequest::downloadedBytes() const {
    return state_ ? state_->downloaded : 0;
}

const std::string& WebRequest::text() const {
    return state_ ? state_->body : kEmpty;
}

// Moves the body out without copying it, so text() and data() are empty afterwards.
std::string WebRequest::TakeText() {
    return state_ ? std::exchange(state_->body, std::string()) : std::string();
}

// The span points into the stored body, so it is invalid after TakeText or once the handle is
// destroyed.
std::span<const std::uint8_t> WebRequest::data() const {
    const std::string& body = text();
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    if (!state_) return {};
    // Returns the first match, so later headers of the same name can't be read this way.
    for (const auto& [key, value] : state_->responseHeaders) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return {};
}
