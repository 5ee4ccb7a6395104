/*
 * Loads the assets of a pack a few at a time, driven by one process-wide queue. Start records the
 * matching paths, queues the request and hooks the pump into the engine if there is one. Each Pump
 * runs the extra steps, then lets the queued requests draw in turn on a single byte budget, and
 * finally drops those that are done. A request ends through Finish, either with its paths used up
 * or because its pack was unloaded midway.
 */
#include "platform/assets/AssetBundleRequest.h"

#include <algorithm>
#include <utility>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/PackAssetTypes.h"
#include "platform/assets/PackContents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {

// The queue shares ownership of its requests, so one whose caller kept no handle still runs to its
// end.
struct LoadQueue {
    std::vector<std::shared_ptr<AssetBundleRequest>> requests;
    std::vector<std::pair<const void*, std::function<void()>>> steps;
};

// Process-wide, not per engine: it carries what the loading threads finished.
LoadQueue& Queue() {
    static LoadQueue queue;
    return queue;
}

int CurrentFrame() {
    // Without an engine the frame is -1, which also switches off the wait for a later frame in
    // Advance.
    return Engine::CurrentOrNull() ? Time::frameCount() : -1;
}

}  // namespace

namespace detail {

void EnsureAssetLoadPump() {
    if (Engine* engine = Engine::CurrentOrNull()) EnsurePump<&AssetLoadSystem::Pump>(*engine);
}

// The first step given for a key stays for the life of the process; later ones with the same key
// are dropped. Whatever a step captures must therefore remain usable that long.
void AddAssetPumpStep(const void* key, std::function<void()> step) {
    auto& steps = Queue().steps;
    const bool known =
        std::any_of(steps.begin(), steps.end(), [key](const auto& s) { return s.first == key; });
    if (!known) steps.emplace_back(key, std::move(step));
}

}  // namespace detail

AssetBundleRequest::AssetBundleRequest(Key, std::shared_ptr<AssetBundle> bundle,
                                       std::type_index type)
    : bundle_(std::move(bundle)), type_(type), startFrame_(CurrentFrame()) {
    if (bundle_ && bundle_->isLoaded()) {
        for (const auto& match : bundle_->contents()->FindAll(type_)) {
            paths_.push_back(match.entry->path);
        }
    }
}

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::Start(std::shared_ptr<AssetBundle> bundle,
                                                              std::type_index type) {
    auto request = std::make_shared<AssetBundleRequest>(Key{}, std::move(bundle), type);
    Queue().requests.push_back(request);
    detail::EnsureAssetLoadPump();
    return request;
}

float AssetBundleRequest::progress() const {
    // An empty request reads 0 until it is done, which also avoids dividing by zero. Failed
    // entries count as handled: 3 of 4 tried gives 0.75.
    if (done_) return 1.0f;
    return paths_.empty() ? 0.0f : static_cast<float>(next_) / static_cast<float>(paths_.size());
}

void AssetBundleRequest::SetCompletedCallback(CompletedCallback callback) {
    if (done_) {
        if (callback) callback(*this);
        return;
    }
    // Before completion a new callback replaces the earlier one.
    onCompleted_ = std::move(callback);
}

bool AssetBundleRequest::Advance(std::uint64_t& budget) {
    if (done_) return true;
    if (startFrame_ >= 0 && CurrentFrame() <= startFrame_) return false;
    // The body runs before the budget is tested, so a request handed a spent budget still moves on
    // by one entry. With 8 MiB and three entries of 5 MiB, the first leaves 3, the second leaves
    // 0, and the third waits for the next call.
    do {
        // Checked at every step, as any callback in between may unload the pack.
        if (!bundle_->isLoaded()) {
            error_ = "pack '" + bundle_->name() + "': was unloaded before its assets were loaded";
            Finish();
            return true;
        }
        // Reached with nothing left only when no entry matched; the request then finishes without
        // assets or error.
        if (next_ == paths_.size()) break;
        detail::PackContents& contents = *bundle_->contents();
        const std::string& path = paths_[next_++];
        const PackEntry* entry = contents.archive()->Find(path);
        // Clamped because the budget is unsigned: an entry larger than the remainder would
        // otherwise wrap it round to a huge value.
        budget -= std::min<std::uint64_t>(budget, entry->size);
        // The entries were chosen as the ones that are of the asked type.
        auto asset = contents.Load(*entry, PackAssetTypes::TypeOf(path));
        if (asset) {
            assets_.push_back(*asset);
        } else {
            Debug::LogError(asset.error());
            if (error_.empty()) error_ = asset.error();
        }
    } while (next_ < paths_.size() && budget > 0);
    if (next_ < paths_.size()) return false;
    Finish();
    return true;
}

void AssetBundleRequest::Finish() {
    // Set before the callback runs, so that the callback sees a finished request.
    done_ = true;
    // The handle is not needed any more; the caller holds the pack if it wants it.
    bundle_.reset();
    if (auto callback = std::move(onCompleted_)) callback(*this);
}

void AssetLoadSystem::Pump() {
    LoadQueue& queue = Queue();
    // Walks a copy, since a step may register another one while it runs.
    for (const auto& [key, step] : std::vector(queue.steps)) step();
    std::uint64_t budget = kBytesPerFrame;
    // Callbacks may start new requests: walk a copy.
    for (const auto& request : std::vector(queue.requests)) request->Advance(budget);
    // Requests started by callbacks during the walk were not in the copy; they stay queued for the
    // next Pump.
    std::erase_if(queue.requests, [](const auto& r) { return r->isDone(); });
}
