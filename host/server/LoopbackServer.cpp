#include "host/server/LoopbackServer.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "host/server/BodySource.h"
#include "host/server/Conditional.h"
#include "host/server/ServedFiles.h"

namespace {

// The most one WriteStep reads and sends. A plain 600000-byte body goes out as 262144, 262144 and
// 75712 bytes; trickled and paced answers cut the pieces smaller.
constexpr std::size_t kChunkSize = 256 * 1024;
// A delayed, stalled or paced answer holds its worker while it waits, so this is also how many
// answers can hang at once before further requests have to queue.
constexpr std::size_t kWorkerThreads = 32;

// The four-iterator std::equal also compares the lengths, so a prefix does not match. The casts
// matter because tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// httplib adds these to the request's headers itself; the client never sent them.
bool IsServerAddedHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

// A peer that closes mid-answer must fail the write, not end the process.
void IgnoreBrokenPipes() {
    struct sigaction current {};
    // The disposition belongs to the whole process, so only the default is replaced; a handler the
    // host has installed stays in force.
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, nullptr);
    }
}

}  // namespace

// ---- Behaviour ---------------------------------------------------------------------------------

LoopbackServer::Behaviour LoopbackServer::Behaviour::Status(int code) {
    // Sets no body, so a file at the path is still sent, under this code. Where there is no such
    // file, a code other than 200 goes out with an empty body.
    Behaviour b;
    b.status = code;
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::EmptyBody() {
    // An empty text is still a set body, which keeps Handle from looking for a file.
    return Text("");
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::Text(std::string body) {
    Behaviour b;
    b.body = std::move(body);
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::Generated(std::uint64_t size) {
    Behaviour b;
    b.generated = size;
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::DelayHeaders(std::chrono::milliseconds delay) {
    Behaviour b;
    b.headerDelay = delay;
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::StallAfter(std::uint64_t bytes) {
    Behaviour b;
    b.stallAfter = bytes;
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::Trickle(std::uint64_t bytes,
                                                             std::chrono::milliseconds interval) {
    Behaviour b;
    // Zero means "no trickling" in this field, so Trickle(0, interval) sends one byte at a time
    // instead of switching itself off.
    b.trickleBytes = std::max<std::uint64_t>(bytes, 1);
    b.trickleInterval = interval;
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::DropAfter(std::uint64_t bytes) {
    Behaviour b;
    b.dropAfter = bytes;
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::Paced(std::uint64_t bytes) {
    Behaviour b;
    // At least 1 for the same reason as in Trickle: zero would turn pacing off.
    b.pacedBytes = std::max<std::uint64_t>(bytes, 1);
    return b;
}

LoopbackServer::Behaviour LoopbackServer::Behaviour::Redirect(std::string location, int code) {
    Behaviour b;
    b.status = code;
    // The empty body keeps a file at the redirected path from being sent along with the redirect.
    b.body = "";
    b.headers.emplace_back("Location", std::move(location));
    return b;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithStatus(int code) {
    status = code;
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithBody(std::string text) {
    body = std::move(text);
    // A behaviour has one body source at a time, so setting one clears the other.
    generated.reset();
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithGenerated(std::uint64_t size) {
    generated = size;
    // Needed for the new size to take effect: Handle looks at body first and would ignore
    // generated while a text is set.
    body.reset();
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithContentType(std::string type) {
    contentType = std::move(type);
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithHeader(std::string name,
                                                                 std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithHeaderDelay(
    std::chrono::milliseconds delay) {
    headerDelay = delay;
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithoutLength() {
    withoutLength = true;
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithoutValidators() {
    withoutValidators = true;
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::IgnoringRange() {
    // Handle then passes on an empty Range, as if none was sent. If-None-Match and
    // If-Modified-Since still count, so a 304 remains possible.
    ignoreRange = true;
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::WithETag(std::string value) {
    // Also the tag that If-None-Match and If-Range are compared with, as Handle puts it in place
    // before the conditional check. WithoutValidators overrides it.
    etag = std::move(value);
    return *this;
}

LoopbackServer::Behaviour& LoopbackServer::Behaviour::ForRequests(int count) {
    // Zero stands for "every request", so a count below 1 is raised to 1 rather than becoming
    // unlimited.
    forRequests = std::max(count, 1);
    return *this;
}

// ---- Request -----------------------------------------------------------------------------------

std::string LoopbackServer::Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The first match wins when a header was sent more than once.
        if (EqualsIgnoreCase(key, name)) return value;
    }
    // A header sent with an empty value gives the same result; HasHeader tells the two apart.
    return {};
}

bool LoopbackServer::Request::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return EqualsIgnoreCase(header.first, name); });
}

// ---- Impl --------------------------------------------------------------------------------------

class LoopbackServer::Impl {
public:
    explicit Impl(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

    bool Start(std::uint16_t port);
    void Stop();

    std::vector<std::filesystem::path> roots_;
    // Set exactly while the server runs: a failed Start and Stop both reset it, and IsRunning
    // looks at nothing else.
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::uint16_t port_ = 0;
    std::string error_;

    mutable std::mutex mutex_;  // guards behaviours_ and requests_
    // Keyed by the path as the library decodes it, without the query; the match is exact.
    std::map<std::string, Behaviour, std::less<>> behaviours_;
    std::vector<Request> requests_;

    std::mutex stopMutex_;
    // Shared by all waits, for a stop as well as for piece credits, so it must be signalled with
    // notify_all.
    std::condition_variable stopSignal_;
    // Guarded by stopMutex_. Start clears it, otherwise each wait after a restart would end at
    // once.
    bool stopping_ = false;
    std::uint64_t pieceCredits_ = 0;  // guarded by stopMutex_; the maximum means unlimited

    // False when the server is stopping before a piece is allowed.
    bool WaitForPiece();

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    // Returns where the entry is, so the answer can be noted on it.
    std::size_t Record(const httplib::Request& request);
    void NoteAnswer(std::size_t entry, int status, std::uint64_t bodyBytes);
    Behaviour TakeBehaviour(const std::string& path);

    // False when the server is stopping before the time is up.
    bool WaitFor(std::chrono::milliseconds delay);
    void WaitUntilStopped();

    // One step of writing an answer body; false closes the connection.
    bool WriteStep(detail::BodySource& body, const Behaviour& shape, std::uint64_t offset,
                   std::vector<char>& buffer, httplib::DataSink& sink);
};

// Binds on the calling thread, so a port that cannot be had is reported by the return value, and
// only then starts the thread that accepts connections.
bool LoopbackServer::Impl::Start(std::uint16_t port) {
    IgnoreBrokenPipes();
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = false;
    }
    server_ = std::make_unique<httplib::Server>();
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request per connection: an idle kept-alive connection would hold Stop() for seconds.
    server_->set_keep_alive_max_count(1);
    // Otherwise the system may hold back small writes to join them, which would blur the timing of
    // trickled and paced pieces.
    server_->set_tcp_nodelay(true);
    // Without SO_REUSEPORT, so a port in use is refused rather than shared.
    int listening = -1;
    server_->set_socket_options([&listening](socket_t sock) {
        int on = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        listening = sock;
    });
    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    });

    // Brings the two calls to one form: the port that was bound, or -1.
    const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        error_ = "Cannot listen on 127.0.0.1:" + std::to_string(port);
        // Leaves IsRunning false, so Start can be tried again with another port.
        server_.reset();
        return false;
    }
    // The library listens with a backlog of 5; a burst of parallel requests would overflow it
    // and wait a second for the retry. Listening again only enlarges the queue.
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    // The callback set above refers to the local variable listening, so it is replaced before that
    // variable goes out of scope.
    server_->set_socket_options([](socket_t) {});
    port_ = static_cast<std::uint16_t>(bound);
    error_.clear();
    // Lets the loop below end if listening fails before is_running was ever seen true. It is
    // shared because the thread may write to it long after Start has returned.
    auto listenerEnded = std::make_shared<std::atomic<bool>>(false);
    listener_ = std::thread([this, listenerEnded] {
        server_->listen_after_bind();
        listenerEnded->store(true);
    });
    // stop() is ignored until the loop runs, so Stop() right after Start() needs it running.
    while (!server_->is_running() && !listenerEnded->load()) std::this_thread::yield();
    return true;
}

void LoopbackServer::Impl::Stop() {
    // Makes a second Stop, or one without a successful Start, do nothing; the destructor relies on
    // this.
    if (!server_) return;
    {
        std::lock_guard lock(stopMutex_);
        // Set under the lock, so a worker that has just checked the flag but is not yet asleep
        // cannot miss the signal.
        stopping_ = true;
    }
    // Must come before the join: the listener ends only once its workers have finished, and a
    // stalled one would sleep on for ever.
    stopSignal_.notify_all();
    server_->stop();
    if (listener_.joinable()) listener_.join();
    // Only after the join, as the listener thread runs inside this object.
    server_.reset();
}

std::size_t LoopbackServer::Impl::Record(const httplib::Request& request) {
    Request entry;
    entry.method = request.method;
    entry.path = request.path;
    // The query is cut from the raw target because path no longer holds it: "/a?x=1&y=2" gives
    // "x=1&y=2".
    const auto question = request.target.find('?');
    if (question != std::string::npos) entry.query = request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) {
        if (!IsServerAddedHeader(name)) entry.headers.emplace_back(name, value);
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(entry));
    // An index rather than a reference, since other workers append to the vector meanwhile and may
    // make it reallocate.
    return requests_.size() - 1;
}

void LoopbackServer::Impl::NoteAnswer(std::size_t entry, int status, std::uint64_t bodyBytes) {
    std::lock_guard lock(mutex_);
    // ClearRequests may have run meanwhile.
    if (entry >= requests_.size()) return;
    requests_[entry].status = status;
    requests_[entry].bodyBytes = bodyBytes;
}

LoopbackServer::Behaviour LoopbackServer::Impl::TakeBehaviour(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto found = behaviours_.find(path);
    // A path without a behaviour gets the defaults: status 200 and whatever file is found.
    if (found == behaviours_.end()) return Behaviour{};
    // A copy, so the answer can take its time without the lock and is not touched by a later
    // SetBehaviour or ClearBehaviour.
    Behaviour behaviour = found->second;
    // With ForRequests(2) the first request leaves 1, the second reaches 0 and erases the entry,
    // and the third gets the defaults. A count of 0 skips the countdown and stays.
    if (found->second.forRequests > 0 && --found->second.forRequests == 0) {
        behaviours_.erase(found);
    }
    return behaviour;
}

bool LoopbackServer::Impl::WaitFor(std::chrono::milliseconds delay) {
    std::unique_lock lock(stopMutex_);
    // wait_for returns the value of the predicate, true when stopping, hence the negation. The
    // predicate also sends the worker back to sleep when it was woken only for new credits.
    return !stopSignal_.wait_for(lock, delay, [this] { return stopping_; });
}

bool LoopbackServer::Impl::WaitForPiece() {
    std::unique_lock lock(stopMutex_);
    stopSignal_.wait(lock, [this] { return stopping_ || pieceCredits_ > 0; });
    // Stopping goes before credits, so even an answer with unlimited credits ends here.
    if (stopping_) return false;
    // The maximum is never counted down; one step off it and "unlimited" would turn into a finite
    // number.
    if (pieceCredits_ != std::numeric_limits<std::uint64_t>::max()) --pieceCredits_;
    return true;
}

void LoopbackServer::Impl::WaitUntilStopped() {
    std::unique_lock lock(stopMutex_);
    stopSignal_.wait(lock, [this] { return stopping_; });
}

void LoopbackServer::Impl::Handle(const httplib::Request& request, httplib::Response& response) {
    // Recorded before any delay, so a request shows up in Requests() while its answer is still
    // pending, with status 0 until NoteAnswer fills it in.
    const std::size_t entry = Record(request);
    // Ranges are answered here, from the behaviour; the library must not cut the body again.
    const_cast<httplib::Request&>(request).ranges.clear();
    // Taken before the delay too, so a limited behaviour is used up in order of arrival, not of
    // answering.
    Behaviour shape = TakeBehaviour(request.path);
    if (shape.headerDelay.count() > 0 && !WaitFor(shape.headerDelay)) {
        // Reached only when Stop cut the delay short.
        response.status = 503;
        NoteAnswer(entry, 503, 0);
        return;
    }

    std::shared_ptr<detail::BodySource> body;
    std::string contentType = shape.contentType;
    detail::Validators validators;
    // The order sets the priority: a text, then generated bytes, then a file from the folders.
    if (shape.body) {
        body = detail::TextBody(*shape.body);
        validators = detail::ValidatorsOfText(*shape.body);
    } else if (shape.generated) {
        body = detail::GeneratedBody(*shape.generated);
        validators = detail::ValidatorsOfGenerated(*shape.generated);
        if (contentType.empty()) contentType = "application/octet-stream";
    } else if (const auto file = detail::ResolveServedFile(roots_, request.path)) {
        body = detail::FileBody(*file);
        validators = detail::ValidatorsOfFile(*file);
        if (contentType.empty()) contentType = detail::ContentTypeFor(*file);
    }
    int status = shape.status;
    if (!body) {
        // No source was found. A plain 200 becomes a 404 with a short text; any other status was
        // asked for on purpose and keeps its code with an empty body.
        body = detail::TextBody(status == 200 ? "Not Found" : "");
        if (status == 200) status = 404;
        validators = {};
    }
    if (contentType.empty()) contentType = "text/plain";
    if (shape.etag) validators.etag = *shape.etag;
    // After the ETag override, so that asking for no validators wins over WithETag.
    if (shape.withoutValidators) validators = {};

    // Only a 200 is open to conditions. Other codes go out as set, without ETag, Last-Modified or
    // Accept-Ranges.
    if (status == 200) {
        const detail::Conditional answer = detail::AnswerConditionally(
            validators, body->size(), request.get_header_value("If-None-Match"),
            request.get_header_value("If-Modified-Since"),
            shape.ignoreRange ? std::string() : request.get_header_value("Range"),
            request.get_header_value("If-Range"));
        status = answer.status;
        if (!validators.etag.empty()) response.set_header("ETag", validators.etag);
        if (!validators.lastModified.empty())
            response.set_header("Last-Modified", validators.lastModified);
        response.set_header("Accept-Ranges", "bytes");
        if (!answer.contentRange.empty()) response.set_header("Content-Range", answer.contentRange);
        // These two have no body, so they end here and are noted with 0 bytes. The behaviour's
        // extra headers still go along.
        if (status == 304 || status == 416) {
            response.status = status;
            for (const auto& [name, value] : shape.headers) response.set_header(name, value);
            NoteAnswer(entry, status, 0);
            return;
        }
        // From here on offsets count from the start of the slice. For "bytes=100-199" of 1000
        // bytes the body is 100 bytes long, and StallAfter(50) stalls after byte 149 of the whole.
        if (status == 206) body = detail::SliceBody(std::move(body), answer.from, answer.length);
    }
    // Noted before sending, so bodyBytes is the full length of the chosen body even if the answer
    // is later dropped or stalled.
    NoteAnswer(entry, status, body->size());

    response.status = status;
    for (const auto& [name, value] : shape.headers) response.set_header(name, value);

    const std::uint64_t size = body->size();
    if (shape.withoutLength) {
        // The provider runs after Handle has returned, so it captures body, shape and buffer by
        // value. The shared buffer is reused by all steps of this one answer.
        auto buffer = std::make_shared<std::vector<char>>();
        response.set_chunked_content_provider(
            contentType, [this, body, shape, buffer](std::size_t offset, httplib::DataSink& sink) {
                // A chunked answer has no length to run up to, so its end has to be declared.
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return WriteStep(*body, shape, offset, *buffer, sink);
            });
    } else if (size == 0) {
        // There is nothing to stream, so WriteStep is not involved and stall, drop, trickle and
        // pacing have no effect.
        response.set_content("", contentType);
    } else {
        auto buffer = std::make_shared<std::vector<char>>();
        // Announces the full size even when the shape cuts the body short, so the client can tell
        // that bytes are missing.
        response.set_content_provider(
            size, contentType,
            [this, body, shape, buffer](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return WriteStep(*body, shape, offset, *buffer, sink);
            });
    }
}

// The library calls this again and again with the number of body bytes written so far. Each call
// sends at most one piece, and the waiting happens inside the call, on the worker.
bool LoopbackServer::Impl::WriteStep(detail::BodySource& body, const Behaviour& shape,
                                     std::uint64_t offset, std::vector<char>& buffer,
                                     httplib::DataSink& sink) {
    // Checked before the stall, so when both limits are reached the connection closes instead of
    // hanging.
    if (shape.dropAfter && offset >= *shape.dropAfter) return false;
    if (shape.stallAfter && offset >= *shape.stallAfter) {
        WaitUntilStopped();
        return false;
    }
    // The piece ends at the nearest limit and never crosses it. With StallAfter(1000) on 4000
    // bytes the first call sends bytes 0 to 999 and the second, at offset 1000, stalls. The checks
    // above keep offset below both limits, so end - offset cannot wrap round.
    std::uint64_t end = body.size();
    if (shape.dropAfter) end = std::min(end, *shape.dropAfter);
    if (shape.stallAfter) end = std::min(end, *shape.stallAfter);
    std::uint64_t chunk = std::min<std::uint64_t>(end - offset, kChunkSize);
    if (shape.trickleBytes > 0) {
        chunk = std::min(chunk, shape.trickleBytes);
        // No wait at offset 0: the first piece goes out right away, and the interval lies between
        // pieces.
        if (offset > 0 && !WaitFor(shape.trickleInterval)) return false;
    }
    if (shape.pacedBytes > 0) {
        chunk = std::min(chunk, shape.pacedBytes);
        // Takes one credit per call, the first piece included, so a paced answer sends no body
        // bytes until AllowPieces was called.
        if (!WaitForPiece()) return false;
    }
    buffer.resize(static_cast<std::size_t>(chunk));
    if (!body.Read(offset, buffer.data(), buffer.size())) return false;
    return sink.write(buffer.data(), buffer.size());
}

// ---- LoopbackServer
// --------------------------------------------------------------------------------

LoopbackServer::LoopbackServer(std::vector<std::filesystem::path> roots)
    : impl_(std::make_unique<Impl>(std::move(roots))) {}

LoopbackServer::~LoopbackServer() {
    // Workers and the listener use impl_, so they must be finished before it is destroyed.
    Stop();
}

bool LoopbackServer::Start(std::uint16_t port) {
    // A running server stays on its port, whichever port is asked for here.
    if (IsRunning()) return true;
    return impl_->Start(port);
}

void LoopbackServer::Stop() {
    impl_->Stop();
}

bool LoopbackServer::IsRunning() const {
    return impl_->server_ != nullptr;
}

std::uint16_t LoopbackServer::port() const {
    return impl_->port_;
}

const std::string& LoopbackServer::error() const {
    return impl_->error_;
}

std::string LoopbackServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port_) + "/";
}

// Strips all leading slashes because baseUrl() ends in one: "a", "/a" and "//a" give the same
// address, and an empty path gives baseUrl() itself.
std::string LoopbackServer::Url(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return baseUrl() + std::string(path);
}

void LoopbackServer::SetBehaviour(std::string path, Behaviour behaviour) {
    // Replaces the whole entry, including what was left of an earlier ForRequests count. Answers
    // already under way keep their copy.
    std::lock_guard lock(impl_->mutex_);
    impl_->behaviours_.insert_or_assign(std::move(path), std::move(behaviour));
}

void LoopbackServer::ClearBehaviour(const std::string& path) {
    std::lock_guard lock(impl_->mutex_);
    impl_->behaviours_.erase(path);
}

void LoopbackServer::ClearBehaviours() {
    std::lock_guard lock(impl_->mutex_);
    impl_->behaviours_.clear();
}

void LoopbackServer::AllowPieces(std::uint64_t count) {
    {
        std::lock_guard lock(impl_->stopMutex_);
        auto& credits = impl_->pieceCredits_;
        // Adds without overflow: comparing with the maximum less count finds a sum that would
        // wrap, and the credits then stay at the maximum.
        credits = credits > std::numeric_limits<std::uint64_t>::max() - count
                      ? std::numeric_limits<std::uint64_t>::max()
                      : credits + count;
    }
    // All waiters share the signal; waking just one might pick a stalled or delayed answer, which
    // goes back to sleep while the paced one never hears of its credit.
    impl_->stopSignal_.notify_all();
}

void LoopbackServer::AllowAllPieces() {
    // Reaches the maximum from any state: 0 credits plus the maximum is the maximum, and anything
    // above 0 is capped there.
    AllowPieces(std::numeric_limits<std::uint64_t>::max());
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const {
    std::lock_guard lock(impl_->mutex_);
    // A copy made under the lock, so the caller can walk through it while new requests arrive.
    return impl_->requests_;
}

std::vector<LoopbackServer::Request> LoopbackServer::RequestsFor(std::string_view path) const {
    std::lock_guard lock(impl_->mutex_);
    std::vector<Request> matching;
    for (const auto& request : impl_->requests_) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

void LoopbackServer::ClearRequests() {
    std::lock_guard lock(impl_->mutex_);
    impl_->requests_.clear();
}

// Starts at any offset, so the expected bytes of a range can be made without those before it.
std::string LoopbackServer::GeneratedBytes(std::uint64_t offset, std::uint64_t size) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    detail::FillGenerated(offset, bytes.data(), bytes.size());
    return bytes;
}
