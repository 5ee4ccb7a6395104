#pragma once

// A content pack fetched over HTTP, plain or versioned.
//
//   auto request = WebRequestAssetBundle::GetAssetBundle(url, version);
//   request.SetRequestHeader("User-Agent", agent);
//   request.Send();
//   ... each frame: isDone(), downloadProgress() ...; then request.assetBundle()
//
// Plain (no version, or the zero hash): the body is downloaded into memory and opened as a
// pack; nothing is cached. Versioned: when the cache holds that version of the pack named by the
// address's last path segment, the request is answered from it on a later frame without any
// network traffic; otherwise the body is downloaded into a temporary file of the current cache
// for writing, its hash is checked against the version, and only then is it stored. Bytes that
// are not that version fail the request, and nothing is cached.
//
// Outcome: error() is empty on success; transport failures, HTTP errors, time-outs, aborts,
// version mismatches and packs that do not open are errors. A request that cannot be sent at
// all (malformed address, a version with no cache to store it in) is done as soon as Send()
// returns; its callback runs later, in the frame loop. The pack is put among the loaded
// packs when assetBundle() is first asked for it, so requests for the same pack can finish side
// by side as long as only one of them is taken at a time.
//
// Threads: main thread only. Progress and completion change, and the callback runs, inside the
// frame loop (the http pump, or AssetLoadSystem::Pump for cache answers).
// Destroying a request that is still running aborts it; its callback never runs afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Hash128.h"

class AssetBundle;
struct CachedPack;
namespace detail {
struct PackRequestState;
}

class WebRequestAssetBundle {
public:
    using CompletedCallback = std::function<void(const WebRequestAssetBundle&)>;

    // The largest pack fetched without a version (the manifest), which is kept in memory.
    static constexpr std::uint64_t kMaxInMemoryBytes = std::uint64_t{16} << 20;

    // An empty request; Send() does nothing.
    WebRequestAssetBundle();
    static WebRequestAssetBundle GetAssetBundle(std::string url);
    static WebRequestAssetBundle GetAssetBundle(std::string url, Hash128 version);
    // With the cache's answer for that version already in hand (Caching::Find): the request
    // goes by it and does not ask the cache again.
    static WebRequestAssetBundle GetAssetBundle(std::string url, CachedPack found);

    ~WebRequestAssetBundle();
    WebRequestAssetBundle(WebRequestAssetBundle&& other) noexcept;
    WebRequestAssetBundle& operator=(WebRequestAssetBundle&& other) noexcept;
    WebRequestAssetBundle(const WebRequestAssetBundle&) = delete;
    WebRequestAssetBundle& operator=(const WebRequestAssetBundle&) = delete;

    // Settings; ignored once the request is sent.
    void SetRequestHeader(std::string_view name, std::string_view value);
    std::string GetRequestHeader(std::string_view name) const;
    // Whole seconds for the entire request; 0 means no limit.
    void SetTimeout(int seconds);
    int timeout() const;
    // Runs once when the request is done (also when it failed or was aborted).
    void SetCompletedCallback(CompletedCallback callback);

    void Send();
    // Ends a running request; it is done with the error "Request aborted" on a later frame.
    void Abort();

    bool isSent() const;
    bool isDone() const;
    const std::string& url() const;
    // The pack name: the address's last path segment.
    const std::string& bundleName() const;
    Hash128 version() const;
    // Answered from the cache, without network traffic.
    bool fromCache() const;
    // Once done: the version is in the cache (it was answered from there or stored there) and
    // was not removed for failing to open.
    bool isCached() const;
    const std::string& error() const;
    // The last HTTP status received; 0 before any answer and for cache answers.
    long responseCode() const;
    // 0..1; 1 once succeeded.
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const;

    // The pack of a successful request, loaded the first time it is asked for; none before
    // that, after a failure, or when a pack of that name is loaded already (error() says so).
    std::shared_ptr<AssetBundle> assetBundle() const;

private:
    void Release();
    std::shared_ptr<detail::PackRequestState> state_;
};
