#pragma once
// Where a run's configuration documents and packs come from: the host's own loopback server
// over the content sources' server documents and the built packs, or an outside server named
// with --server. Main thread.
#include <memory>
#include <optional>
#include <string>

class LoopbackServer;

// Checks a --server value: http or https, a host, no blanks, query or fragment. One "/" is
// added at the end when missing, since file names are joined to it. None when the value is
// bad, with `error` saying why.
std::optional<std::string> NormalizeServerUrl(const std::string& value, std::string& error);

class ContentServer {
public:
    ContentServer();
    // Ends every web request before the embedded server stops, so no transfer outlives it.
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // With an empty outsideUrl, starts the embedded server on a free port of 127.0.0.1. Either
    // way the app's serverBaseUrl points at the result for this run. Returns an error text,
    // empty on success.
    std::string Open(const std::string& outsideUrl);

    const std::string& baseUrl() const { return baseUrl_; }
    bool embedded() const { return server_ != nullptr; }

private:
    std::unique_ptr<LoopbackServer> server_;
    std::string baseUrl_;
};
