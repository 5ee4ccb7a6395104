#include "platform/assets/WebRequestAssetBundle.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleRequest.h"
#include "platform/assets/CacheDownload.h"
#include "platform/assets/Caching.h"
#include "platform/assets/PackArchive.h"
#include "platform/engine/Engine.h"
#include "platform/http/WebRequest.h"

namespace detail {

struct PackRequestState : std::enable_shared_from_this<PackRequestState> {
    std::string url;
    CachedPack pack;      // name, version and, once known to be stored, the stored file
    bool looked = false;  // the cache was asked already (the request came with its answer)
    WebRequest web;
    WebRequestAssetBundle* owner = nullptr;  // null once the handle is gone: no callback
    WebRequestAssetBundle::CompletedCallback onCompleted;

    bool sent = false;
    bool done = false;
    bool delivered = false;
    bool local = false;  // answered without the network: from the cache, or refused at once
    bool fromCache = false;
    bool abortRequested = false;
    int sentFrame = -1;
    std::string error;
    long responseCode = 0;
    std::uint64_t downloaded = 0;
    PendingStore store;                       // the download on its way into the cache
    std::shared_ptr<CacheDownload> download;  // writes, hashes and syncs the store's file
    bool restarted = false;
    bool syncing = false;  // complete, and committed once on the disk
    std::vector<std::pair<std::string, std::string>> headers;  // as set, for a restart
    int timeoutSeconds = 0;
    // Waits here until assetBundle() moves it into the bundle.
    std::optional<PackArchive> archive;
    std::shared_ptr<AssetBundle> bundle;
};

}  // namespace detail

namespace {

using detail::PackRequestState;

// Gives the accessors that return a reference something lasting to refer to when the handle has no
// state.
const std::string kEmpty;

int CurrentFrame() {
    return Engine::CurrentOrNull() ? Time::frameCount() : -1;
}

void Finish(PackRequestState& s) {
    s.done = true;
    if (s.delivered) return;
    s.delivered = true;
    if (s.owner && s.onCompleted) {
        // Moved to a local first: a callback that releases its handle clears s.onCompleted, which
        // would otherwise destroy the function while it runs.
        const auto callback = std::move(s.onCompleted);
        s.onCompleted = nullptr;
        callback(*s.owner);
    }
}

void OpenStored(PackRequestState& s) {
    auto archive = Caching::OpenStored(s.pack);
    if (archive) {
        s.archive.emplace(std::move(archive).value());
    } else {
        s.error = archive.error();
        s.pack = CachedPack{s.pack.bundleName, s.pack.hash, {}, std::nullopt};  // removed
    }
}

// The download is complete, hashed and synced (CacheDownload): it goes into the cache and is
// opened in the frame that delivers it.
void CommitDownload(PackRequestState& s) {
    AssetResult<Hash128> written = AssetError{"the download was not hashed"};
    const std::string syncError = s.download ? s.download->syncError() : std::string();
    if (!syncError.empty()) {
        written = AssetError{syncError};
    } else if (const auto hash = s.download ? s.download->hash() : std::nullopt) {
        written = *hash;
    }
    if (auto stored = std::move(s.store).Commit(written)) {
        s.pack = std::move(stored).value();
        OpenStored(s);
    } else {
        s.error = stored.error();
    }
}

// A failed attempt keeps a partial file that a later one can go on from; anything else goes.
void DropOrKeep(PackRequestState& s) {
    if (!s.store) return;
    const bool keep = s.store.resumable() && s.download && s.download->worthKeeping();
    if (s.download) s.download->Close();
    if (!keep) std::move(s.store).Drop();
    s.store = PendingStore();
}

void SendWeb(PackRequestState& s);
void WaitForSync(const std::shared_ptr<PackRequestState>& state);

void LetGoOfFile(PackRequestState& s) {
    s.store = PendingStore();
    // The transfer keeps the sink a while longer; the file is let go of now.
    if (s.download) s.download->Close();
    s.download.reset();
}

void OnWebDone(PackRequestState& s, const WebRequest& web) {
    // Refused when sent: the outcome is known already, only the callback was left.
    if (s.done) {
        Finish(s);
        return;
    }
    s.responseCode = web.responseCode();
    s.downloaded = web.downloadedBytes();
    if (!web.error().empty() && s.responseCode == 416 && s.store.resumable() && !s.restarted) {
        // The bytes kept are no beginning of what the server has now: once more from zero.
        s.restarted = true;
        s.download->Close();
        s.download.reset();
        if (auto download = CacheDownload::Open(s.store.file(), {0, s.store.validatorFile(), 0})) {
            s.download = *download;
            // `web` is this very request: after this it is the new one, whose own callback
            // comes back here.
            s.web = WebRequest::Get(s.url);
            SendWeb(s);
            return;
        }
    }
    if (!web.error().empty()) {
        s.error = web.error();
        DropOrKeep(s);
    } else if (s.store) {
        if (s.download && !s.download->synced()) {
            // Delivered from the frame loop once the file is on the disk.
            WaitForSync(s.shared_from_this());
            return;
        }
        CommitDownload(s);
    } else {
        // The body becomes the pack's own bytes: no second copy of it.
        auto archive = PackArchive::FromText(s.pack.bundleName, s.web.TakeText());
        if (archive) {
            s.archive.emplace(std::move(archive).value());
        } else {
            s.error = archive.error();
        }
    }
    LetGoOfFile(s);
    Finish(s);
}

std::vector<std::shared_ptr<PackRequestState>>& Syncing() {
    static std::vector<std::shared_ptr<PackRequestState>> syncing;
    return syncing;
}

void CommitSynced() {
    auto& syncing = Syncing();
    for (const auto& s : std::vector(syncing)) {
        if (!s->download || !s->download->synced()) continue;
        CommitDownload(*s);
        LetGoOfFile(*s);
        Finish(*s);
    }
    std::erase_if(syncing, [](const auto& s) { return !s->download; });
}

void WaitForSync(const std::shared_ptr<PackRequestState>& state) {
    static const char key = 0;
    detail::AddAssetPumpStep(&key, &CommitSynced);
    detail::EnsureAssetLoadPump();
    state->syncing = true;
    Syncing().push_back(state);
}

std::vector<std::shared_ptr<PackRequestState>>& LocalAnswers() {
    static std::vector<std::shared_ptr<PackRequestState>> answers;
    return answers;
}

void AnswerLocally() {
    auto& answers = LocalAnswers();
    const int frame = CurrentFrame();
    for (const auto& s : std::vector(answers)) {
        if (s->delivered || !s->owner) continue;
        if (s->done) {
            Finish(*s);
            continue;
        }
        // Never in the frame of sending, as a network answer could not be either.
        if (s->sentFrame >= 0 && frame <= s->sentFrame) continue;
        if (s->abortRequested) {
            s->error = "Request aborted";
        } else if (s->fromCache) {
            OpenStored(*s);
        }
        Finish(*s);
    }
    std::erase_if(answers, [](const auto& s) { return s->delivered || !s->owner; });
}

void QueueLocalAnswer(const std::shared_ptr<PackRequestState>& state) {
    state->local = true;
    state->sentFrame = CurrentFrame();
    // Being static, it gives the pump step the same key address on every call.
    static const char key = 0;
    detail::AddAssetPumpStep(&key, &AnswerLocally);
    detail::EnsureAssetLoadPump();
    LocalAnswers().push_back(state);
}

}  // namespace

WebRequestAssetBundle::WebRequestAssetBundle() = default;

WebRequestAssetBundle WebRequestAssetBundle::GetAssetBundle(std::string url) {
    return GetAssetBundle(std::move(url), Hash128());
}

WebRequestAssetBundle WebRequestAssetBundle::GetAssetBundle(std::string url, Hash128 version) {
    CachedPack pack{Caching::BundleNameFromUrl(url), version, {}, std::nullopt};
    WebRequestAssetBundle request = GetAssetBundle(std::move(url), std::move(pack));
    request.state_->looked = false;
    return request;
}

WebRequestAssetBundle WebRequestAssetBundle::GetAssetBundle(std::string url, CachedPack found) {
    WebRequestAssetBundle request;
    request.state_ = std::make_shared<PackRequestState>();
    request.state_->pack = std::move(found);
    request.state_->looked = true;
    request.state_->web = WebRequest::Get(url);
    request.state_->url = std::move(url);
    request.state_->owner = &request;
    return request;
}

WebRequestAssetBundle::~WebRequestAssetBundle() {
    Release();
}

// Only the back pointer changes, so a request under way carries on. The handle moved from has no
// state left, and its methods then do nothing or return empty values.
WebRequestAssetBundle::WebRequestAssetBundle(WebRequestAssetBundle&& other) noexcept
    : state_(std::move(other.state_)) {
    if (state_) state_->owner = this;
}

WebRequestAssetBundle& WebRequestAssetBundle::operator=(WebRequestAssetBundle&& other) noexcept {
    if (this != &other) {
        // A request this handle still had is given up, without its callback, before the new one is
        // taken.
        Release();
        state_ = std::move(other.state_);
        if (state_) state_->owner = this;
    }
    return *this;
}

void WebRequestAssetBundle::Release() {
    if (!state_) return;
    state_->owner = nullptr;
    state_->onCompleted = nullptr;
    // The transfer may still write into the file while it stops: an unlinked file takes that.
    // A partial file that can be continued is kept for the next attempt, which sees what it
    // holds by then (or, when complete and on its way to the disk, it is still committed).
    PackRequestState& s = *state_;
    if (!s.done && s.store && !s.syncing &&
        (!s.store.resumable() || !(s.download && s.download->worthKeeping()))) {
        std::move(s.store).Drop();
    }
    state_->web = WebRequest();
    state_.reset();
}

void WebRequestAssetBundle::SetRequestHeader(std::string_view name, std::string_view value) {
    if (!state_ || state_->sent) return;
    state_->web.SetRequestHeader(name, value);
    auto& headers = state_->headers;
    std::erase_if(headers, [&](const auto& header) { return header.first == name; });
    headers.emplace_back(std::string(name), std::string(value));
}

std::string WebRequestAssetBundle::GetRequestHeader(std::string_view name) const {
    return state_ ? state_->web.GetRequestHeader(name) : std::string();
}

void WebRequestAssetBundle::SetTimeout(int seconds) {
    if (!state_ || state_->sent) return;
    state_->web.SetTimeout(seconds);
    state_->timeoutSeconds = state_->web.timeout();
}

int WebRequestAssetBundle::timeout() const {
    return state_ ? state_->web.timeout() : 0;
}

// A callback set after delivery is never called. One set between a refusal in Send and its
// delivery still is.
void WebRequestAssetBundle::SetCompletedCallback(CompletedCallback callback) {
    if (state_) state_->onCompleted = std::move(callback);
}

namespace {

// The version's partial file, going on from the bytes an earlier attempt left there when their
// validator is known; none when it is being written by another request (or cannot be made).
std::shared_ptr<CacheDownload> OpenPartial(PackRequestState& s, std::uint64_t& resumeFrom,
                                           std::string& validator) {
    auto store = Caching::BeginPartialStore(s.pack.bundleName, s.pack.hash);
    if (!store) return nullptr;
    const bool goOn = store->have() > 0 && !store->validator().empty();
    auto download = CacheDownload::Open(
        store->file(),
        {goOn ? store->have() : 0, store->validatorFile(), goOn ? store->total() : 0});
    // Left as it is: another request is writing it.
    if (!download) return nullptr;
    resumeFrom = goOn ? store->have() : 0;
    validator = goOn ? store->validator() : std::string();
    s.store = std::move(store).value();
    return *download;
}

void SendWeb(PackRequestState& s) {
    for (const auto& [name, value] : s.headers) s.web.SetRequestHeader(name, value);
    s.web.SetTimeout(s.timeoutSeconds);
    if (s.download) s.web.SetBodySink(s.download);
    // A pack for the cache goes to disk and may be as large as a pack may be opened at; one
    // without a version (the manifest) is held in memory and must be small.
    s.web.SetMaxBodySize(s.pack.hash.isValid() ? PackArchive::Limits{}.maxPackSize
                                               : WebRequestAssetBundle::kMaxInMemoryBytes);
    s.web.SetCompletedCallback([raw = &s](const WebRequest& web) { OnWebDone(*raw, web); });
    s.web.Send();
    if (s.web.isDone()) {
        s.error = s.web.error();
        s.done = true;
        DropOrKeep(s);
    }
}

}  // namespace

void WebRequestAssetBundle::Send() {
    if (!state_ || state_->sent) return;
    PackRequestState& s = *state_;
    s.sent = true;
    if (s.pack.hash.isValid()) {
        if (!s.looked) s.pack = Caching::Find(s.url, s.pack.hash);
        if (s.pack.stored()) {
            s.fromCache = true;
            QueueLocalAnswer(state_);
            return;
        }
        std::uint64_t resumeFrom = 0;
        std::string validator;
        s.download = OpenPartial(s, resumeFrom, validator);
        if (resumeFrom > 0) {
            // If-Range: the rest only while the server's version is the one those bytes are of;
            // otherwise it answers with the whole pack, which starts the file over.
            s.web.SetRequestHeader("Range", "bytes=" + std::to_string(resumeFrom) + "-");
            s.web.SetRequestHeader("If-Range", validator);
        }
        if (!s.download) {
            // Another request has the partial file: this one downloads to a name of its own.
            auto temp = Caching::BeginStore(s.pack.bundleName, s.pack.hash);
            // Dropped (and the file with it) on the way out when it cannot be written.
            auto download =
                temp ? CacheDownload::Open(temp->file())
                     : AssetResult<std::shared_ptr<CacheDownload>>(AssetError{temp.error()});
            if (!download) {
                // Refused at once, as a request that cannot be sent; the callback comes later.
                s.error =
                    temp ? "pack '" + s.pack.bundleName + "': " + download.error() : temp.error();
                s.done = true;
                QueueLocalAnswer(state_);
                return;
            }
            s.store = std::move(temp).value();
            s.download = *download;
        }
    }
    SendWeb(s);
}

void WebRequestAssetBundle::Abort() {
    if (!state_ || !state_->sent || state_->done) return;
    if (state_->local) {
        // Only noted here; AnswerLocally reports the abort later, so the callback does not run
        // inside Abort.
        state_->abortRequested = true;
    } else {
        state_->web.Abort();
    }
}

bool WebRequestAssetBundle::isSent() const {
    return state_ && state_->sent;
}

bool WebRequestAssetBundle::isDone() const {
    return state_ && state_->done;
}

const std::string& WebRequestAssetBundle::url() const {
    return state_ ? state_->url : kEmpty;
}

const std::string& WebRequestAssetBundle::bundleName() const {
    return state_ ? state_->pack.bundleName : kEmpty;
}

Hash128 WebRequestAssetBundle::version() const {
    return state_ ? state_->pack.hash : Hash128();
}

bool WebRequestAssetBundle::fromCache() const {
    return state_ && state_->fromCache;
}

bool WebRequestAssetBundle::isCached() const {
    return state_ && state_->done && state_->pack.stored();
}

const std::string& WebRequestAssetBundle::error() const {
    return state_ ? state_->error : kEmpty;
}

long WebRequestAssetBundle::responseCode() const {
    if (!state_) return 0;
    // A local answer has no network response, so its code stays 0; otherwise the value is read
    // live until the request is done.
    return state_->done || state_->local ? state_->responseCode : state_->web.responseCode();
}

float WebRequestAssetBundle::downloadProgress() const {
    if (!state_) return 0.0f;
    if (state_->done) return state_->error.empty() ? 1.0f : state_->web.downloadProgress();
    if (state_->local) return 0.0f;
    // Of the whole pack, counting the bytes an earlier attempt left.
    if (state_->store.resumable() && state_->download) return state_->download->progress();
    return state_->web.downloadProgress();
}

std::uint64_t WebRequestAssetBundle::downloadedBytes() const {
    if (!state_) return 0;
    return state_->done || state_->local ? state_->downloaded : state_->web.downloadedBytes();
}

// The bundle is made on the first call after the request is done, and later calls return the same
// one. That first call can still fail and fill error(), so check the error again when this gives
// null.
std::shared_ptr<AssetBundle> WebRequestAssetBundle::assetBundle() const {
    if (!state_ || !state_->done) return nullptr;
    PackRequestState& s = *state_;
    if (s.bundle || !s.archive) return s.bundle;
    auto loaded = AssetBundle::LoadFromArchive(std::move(*s.archive));
    // Moving from the archive leaves the optional filled, so it is emptied here; otherwise a call
    // after a failure would try to load the moved-from archive.
    s.archive.reset();
    if (!loaded) {
        s.error = loaded.error();
        return nullptr;
    }
    s.bundle = *loaded;
    return s.bundle;
}
