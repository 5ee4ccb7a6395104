/*
 * Makes the ETag and date that identify a body's version, and decides from the request's headers
 * whether to answer with 304, 206, 416 or the unchanged default. AnswerConditionally checks
 * If-None-Match first, then If-Modified-Since, then the range, which If-Range can withdraw. A
 * header it can't parse is passed over, so the client gets the whole body and not an error.
 */
#include "host/server/Conditional.h"

#include <sys/stat.h>

#include <charconv>
#include <ctime>
#include <functional>

namespace detail {

namespace {

std::string Hex(std::uint64_t value) {
    // A 64-bit value has at most 16 hex digits. to_chars writes no terminator, so the string is
    // built up to the returned end.
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    return std::string(text, end);
}

// -1 when the text is no HTTP date.
std::int64_t ParseHttpDate(std::string_view text) {
    std::tm parts{};
    const std::string copy(text);
    const char* end = ::strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    // Text left over after the date makes it invalid too.
    if (!end || *end != '\0') return -1;
    // timegm reads the parts as UTC; mktime would shift them by the machine's time zone.
    return static_cast<std::int64_t>(::timegm(&parts));
}

// Walks the comma-separated list: for W/"a", "b" it compares "a" and then "b", with spaces and
// weak marks removed.
bool ListHolds(std::string_view list, std::string_view etag) {
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.starts_with("W/")) item.remove_prefix(2);  // weak comparison for 304
        if (item == "*" || item == etag) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// "bytes=N-" or "bytes=N-M": false for anything else.
bool ParseRange(std::string_view range, std::uint64_t& first, std::uint64_t& last, bool& open) {
    if (!range.starts_with("bytes=")) return false;
    range.remove_prefix(6);
    const auto dash = range.find('-');
    // A dash in front is the suffix form ("bytes=-500") and a comma means several ranges; both are
    // refused, which leads to a whole answer.
    if (dash == std::string_view::npos || dash == 0 || range.find(',') != std::string_view::npos)
        return false;
    const std::string_view a = range.substr(0, dash), b = range.substr(dash + 1);
    // The number must use up all its text, so "5x-9" is refused.
    if (std::from_chars(a.data(), a.data() + a.size(), first).ptr != a.data() + a.size())
        return false;
    open = b.empty();
    if (open) return true;
    return std::from_chars(b.data(), b.data() + b.size(), last).ptr == b.data() + b.size() &&
           last >= first;
}

}  // namespace

std::string HttpDate(std::int64_t secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    ::gmtime_r(&t, &parts);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return std::string(text, n);
}

Validators ValidatorsOfFile(const std::filesystem::path& file) {
    struct stat info {};
    // A file that can't be examined gets empty validators, which match no condition.
    if (::stat(file.c_str(), &info) != 0) return {};
    const auto mtime = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
    // A file changed at second 255 with 16 bytes gets the ETag "ff-10", quotes included.
    return {"\"" + Hex(mtime) + "-" + Hex(static_cast<std::uint64_t>(info.st_size)) + "\"",
            HttpDate(static_cast<std::int64_t>(mtime))};
}

Validators ValidatorsOfText(std::string_view text) {
    // std::hash promises equal results only within one run, so a text's ETag may differ after a
    // restart. Texts carry no date.
    return {"\"t" + Hex(std::hash<std::string_view>{}(text)) + "-" + Hex(text.size()) + "\"", {}};
}

Validators ValidatorsOfGenerated(std::uint64_t size) {
    // The size is enough, because a generated byte depends only on its offset.
    return {"\"g-" + Hex(size) + "\"", {}};
}

Conditional AnswerConditionally(const Validators& validators, std::uint64_t size,
                                std::string_view ifNoneMatch, std::string_view ifModifiedSince,
                                std::string_view range, std::string_view ifRange) {
    Conditional answer;
    const std::int64_t modified =
        validators.lastModified.empty() ? -1 : ParseHttpDate(validators.lastModified);
    if (!ifNoneMatch.empty()) {
        // If-None-Match decides alone when it is there.
        if (!validators.etag.empty() && ListHolds(ifNoneMatch, validators.etag))
            answer.status = 304;
        return answer;
    }
    if (!ifModifiedSince.empty() && modified >= 0) {
        const std::int64_t since = ParseHttpDate(ifModifiedSince);
        // An unreadable date gives -1 and is ignored.
        if (since >= 0 && modified <= since) {
            answer.status = 304;
            return answer;
        }
    }
    std::uint64_t first = 0, last = 0;
    bool open = false;
    if (range.empty() || !ParseRange(range, first, last, open)) return answer;
    if (!ifRange.empty()) {
        // Only a strong ETag or the exact date of the version at hand lets the range through.
        const bool sameVersion = ifRange.starts_with("\"") ? ifRange == validators.etag
                                                           : !validators.lastModified.empty() &&
                                                                 ifRange == validators.lastModified;
        // A client holding another version gets the whole body, so it can't join pieces of two
        // versions.
        if (!sameVersion) return answer;
    }
    // This also catches an empty body, so size - 1 below can't wrap around.
    if (first >= size) {
        answer.status = 416;
        answer.contentRange = "bytes */" + std::to_string(size);
        return answer;
    }
    // With size 1000, both "bytes=900-" and "bytes=900-5000" end at 999: length 100, "bytes
    // 900-999/1000".
    if (open || last >= size) last = size - 1;
    answer.status = 206;
    answer.from = first;
    answer.length = last - first + 1;
    answer.contentRange =
        "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
    return answer;
}

}  // namespace detail
