#pragma once
// The app's plain HTTP service. Every request is a GET stamped with the app's user agent,
// served by its own routine on this component (and released with it, also when the routine is
// stopped early) and answered through its callback on the main thread. Nothing is retried and
// no time limit is set: callers own their retry policy. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "src/app/Singleton.h"

class AssetBundle;

namespace Vexo::Networking {

// What a server said identifies the version of a document it sent.
struct DocumentValidators {
    std::string etag;
    std::string lastModified;
    bool empty() const { return etag.empty() && lastModified.empty(); }
};

// The end of a fetch that may be answered "not modified".
struct ConditionalAnswer {
    bool success = false;      // a body came, or the stored copy is current
    bool notModified = false;  // a 304: no body; the copy the validators came with is current
    std::optional<std::string> text;  // the body of a 200
    DocumentValidators validators;    // of this answer (a 304 may renew them)
};

class NetworkManager : public Util::Singleton<NetworkManager> {
public:
    enum class LogLevel { None = 0, Verbose = 1 };

    // The success flag and the body; the body is absent on failure.
    using TextCallback = std::function<void(bool success, const std::optional<std::string>& text)>;
    using ConditionalCallback = std::function<void(const ConditionalAnswer& answer)>;
    using ProgressCallback = std::function<void(float progress)>;
    // The pack is absent on failure, the error text on success.
    using BundleCallback = std::function<void(bool success, std::shared_ptr<AssetBundle> bundle,
                                              const std::optional<std::string>& error)>;

    LogLevel logLevel = LogLevel::None;
    // A request that receives nothing for this many seconds fails (and is retried by callers
    // that retry failures).
    int stallTimeoutSeconds = 30;

    // A transport error or an HTTP error status is a failure; its reason goes to the log only.
    // A body longer than maxBodySize bytes is a failure too (0: no limit).
    void Fetch(const std::string& url, TextCallback completed = {}, std::uint64_t maxBodySize = 0);
    // As Fetch, asking with If-None-Match and If-Modified-Since from `stored` (those it holds),
    // so a server whose version is still the stored one answers 304 without a body.
    void FetchIfChanged(const std::string& url, const DocumentValidators& stored,
                        ConditionalCallback completed, std::uint64_t maxBodySize = 0);
    // As Fetch, and on success the body replaces destinationPath whole before `completed` runs.
    // When the file cannot be written the error is logged and `completed` is not called.
    void Download(const std::string& url, const std::string& destinationPath,
                  TextCallback completed = {});
    // A plain pack download (no cache version). `progress` runs once per frame while the
    // request is running, starting in the frame it is sent.
    void DownloadAssetBundle(const std::string& url, ProgressCallback progress,
                             BundleCallback completed);

    // "Skavo/1.0 (<operating system>; <device model>) Kestrani", built afresh on every call.
    std::string GetUserAgent() const;
    // Writes the message as it is, without a prefix, at Verbose only.
    void Log(const std::string& message) const;

    // The word that closes the user agent: the engine running the app.
    static constexpr const char* kEngineName = "Kestrani";

    template <class V>
    void Fields(V& v) {
        v("logLevel", logLevel);
    }

private:
    Routine TextRoutine(std::string url, std::optional<std::string> destinationPath,
                        ConditionalCallback completed, std::uint64_t maxBodySize,
                        DocumentValidators stored);
    Routine AssetBundleRoutine(std::string url, ProgressCallback progress,
                               BundleCallback completed);
};

}  // namespace Vexo::Networking
