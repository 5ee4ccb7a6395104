/*
 * Judges entry paths and pack names by their text alone, without touching the file system. Each
 * check returns the first broken rule as a phrase that completes a caller's sentence, or an empty
 * string when the name passes.
 */
#include "platform/assets/PackNames.h"

namespace {

constexpr std::size_t kMaxEntryPathLength = 1024;
constexpr std::size_t kMaxBundleNameLength = 64;

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string PackNames::EntryPathProblem(std::string_view path) {
    if (path.empty()) return "is empty";
    if (path.size() > kMaxEntryPathLength) return "is longer than 1024 characters";
    if (path.front() == '/') return "is absolute";
    if (path.size() >= 2 && path[1] == ':' && IsAlnum(path[0])) return "is absolute (drive letter)";
    for (const char c : path) {
        if (c == '\\') return "contains a backslash";
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "contains a control character";
    }
    std::size_t start = 0;
    // The bound includes the end so that a trailing slash is caught: for "a/" the second pass
    // starts at 2 and finds an empty segment.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "has an empty segment";
        if (segment == "..") return "climbs out with '..'";
        if (segment == ".") return "has a '.' segment";
        start = end + 1;
    }
    return {};
}

std::string PackNames::BundleNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.size() > kMaxBundleNameLength) return "is longer than 64 characters";
    // This also rules out "." and "..", which the character check below would let through.
    if (!IsAlnum(name.front())) return "must start with a letter or digit";
    for (const char c : name) {
        if (!IsAlnum(c) && c != '.' && c != '_' && c != '-') {
            return "may only hold letters, digits, '.', '_' and '-'";
        }
    }
    return {};
}
