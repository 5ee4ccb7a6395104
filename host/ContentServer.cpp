/*
 * Settles the one base address the app downloads from and owns the embedded server behind it.
 * NormalizeServerUrl vets a user's address, while Open takes its argument as given, so that check
 * has to come first. Open adopts the outside address or starts a LoopbackServer, and both paths
 * end by handing the address to AppConfigManager's static override.
 */
#include "host/ContentServer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host/server/LoopbackServer.h"
#include "platform/engine/InstallPaths.h"
#include "platform/http/WebRequestSystem.h"
#include "src/app/AppConfigManager.h"

namespace fs = std::filesystem;

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values, which a plain char can hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::optional<std::string> NormalizeServerUrl(const std::string& value, std::string& error) {
    const auto bad = [&](const std::string& why) {
        error = "--server needs an http:// or https:// address such as http://127.0.0.1:8600/ (" +
                why + "), not '" + value + "'";
        return std::nullopt;
    };
    std::size_t schemeLength = 0;
    if (StartsWithIgnoringCase(value, "http://"))
        schemeLength = 7;
    else if (StartsWithIgnoringCase(value, "https://"))
        schemeLength = 8;
    else
        return bad("only http and https are served");
    const std::string rest = value.substr(schemeLength);
    if (rest.empty() || rest.front() == '/') return bad("it names no host");
    for (const unsigned char c : rest) {
        if (c <= ' ' || c == 0x7f) return bad("it holds a blank or a control character");
        if (c == '?' || c == '#')
            return bad("file names are joined to it, so no query or fragment");
    }
    std::string url = value;
    if (url.back() != '/') url += '/';
    return url;
}

// Defined here because the header only forward-declares LoopbackServer, and unique_ptr needs the
// complete type to delete it.
ContentServer::ContentServer() = default;

ContentServer::~ContentServer() {
    WebRequestSystem::Shutdown();
    if (server_) server_->Stop();
}

std::string ContentServer::Open(const std::string& outsideUrl) {
    if (!outsideUrl.empty()) {
        baseUrl_ = outsideUrl;
    } else {
        // Configuration documents from the sources, packs from the pack tool's output.
        server_ = std::make_unique<LoopbackServer>(
            std::vector<fs::path>{InstallPaths::ContentDir() / "server", InstallPaths::PacksDir()});
        if (!server_->Start()) {
            // The text is taken before reset() destroys the server that holds it. After a failure
            // embedded() is false, and baseUrl_ and the override keep their earlier values.
            std::string error = "cannot start the content server: " + server_->error();
            server_.reset();
            return error;
        }
        baseUrl_ = server_->baseUrl();
    }
    Vexo::Data::AppConfigManager::serverBaseUrlOverride = baseUrl_;
    return {};
}
