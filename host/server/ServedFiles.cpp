/*
 * Turns a request path into a file below one of the served folders and names its content type. The
 * path is first checked as text and rebuilt from its segments; each folder is then tried in turn,
 * with links resolved before the result is compared with the folder.
 */
#include "host/server/ServedFiles.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace detail {

namespace {

std::optional<fs::path> RelativeFromUrl(std::string_view urlPath) {
    // Expects a path that is already decoded, as nothing is decoded here. "/a//./b" becomes a/b,
    // while "/a/../b" is refused although it would stay inside. "/" names no file and gives
    // nothing.
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    if (urlPath.find('\0') != std::string_view::npos) return std::nullopt;
    if (urlPath.find('\\') != std::string_view::npos) return std::nullopt;
    fs::path relative;
    std::string_view rest = urlPath.substr(1);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") return std::nullopt;
        relative /= fs::path(std::string(segment));
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

// Compares whole path elements, not characters, so /srv/ab/x is not inside /srv/a. The folder
// itself does not count as inside.
bool IsInside(const fs::path& base, const fs::path& candidate) {
    auto [baseEnd, candidateAt] =
        std::mismatch(base.begin(), base.end(), candidate.begin(), candidate.end());
    return baseEnd == base.end() && candidateAt != candidate.end();
}

}  // namespace

std::optional<fs::path> ResolveServedFile(const std::vector<fs::path>& roots,
                                          std::string_view urlPath) {
    const auto relative = RelativeFromUrl(urlPath);
    if (!relative) return std::nullopt;
    for (const auto& root : roots) {
        std::error_code ec;
        const fs::path base = fs::canonical(root, ec);
        // A folder that is missing or cannot be resolved is passed over and the next one is tried.
        if (ec) continue;
        const fs::path candidate = fs::weakly_canonical(base / *relative, ec);
        if (ec || !IsInside(base, candidate)) continue;
        // A directory of that name does not end the search; a later folder may hold a regular file
        // there.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::string ContentTypeFor(const fs::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".json", "application/json"}, {".txt", "text/plain"}, {".html", "text/html"},
        {".png", "image/png"},         {".jpg", "image/jpeg"}, {".mp4", "video/mp4"},
        {".zip", "application/zip"},
    };
    // The match is exact, including upper and lower case; whatever is not in the table is sent as
    // plain bytes.
    const std::string extension = file.extension().string();
    for (const auto& [ext, type] : kTypes) {
        if (extension == ext) return type;
    }
    return "application/octet-stream";
}

}  // namespace detail
