/*
 * Runs each HTTP GET as a coroutine on this component and reports its end through a callback.
 * Fetch, FetchIfChanged and Download share TextRoutine and differ in the validators sent, the file
 * written and the size limit. Plain adapts two-argument callbacks to the answer that routine
 * produces. Pack downloads go through AssetBundleRoutine, which polls frame by frame so that it
 * can report progress.
 */
#include "src/net/NetworkManager.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/WebRequestAssetBundle.h"
#include "platform/engine/Device.h"
#include "platform/http/WebRequest.h"

namespace fs = std::filesystem;

namespace Vexo::Networking {

namespace {

// Through a neighbouring file and a rename, so a failed write never leaves half a file behind.
// Returns an error text, empty on success.
std::string ReplaceFile(const std::string& destination, const std::string& text) {
    const fs::path target(destination);
    fs::path part = target;
    // Appended to the whole name ("a.json" becomes "a.json.part"), so the file stays in the
    // target's directory and the rename does not cross file systems.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot create " + part.string();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered bytes, so a full disk may show only now; the check has to
        // follow it.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(part, ignored);
            return "cannot write " + part.string();
        }
    }
    std::error_code ec;
    fs::rename(part, target, ec);
    if (ec) {
        // A separate code keeps the clean-up from overwriting the rename error reported below. The
        // previous target is left in place.
        std::error_code ignored;
        fs::remove(part, ignored);
        return "cannot replace " + destination + ": " + ec.message();
    }
    return {};
}

NetworkManager::ConditionalCallback Plain(NetworkManager::TextCallback completed) {
    // An empty callback must stay empty: wrapped, it would pass TextRoutine's `if (completed)`
    // test and then throw when called.
    if (!completed) return {};
    return [completed = std::move(completed)](const ConditionalAnswer& answer) {
        completed(answer.success, answer.text);
    };
}

}  // namespace

void NetworkManager::Fetch(const std::string& url, TextCallback completed,
                           std::uint64_t maxBodySize) {
    StartCoroutine(TextRoutine(url, std::nullopt, Plain(std::move(completed)), maxBodySize, {}));
}

void NetworkManager::FetchIfChanged(const std::string& url, const DocumentValidators& stored,
                                    ConditionalCallback completed, std::uint64_t maxBodySize) {
    StartCoroutine(TextRoutine(url, std::nullopt, std::move(completed), maxBodySize, stored));
}

void NetworkManager::Download(const std::string& url, const std::string& destinationPath,
                              TextCallback completed) {
    StartCoroutine(TextRoutine(url, destinationPath, Plain(std::move(completed)), 0, {}));
}

void NetworkManager::DownloadAssetBundle(const std::string& url, ProgressCallback progress,
                                         BundleCallback completed) {
    StartCoroutine(AssetBundleRoutine(url, std::move(progress), std::move(completed)));
}

std::string NetworkManager::GetUserAgent() const {
    return "Skavo/1.0 (" + SystemInfo::operatingSystem() + "; " + SystemInfo::deviceModel() + ") " +
           kEngineName;
}

void NetworkManager::Log(const std::string& message) const {
    if (logLevel == LogLevel::Verbose) Debug::Log(message);
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's strings could dangle across the wait.
Routine NetworkManager::TextRoutine(std::string url, std::optional<std::string> destinationPath,
                                    ConditionalCallback completed, std::uint64_t maxBodySize,
                                    DocumentValidators stored) {
    WebRequest request = WebRequest::Get(url);
    request.SetRequestHeader("User-Agent", GetUserAgent());
    if (!stored.etag.empty()) request.SetRequestHeader("If-None-Match", stored.etag);
    if (!stored.lastModified.empty())
        request.SetRequestHeader("If-Modified-Since", stored.lastModified);
    request.SetStallTimeout(stallTimeoutSeconds);
    // 0 leaves the request without a limit of its own, as Download asks.
    if (maxBodySize > 0) request.SetMaxBodySize(maxBodySize);
    request.Send();
    // A request refused at once (a malformed address) still reports on a later frame, never
    // inside the caller's Fetch.
    if (request.isDone())
        co_await NextFrame();
    else
        co_await Until([&request] { return request.isDone(); });

    // Starts as a failure without text, which is what the error branch hands over unchanged.
    ConditionalAnswer answer;
    if (!request.error().empty()) {
        Log(request.error());
        if (completed) completed(answer);
        co_return;
    }
    answer.success = true;
    // Read before the 304 test, so validators renewed by a "not modified" answer reach the caller
    // too.
    answer.validators = {request.GetResponseHeader("ETag"),
                         request.GetResponseHeader("Last-Modified")};
    // Only an answer to validators we sent means "keep your copy".
    if (request.responseCode() == 304 && !stored.empty()) {
        // `text` stays empty here; the caller goes on with the copy it already holds. A 304 to a
        // request sent without validators skips this branch and is handled like any other body.
        answer.notModified = true;
        Log("Not modified: " + url);
        if (completed) completed(answer);
        co_return;
    }
    Log(request.text());
    if (destinationPath) {
        // The file is written while the request still holds the body; TakeText below hands it over
        // to the answer.
        if (std::string error = ReplaceFile(*destinationPath, request.text()); !error.empty()) {
            Debug::LogError("Download of " + url + " stopped: " + error);
            co_return;
        }
    }
    answer.text = request.TakeText();
    if (completed) completed(answer);
}

Routine NetworkManager::AssetBundleRoutine(std::string url, ProgressCallback progress,
                                           BundleCallback completed) {
    WebRequestAssetBundle request = WebRequestAssetBundle::GetAssetBundle(url);
    request.SetRequestHeader("User-Agent", GetUserAgent());
    request.Send();
    // The first turn runs in the frame of sending.
    while (!request.isDone()) {
        // Not called again after the loop, so the last value seen may be below 1; the end is told
        // by `completed` alone. A request already done when sent reports no progress.
        if (progress) progress(request.downloadProgress());
        co_await NextFrame();
    }
    // The pack itself decides the outcome: without one the download counts as failed, and the
    // request's error text goes along.
    if (std::shared_ptr<AssetBundle> bundle = request.assetBundle()) {
        if (completed) completed(true, std::move(bundle), std::nullopt);
    } else if (completed) {
        completed(false, nullptr, request.error());
    }
}

}  // namespace Vexo::Networking
