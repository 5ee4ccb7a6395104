#pragma once

// Maps a request path to a file under the served folders without ever leaving them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// The first folder holding the path wins. Paths with ".." segments, backslashes or NULs, and
// files reached through links that point outside their folder, are never served.
std::optional<std::filesystem::path> ResolveServedFile(
    const std::vector<std::filesystem::path>& roots, std::string_view urlPath);

std::string ContentTypeFor(const std::filesystem::path& file);

}  // namespace detail
