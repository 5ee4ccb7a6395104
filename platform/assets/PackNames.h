#pragma once

#include <string>
#include <string_view>

// Rules for names that come from outside: entry paths inside a pack, and pack names that become
// folder names in the cache and the last segment of a pack's address.
struct PackNames {
    // Empty when `path` is a relative path that stays inside the pack; otherwise the reason.
    static std::string EntryPathProblem(std::string_view path);
    // Empty when `name` is a usable pack name (1 to 64 of A-Z a-z 0-9 . _ -, starting with a
    // letter or digit); otherwise the reason.
    static std::string BundleNameProblem(std::string_view name);
    static bool IsValidBundleName(std::string_view name) { return BundleNameProblem(name).empty(); }
};
