/*
 * Carries one HTTP GET through curl, from its options to a body, headers, status code and error
 * text. Begin builds the curl handle, curl then calls OnHeader and OnBody as data arrives, and End
 * settles the outcome and releases everything. The body goes to the sink if there is one,
 * otherwise to a part file if a download path is set, otherwise to memory. Callbacks can't return
 * an error text to curl, so they leave flags behind and stop the transfer, and ErrorText later
 * turns those flags into a message. Setting `finished` is the last step on each path, because the
 * main thread may take the results from then on.
 */
#include "platform/http/Transfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <system_error>

#include <unistd.h>

#include "platform/http/HttpStatus.h"

namespace fs = std::filesystem;

namespace detail {

namespace {

constexpr long kMaxRedirects = 5;
// Large reads keep a loopback download near curl's own speed.
constexpr long kReceiveBufferSize = 2 * 1024 * 1024;
// Reserving the announced length saves regrowing a big body; as a server may announce any
// length, only up to this much.
constexpr std::uint64_t kMaxReserve = 256ull * 1024 * 1024;

std::string_view Trim(std::string_view text) {
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

Transfer::Transfer(TransferOptions options) : options_(std::move(options)) {}

Transfer::~Transfer() {
    // Only reached with an open file when the network thread went away mid-transfer: the
    // unfinished part is dropped.
    if (file_) CloseFile(false);
}

// Each failure path fills `error` and calls Finish before returning null, so the main thread sees
// a completed request even though curl never ran.
CURL* Transfer::Begin() {
    if (!options_.downloadFile.empty() && !options_.sink) {
        // Written beside the destination and moved over it only when complete, so a failed
        // download never replaces a good file.
        partFile_ = options_.downloadFile;
        // Appends to the whole name instead of replacing the extension: "map.bin" becomes
        // "map.bin.part".
        partFile_ += ".part";
        file_.reset(std::fopen(partFile_.c_str(), "wb"));
        if (!file_) {
            error =
                "Cannot write file " + options_.downloadFile.string() + ": " + std::strerror(errno);
            Finish();
            return nullptr;
        }
    }
    easy_.reset(curl_easy_init());
    if (!easy_) {
        error = "Cannot create the request";
        CloseFile(false);
        Finish();
        return nullptr;
    }
    CURL* easy = easy_.get();
    curl_easy_setopt(easy, CURLOPT_URL, options_.url.c_str());
    // Lets code that holds just the curl handle find its Transfer again.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which doesn't work in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own list, so a server can't send the request on to another scheme such
    // as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(options_.timeoutSeconds));
    if (options_.stallSeconds > 0) {
        // A server that accepts and then goes silent must not hold the request for the whole run.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.stallSeconds));
        // Together these fail the transfer when it averages under 1 byte per second for
        // stallSeconds.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.stallSeconds));
    }
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (options_.maxBodySize > 0) {
        // Lets curl refuse a body by its announced length; TakeBody counts the bytes too, for
        // answers that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(options_.maxBodySize));
    }
    for (const auto& [name, value] : options_.headers) {
        // "Name;" is curl's way to send a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* appended = curl_slist_append(requestHeaders_.get(), line.c_str());
        if (!appended) {
            // The list so far stays owned here; the request is not sent without its headers.
            error = "Out of memory for the request headers";
            easy_.reset();
            requestHeaders_.reset();
            CloseFile(false);
            Finish();
            return nullptr;
        }
        // After the first header, append returns the same list head that is already held, so
        // resetting without releasing first would free the list just extended.
        requestHeaders_.release();
        requestHeaders_.reset(appended);
    }
    if (requestHeaders_) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders_.get());
    return easy;
}

// The order counts: ErrorText reads finalCode, the file is kept only if no error came up, and the
// handle goes before the header list it points at.
void Transfer::End(CURLcode result, bool aborted) {
    long code = 0;
    if (easy_) curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code);
    finalCode = code;
    responseCode.store(code, std::memory_order_relaxed);
    error = ErrorText(result, aborted);
    if (error.empty() && options_.sink) {
        // An empty body never reaches TakeBody, so the sink may still need its Begin here before
        // Finish.
        error = BeginSink() ? options_.sink->Finish() : sinkError_;
    }
    // An error status counts as failure too, so the page sent with a 404 is removed with the part
    // file and doesn't become the download.
    CloseFile(error.empty());
    easy_.reset();
    requestHeaders_.reset();
    Finish();
}

// The release store publishes the plain result fields, so none of them may be written after this
// call.
void Transfer::Finish() {
    finished.store(true, std::memory_order_release);
}

// Picks the most specific cause first. When a callback returns 0, curl itself reports just a
// general write error, so the flags set by the callbacks are checked before `result`. The status
// comes last, as it only matters once the transfer itself went well.
std::string Transfer::ErrorText(CURLcode result, bool aborted) const {
    if (aborted) return "Request aborted";
    if (bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
        return "Response body is larger than the limit of " + std::to_string(options_.maxBodySize) +
               " bytes";
    }
    if (outOfMemory_) return "Out of memory for the response body";
    if (!sinkError_.empty()) return sinkError_;
    if (writeErrno_ != 0) {
        return "Cannot write file " + options_.downloadFile.string() + ": " +
               std::strerror(writeErrno_);
    }
    if (result != CURLE_OK) {
        // curl may fail without filling the buffer, so its general text for the code stands in.
        return errorBuffer_[0] != '\0' ? std::string(errorBuffer_) : curl_easy_strerror(result);
    }
    if (IsErrorStatus(finalCode)) return StatusErrorText(statusLine_, finalCode);
    return {};
}

// Without a part file there is nothing to do. With `keep`, any failure to flush, close or rename
// replaces `error` and falls through to removing the part file; without it the part file is closed
// and removed.
bool Transfer::CloseFile(bool keep) {
    if (partFile_.empty()) return true;
    if (file_) {
        // A kept download is on disk before it takes the final name, so a crash right after
        // the rename can't leave an empty or partial file there.
        if (keep && (std::fflush(file_.get()) != 0 || ::fdatasync(::fileno(file_.get())) != 0)) {
            error =
                "Cannot write file " + options_.downloadFile.string() + ": " + std::strerror(errno);
            keep = false;
        }
        // Released from the pointer so its deleter won't close the file a second time; the result
        // is checked because closing can still fail to write.
        const bool closed = std::fclose(file_.release()) == 0;
        if (!closed && keep) {
            error =
                "Cannot write file " + options_.downloadFile.string() + ": " + std::strerror(errno);
            keep = false;
        }
    }
    std::error_code ec;
    if (keep) {
        fs::rename(partFile_, options_.downloadFile, ec);
        if (!ec) return true;
        error =
            "Cannot move the download to " + options_.downloadFile.string() + ": " + ec.message();
    }
    fs::remove(partFile_, ec);
    return false;
}

// curl needs a plain function, so `self` brings back the object. Returning fewer bytes than were
// offered stops the transfer.
std::size_t Transfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Transfer*>(self)->TakeBody(data, size * count);
}

std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    static_cast<Transfer*>(self)->TakeHeaderLine(std::string_view(data, size * count));
    return size * count;
}

std::size_t Transfer::TakeBody(const char* data, std::size_t size) {
    const std::uint64_t total = received.load(std::memory_order_relaxed) + size;
    // Checked before the block is stored: with a limit of 1000 and 900 received, a block of 200
    // makes 1100 and is refused whole.
    if (options_.maxBodySize > 0 && total > options_.maxBodySize) {
        bodyTooLarge_ = true;
        return 0;  // makes curl stop the transfer
    }
    if (options_.sink) {
        if (!BeginSink()) return 0;
        sinkError_ =
            options_.sink->Write(std::span(reinterpret_cast<const std::uint8_t*>(data), size));
        if (!sinkError_.empty()) return 0;
    } else if (file_) {
        if (std::fwrite(data, 1, size, file_.get()) != size) {
            // Falls back to EIO because ErrorText takes 0 to mean that no write failed.
            writeErrno_ = errno != 0 ? errno : EIO;
            return 0;
        }
    } else {
        try {
            // Only the first block reserves. An announced 300 MiB reserves 256 MiB, or less under
            // a smaller maxBodySize; an unknown length reserves nothing and the string grows as
            // needed.
            if (body.empty()) {
                const std::int64_t announced = contentLength.load(std::memory_order_relaxed);
                std::uint64_t reserve = announced > 0 ? static_cast<std::uint64_t>(announced) : 0;
                reserve = std::min(reserve, kMaxReserve);
                if (options_.maxBodySize > 0) reserve = std::min(reserve, options_.maxBodySize);
                body.reserve(static_cast<std::size_t>(reserve));
            }
            body.append(data, size);
        } catch (const std::bad_alloc&) {
            // Caught here because an exception must not travel through curl's C code.
            outOfMemory_ = true;
            return 0;
        }
    }
    // Advanced only after the block is stored, so the count never includes refused bytes.
    received.store(total, std::memory_order_relaxed);
    return size;
}

// Later calls repeat the outcome of the first, so a sink that refused the answer gets neither
// Write nor Finish.
bool Transfer::BeginSink() {
    if (sinkBegun_) return sinkError_.empty();
    sinkBegun_ = true;
    sinkError_ =
        options_.sink->Begin(responseCode.load(std::memory_order_relaxed), responseHeaders);
    return sinkError_.empty();
}

void Transfer::TakeHeaderLine(std::string_view line) {
    line = Trim(line);
    if (line.starts_with("HTTP/")) {
        // A new answer begins (the next hop of a redirect): forget the previous one's headers.
        statusLine_ = std::string(line);
        responseHeaders.clear();
        contentLength.store(-1, std::memory_order_relaxed);
        const auto space = line.find(' ');
        long code = 0;
        if (space != std::string_view::npos) {
            // For "HTTP/1.1 404 Not Found" the digits start as "404 Not Found" and parsing stops
            // at the space, giving 404. A line without a number leaves 0.
            const std::string_view digits = line.substr(space + 1);
            std::from_chars(digits.data(), digits.data() + digits.size(), code);
        }
        responseCode.store(code, std::memory_order_relaxed);
        return;
    }
    const auto colon = line.find(':');
    // Also skips the blank line that ends the headers.
    if (colon == std::string_view::npos) return;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsIgnoreCase(name, "Content-Length")) {
        std::int64_t length = -1;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        // The whole value must be a number: "12a" parses as 12 but stops early, so the length
        // stays unknown.
        if (ec == std::errc{} && end == value.data() + value.size() && length >= 0) {
            contentLength.store(length, std::memory_order_relaxed);
        }
    }
    // Repeated headers stay separate entries, in order of arrival.
    responseHeaders.emplace_back(std::string(name), std::string(value));
}

}  // namespace detail
