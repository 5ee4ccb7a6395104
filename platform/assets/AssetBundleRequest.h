#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Asset.h"

class AssetBundle;

// Loading every asset of a pack over frames (AssetBundle::LoadAllAssetsAsync). Each frame takes
// a share of the entries, by size, and the request always finishes on a later frame than the
// one it was started in. A failed entry is logged and left out; error() keeps the first failure.
//
// Inside a running world the frame loop advances requests (platform events phase); without one,
// AssetLoadSystem::Pump() does. Main thread only.
class AssetBundleRequest {
public:
    using CompletedCallback = std::function<void(const AssetBundleRequest&)>;

    bool isDone() const { return done_; }
    // The share of entries handled so far, 0..1.
    float progress() const;
    const std::vector<std::shared_ptr<Asset>>& allAssets() const { return assets_; }
    // The first asset, or none.
    std::shared_ptr<Asset> asset() const { return assets_.empty() ? nullptr : assets_.front(); }
    const std::string& error() const { return error_; }
    // Runs once when the request is done; at once when it is done already.
    void SetCompletedCallback(CompletedCallback callback);

    static std::shared_ptr<AssetBundleRequest> Start(std::shared_ptr<AssetBundle> bundle,
                                                     std::type_index type);

    // Frame side: advances the request within a budget of entry bytes shared by every request
    // of the frame; true once it is done.
    bool Advance(std::uint64_t& budget);

    struct Key {
        explicit Key() = default;
    };
    AssetBundleRequest(Key, std::shared_ptr<AssetBundle> bundle, std::type_index type);

private:
    void Finish();

    std::shared_ptr<AssetBundle> bundle_;
    std::type_index type_;
    std::vector<std::string> paths_;  // the entries to load, fixed at the start
    std::size_t next_ = 0;
    int startFrame_ = -1;
    bool done_ = false;
    std::vector<std::shared_ptr<Asset>> assets_;
    std::string error_;
    CompletedCallback onCompleted_;
};

// The per-frame service behind AssetBundleRequest and the cache answers of WebRequestAssetBundle.
class AssetLoadSystem {
public:
    // Main thread, once per frame; inside a running world the frame loop calls it.
    static void Pump();
    // Entry bytes loaded per frame, over all requests; each request moves on by one entry at least.
    static constexpr std::uint64_t kBytesPerFrame = 8ull << 20;
};

namespace detail {
// Hooks Pump into the running world's frame loop, once per world.
void EnsureAssetLoadPump();
// Work for Pump besides the load requests (the pack web request's cache answers).
void AddAssetPumpStep(const void* key, std::function<void()> step);
}  // namespace detail
