/*
 * Checks a request's headers and address without touching the network and returns the first
 * problem as text, or an empty string. Headers are looked at before the URL, so a request with
 * both faults reports the header. The URL is taken apart by curl's own parser.
 */
#include "platform/http/RequestCheck.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace detail {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

// Curl allocates the text, so it is copied into the result and released with curl_free. A part the
// URL lacks gives an empty string.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
    const std::unique_ptr<char, CurlTextDeleter> text(raw);
    return text.get();
}

std::string UrlProblem(const std::string& address) {
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return "Cannot parse the URL";
    // Any scheme parses here, so an unknown one is reported as unsupported, not malformed.
    const CURLUcode parsed =
        curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (parsed != CURLUE_OK) return std::string("Malformed URL: ") + curl_url_strerror(parsed);
    std::string scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return "Unsupported protocol: " + scheme;
    if (UrlPart(url.get(), CURLUPART_HOST).empty()) return "Malformed URL: no host";
    return {};
}

bool IsTokenChar(unsigned char c) {
    // Leaves the printable ASCII characters 33 to 126; spaces, control characters and non-ASCII
    // bytes are refused.
    if (c <= 32 || c >= 127) return false;
    static constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={}";
    return kSeparators.find(static_cast<char>(c)) == std::string_view::npos;
}

// "X-Id" passes as a name, "X Id" fails on the space. An empty value is allowed. The explicit
// length 3 in the value check keeps the NUL in the searched set; without it the view would end
// before it.
bool IsValidHeader(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    if (!std::all_of(name.begin(), name.end(),
                     [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); })) {
        return false;
    }
    // CR or LF in a value would let it start a header of its own.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

std::string ProblemBeforeSending(const TransferOptions& options) {
    for (const auto& [name, value] : options.headers) {
        if (!IsValidHeader(name, value)) return "Invalid request header: " + name;
    }
    return UrlProblem(options.url);
}

}  // namespace detail
