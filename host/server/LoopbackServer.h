#pragma once

// An HTTP server on 127.0.0.1 that serves folders and misbehaves on demand, per path.
// Tests use it for every network case; the host embeds it as its loopback content server.
//
// Threads: requests are answered on the server's own worker threads. Every public method is
// safe to call from any thread while the server runs.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LoopbackServer {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // How one path answers. Start from a factory and chain the With... modifiers, e.g.
    // Behaviour::StallAfter(1000).WithGenerated(4000).ForRequests(1).
    struct Behaviour {
        int status = 200;
        std::optional<std::string> body;         // served in place of the file
        std::optional<std::uint64_t> generated;  // that many GeneratedBytes in place of the file
        std::string contentType;                 // empty: guessed from the file name
        Headers headers;                         // extra response headers
        std::chrono::milliseconds headerDelay{0};
        std::optional<std::uint64_t> stallAfter;  // then nothing more, connection kept open
        std::optional<std::uint64_t> dropAfter;   // then the connection is closed
        std::uint64_t trickleBytes = 0;           // 0: send as fast as the socket takes it
        std::chrono::milliseconds trickleInterval{0};
        std::uint64_t pacedBytes = 0;  // >0: pieces of this size, each only when allowed
        bool withoutLength = false;    // chunked, so the client cannot know the size
        int forRequests = 0;           // 0: every request; n: only the next n
        // Validators and the conditional answers built on them (304 for a matching
        // If-None-Match or If-Modified-Since; 206 for Range, unless If-Range names another
        // version; 416 for a range past the end) apply to 200 answers. A file's are those a
        // static web server gives it (ETag from its time and size, Last-Modified).
        bool withoutValidators = false;   // no ETag, no Last-Modified, so nothing is conditional
        bool ignoreRange = false;         // the whole body, 200, whatever Range asks
        std::optional<std::string> etag;  // in place of the computed one

        static Behaviour Status(int code);
        static Behaviour EmptyBody();
        static Behaviour Text(std::string body);
        static Behaviour Generated(std::uint64_t size);
        static Behaviour DelayHeaders(std::chrono::milliseconds delay);
        static Behaviour StallAfter(std::uint64_t bytes);
        static Behaviour Trickle(std::uint64_t bytes, std::chrono::milliseconds interval);
        static Behaviour DropAfter(std::uint64_t bytes);
        // The body in pieces of `bytes`, each sent only after AllowPieces lets it go: the test,
        // not the clock, decides when the next bytes arrive.
        static Behaviour Paced(std::uint64_t bytes);
        static Behaviour Redirect(std::string location, int code = 302);

        Behaviour& WithStatus(int code);
        Behaviour& WithBody(std::string text);
        Behaviour& WithGenerated(std::uint64_t size);
        Behaviour& WithContentType(std::string type);
        Behaviour& WithHeader(std::string name, std::string value);
        Behaviour& WithHeaderDelay(std::chrono::milliseconds delay);
        Behaviour& WithoutLength();
        Behaviour& WithoutValidators();
        Behaviour& IgnoringRange();
        Behaviour& WithETag(std::string etag);
        Behaviour& ForRequests(int count);
    };

    // One request as it arrived.
    struct Request {
        std::string method;
        std::string path;  // decoded, without the query
        std::string query;
        Headers headers;
        int status = 0;               // of the answer given
        std::uint64_t bodyBytes = 0;  // the length of the body answered (before any cut)

        // Case-insensitive; empty when absent.
        std::string Header(std::string_view name) const;
        bool HasHeader(std::string_view name) const;
    };

    // Folders are searched in order; the first that holds the path answers.
    explicit LoopbackServer(std::vector<std::filesystem::path> roots = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Port 0 asks the system for a free one. False with error() set when it cannot listen.
    bool Start(std::uint16_t port = 0);
    // Wakes every delayed, stalled or trickling answer and closes all connections.
    void Stop();
    bool IsRunning() const;

    std::uint16_t port() const;
    const std::string& error() const;
    // "http://127.0.0.1:PORT/"
    std::string baseUrl() const;
    // baseUrl() + path, with one "/" between them.
    std::string Url(std::string_view path) const;

    void SetBehaviour(std::string path, Behaviour behaviour);
    void ClearBehaviour(const std::string& path);
    void ClearBehaviours();

    // Lets `count` more pieces of paced answers go (shared by every paced answer).
    void AllowPieces(std::uint64_t count);
    // Every paced answer runs to its end from now on.
    void AllowAllPieces();

    std::vector<Request> Requests() const;
    std::vector<Request> RequestsFor(std::string_view path) const;
    void ClearRequests();

    // The deterministic body of Behaviour::Generated; tests compare against it.
    static std::string GeneratedBytes(std::uint64_t offset, std::uint64_t size);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};
