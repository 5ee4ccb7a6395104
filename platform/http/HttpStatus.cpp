/*
 * Decides which HTTP codes are errors and builds one line of text for them. StatusErrorText splits
 * the server's status line, then fills each gap: a default version when none is recognisable, and
 * a reason from the table when the server sent none.
 */
#include "platform/http/HttpStatus.h"

#include <utility>

namespace detail {

namespace {

// "HTTP/1.1 404 Not Found" -> {"HTTP/1.1", "Not Found"}; the code itself is taken from curl.
std::pair<std::string_view, std::string_view> SplitStatusLine(std::string_view line) {
    // Views into the caller's line are returned, so they last only as long as its text. "HTTP/2
    // 404" has no second space and gives {"HTTP/2", ""}; a line with no space at all comes back
    // whole as the version. Only spaces are trimmed from the reason.
    const auto firstSpace = line.find(' ');
    if (firstSpace == std::string_view::npos) return {line, {}};
    const std::string_view version = line.substr(0, firstSpace);
    std::string_view rest = line.substr(firstSpace + 1);
    const auto secondSpace = rest.find(' ');
    if (secondSpace == std::string_view::npos) return {version, {}};
    rest = rest.substr(secondSpace + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return {version, rest};
}

}  // namespace

// There is no upper bound: 399 is not an error, while 400, 599 and 600 are.
bool IsErrorStatus(long code) {
    return code >= 400;
}

std::string_view StandardReason(long code) {
    switch (code) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 410:
            return "Gone";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        case 418:
            return "I'm a teapot";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return {};
    }
}

// The number comes from code, not from the line. "HTTP/2 404" with 404 gives "HTTP/2 404 Not
// Found", and an empty line with 404 gives "HTTP/1.1 404 Not Found". A code missing from the
// table, such as 599 without a reason, ends after the number.
std::string StatusErrorText(std::string_view statusLine, long code) {
    auto [version, reason] = SplitStatusLine(statusLine);
    if (!version.starts_with("HTTP/")) version = "HTTP/1.1";
    if (reason.empty()) reason = StandardReason(code);
    std::string text = std::string(version) + " " + std::to_string(code);
    if (!reason.empty()) text += " " + std::string(reason);
    return text;
}

}  // namespace detail
