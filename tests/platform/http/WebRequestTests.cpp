/*
 * Pins down what a client request promises, using real sockets against the fixture's server. A
 * test scripts a behaviour for a path, sends a request and pumps until it ends or reaches a chosen
 * byte count, then checks error, status, body and progress together. Pump is where answers arrive
 * and callbacks run, so many tests depend on what is true before, during and after a pump.
 * Behaviours that stall after a known number of bytes hold a request in mid-flight without relying
 * on timing.
 */
#include <algorithm>
#include <vector>

#include "tests/platform/http/HttpFixture.h"

using namespace std::chrono_literals;
using Behaviour = TestServer::Behaviour;

namespace {

class WebRequestTest : public HttpFixture {
protected:
    // Sends a request for path and pumps until the client has received `bytes` of its body.
    WebRequest SendAndReceive(std::string_view path, std::uint64_t bytes) {
        WebRequest request = WebRequest::Get(server_.Url(path));
        request.Send();
        // Waits for the byte count and not for the end, so a behaviour that stalls leaves the
        // request running when it is returned. Bytes may arrive in larger lots, hence at least and
        // not exactly.
        EXPECT_TRUE(PumpUntil([&] { return request.downloadedBytes() >= bytes; }));
        return request;
    }
};

TEST_F(WebRequestTest, TextBodyArrivesWithStatusAndFullProgress) {
    WriteFile(first_ / "hello.txt", "hello there");
    const WebRequest request = Fetch("hello.txt");
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.text(), "hello there");
    EXPECT_EQ(request.downloadedBytes(), 11u);
    EXPECT_FLOAT_EQ(request.downloadProgress(), 1.0f);
    // Header names are matched without regard to case, as HTTP requires.
    EXPECT_EQ(request.GetResponseHeader("content-type"), "text/plain");
}

TEST_F(WebRequestTest, BinaryBodyKeepsEveryByte) {
    std::string bytes;
    // Runs through all 256 byte values four times, so zero bytes and line ends are included and
    // any handling as text or as a C string would show.
    for (int i = 0; i < 1024; ++i) bytes.push_back(static_cast<char>(i % 256));
    WriteFile(first_ / "data.bin", bytes);
    const WebRequest request = Fetch("data.bin");
    ASSERT_EQ(request.error(), "");
    const auto data = request.data();
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

TEST_F(WebRequestTest, StateAndCallbacksChangeOnlyInsidePump) {
    // The body comes in small pieces with pauses, so it spans many frames and leaves time between
    // pumps in which a stray change could happen.
    server_.SetBehaviour("/trickle", Behaviour::Trickle(500, 5ms).WithGenerated(3000));
    WebRequest request = WebRequest::Get(server_.Url("trickle"));
    // True just while Pump runs on this thread. The callbacks read it to tell whether they were
    // called from there.
    bool insidePump = false;
    int calls = 0;
    int callsOutsidePump = 0;
    const WebRequest* seen = nullptr;
    request.SetCompletedCallback([&](const WebRequest& done) {
        ++calls;
        if (!insidePump) ++callsOutsidePump;
        seen = &done;
    });
    request.SetProgressCallback([&](float) {
        if (!insidePump) ++callsOutsidePump;
    });
    request.Send();
    // Sending starts the request but can't finish it, even if the answer were instant.
    EXPECT_FALSE(request.isDone());

    int changesBetweenFrames = 0;
    for (int frame = 0; frame < 100000 && calls == 0; ++frame) {
        insidePump = true;
        WebRequestSystem::Pump();
        insidePump = false;
        // State is read, the thread sleeps, and the state is read again. Bytes keep arriving
        // during the sleep, so a difference would mean that they become visible without a pump,
        // and callers could see values change in the middle of a frame.
        const bool done = request.isDone();
        const float progress = request.downloadProgress();
        const auto bytes = request.downloadedBytes();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (request.isDone() != done || request.downloadProgress() != progress ||
            request.downloadedBytes() != bytes) {
            ++changesBetweenFrames;
        }
    }
    ASSERT_EQ(calls, 1);
    // Further pumps must not report the same completion again.
    for (int frame = 0; frame < 5; ++frame) WebRequestSystem::Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callsOutsidePump, 0);
    EXPECT_EQ(changesBetweenFrames, 0);
    // The callback is handed the caller's own object, not a copy.
    EXPECT_EQ(seen, &request);
    EXPECT_EQ(WebRequestSystem::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, RequestHeadersReachTheServer) {
    WriteFile(first_ / "hello.txt", "hi");
    WebRequest request = WebRequest::Get(server_.Url("hello.txt?v=2"));
    request.SetRequestHeader("User-Agent", "first");
    // Setting the name again in another case replaces the value and adds no second header, which
    // the count of one at the end confirms on the server's side. The nested parentheses and
    // semicolon have to arrive unchanged.
    request.SetRequestHeader("user-agent", "Skavo/1.0 (Linux 6.1; Quarn 4a (5G)) Kestrani");
    EXPECT_EQ(request.GetRequestHeader("USER-AGENT"),
              "Skavo/1.0 (Linux 6.1; Quarn 4a (5G)) Kestrani");
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    ASSERT_EQ(request.error(), "");

    // The log is looked up by path alone; the part after the question mark is kept separately as
    // the query.
    const auto log = server_.RequestsFor("/hello.txt");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].query, "v=2");
    EXPECT_EQ(log[0].Header("User-Agent"), "Skavo/1.0 (Linux 6.1; Quarn 4a (5G)) Kestrani");
    EXPECT_EQ(std::count_if(log[0].headers.begin(), log[0].headers.end(),
                            [](const auto& h) { return h.first == "User-Agent"; }),
              1);
}

TEST_F(WebRequestTest, ErrorStatusesFailWithTheStatusLine) {
    struct Case {
        const char* path;
        int status;
        const char* error;
    };
    // The body is there to show that the error text comes from the status line and not from what
    // the server wrote.
    server_.SetBehaviour("/boom", Behaviour::Status(500).WithBody("broken"));
    server_.SetBehaviour("/busy", Behaviour::Status(503));
    server_.SetBehaviour("/teapot", Behaviour::Status(418));
    server_.SetBehaviour("/moved", Behaviour::Status(304));
    // The first case has neither file nor behaviour and gets the server's own 404. Status 304 is
    // the exception: it is outside the 2xx range but no failure, so its error stays empty and
    // callers must look at the code to notice it.
    const Case cases[] = {
        {"missing.json", 404, "HTTP/1.1 404 Not Found"},
        {"boom", 500, "HTTP/1.1 500 Internal Server Error"},
        {"busy", 503, "HTTP/1.1 503 Service Unavailable"},
        {"teapot", 418, "HTTP/1.1 418 I'm a teapot"},
        {"moved", 304, ""},
    };
    for (const Case& c : cases) {
        const WebRequest request = Fetch(c.path);
        EXPECT_EQ(request.responseCode(), c.status) << c.path;
        EXPECT_EQ(request.error(), c.error) << c.path;
    }
}

TEST_F(WebRequestTest, EmptyBodySucceeds) {
    server_.SetBehaviour("/empty", Behaviour::EmptyBody());
    const WebRequest request = Fetch("empty");
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.text(), "");
    // Received over expected would be 0 / 0 here; a finished empty body counts as complete.
    EXPECT_FLOAT_EQ(request.downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, DownloadStreamsIntoTheFile) {
    // The odd 17 bytes keep the size from being a multiple of common buffer sizes, so a last
    // partial block that isn't written would show.
    constexpr std::uint64_t kSize = 3 * 1024 * 1024 + 17;
    server_.SetBehaviour("/pack", Behaviour::Generated(kSize));
    const auto destination = base_ / "pack.zip";
    WebRequest request = WebRequest::Get(server_.Url("pack"));
    request.SetDownloadFile(destination);
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    ASSERT_EQ(request.error(), "");
    // A body that goes to a file isn't kept in memory as well, though its bytes are still counted.
    EXPECT_EQ(request.text(), "");
    EXPECT_EQ(request.downloadedBytes(), kSize);
    EXPECT_EQ(ReadFile(destination), TestServer::GeneratedBytes(0, kSize));
    // The .part name belongs to a download in progress and must be gone once the file is in place.
    EXPECT_FALSE(std::filesystem::exists(base_ / "pack.zip.part"));
}

TEST_F(WebRequestTest, FailedDownloadLeavesTheExistingFileAlone) {
    server_.SetBehaviour("/dropped", Behaviour::DropAfter(1000).WithGenerated(5000));
    server_.SetBehaviour("/large", Behaviour::Generated(5000));
    struct Case {
        const char* path;
        std::uint64_t maxBodySize;
    };
    // Three ways to fail at different points: an error status, a connection lost after 1000 of
    // 5000 bytes, and a body of 5000 over a limit of 4000. In each case the old file must survive,
    // so a caller can go on using its last good copy.
    const Case cases[] = {{"missing", 0}, {"dropped", 0}, {"large", 4000}};
    const auto destination = base_ / "config.json";
    for (const Case& c : cases) {
        // Written anew for each case, so damage done by one can't be blamed on the next.
        WriteFile(destination, "good old copy");
        WebRequest request = WebRequest::Get(server_.Url(c.path));
        request.SetDownloadFile(destination);
        request.SetMaxBodySize(c.maxBodySize);
        request.Send();
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_NE(request.error(), "") << c.path;
        EXPECT_EQ(ReadFile(destination), "good old copy") << c.path;
        EXPECT_FALSE(std::filesystem::exists(base_ / "config.json.part")) << c.path;
    }
}

TEST_F(WebRequestTest, DownloadIntoAMissingFolderFails) {
    WriteFile(first_ / "hello.txt", "hi");
    WebRequest request = WebRequest::Get(server_.Url("hello.txt"));
    // Missing parent folders are not created; the request ends with an error that names the cause.
    request.SetDownloadFile(base_ / "no" / "such" / "folder" / "hello.txt");
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_TRUE(request.error().starts_with("Cannot write file")) << request.error();
}

TEST_F(WebRequestTest, TimeLimitEndsAnAnswerThatNeverComes) {
    server_.SetBehaviour("/slow", Behaviour::DelayHeaders(60s));
    WebRequest request = WebRequest::Get(server_.Url("slow"));
    // The limit is in seconds and covers the whole request. The server holds its headers back for
    // 60 seconds, so the limit is what ends the wait.
    request.SetTimeout(1);
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_NE(request.error(), "");
    // No status line arrived, so the code stays 0. That tells a caller that there was no answer at
    // all, as opposed to a bad one.
    EXPECT_EQ(request.responseCode(), 0);
}

// A server that accepts the request and then says nothing ends it once the stall time passed,
// though no whole-request limit is set.
TEST_F(WebRequestTest, StallTimeEndsARequestThatReceivesNothing) {
    // Reads the default from a request that isn't sent.
    EXPECT_EQ(WebRequest::Get(server_.Url("x")).stallTimeout(), 30);
    server_.SetBehaviour("/silent", Behaviour::DelayHeaders(600s));
    // No SetTimeout call here, so the stall time alone has to end the request.
    WebRequest request = WebRequest::Get(server_.Url("silent"));
    request.SetStallTimeout(1);
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_NE(request.error(), "");
    EXPECT_EQ(request.responseCode(), 0);
}

TEST_F(WebRequestTest, ProgressFollowsContentLength) {
    server_.SetBehaviour("/stalled", Behaviour::StallAfter(1000).WithGenerated(4000));
    std::vector<float> reported;
    WebRequest request = WebRequest::Get(server_.Url("stalled"));
    request.SetProgressCallback([&](float progress) { reported.push_back(progress); });
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.downloadedBytes() >= 1000; }));
    // No more bytes will come. The extra pumps show that a stalled request stays unfinished and
    // its progress stays put.
    for (int frame = 0; frame < 5; ++frame) WebRequestSystem::Pump();

    EXPECT_FALSE(request.isDone());
    // The status can be read as soon as the headers are in, before the body is complete.
    EXPECT_EQ(request.responseCode(), 200);
    // 1000 of the announced 4000 bytes.
    EXPECT_FLOAT_EQ(request.downloadProgress(), 0.25f);
    ASSERT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back(), 0.25f);
    // This check lets equal neighbours pass; the paced test further down demands a strict rise.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

TEST_F(WebRequestTest, ProgressStaysZeroWhileTheLengthIsUnknown) {
    // Without a length there is nothing to divide by, so progress reads 0 although 1000 bytes are
    // in. Callers who need a sign of life have to use the byte count.
    server_.SetBehaviour("/chunked",
                         Behaviour::StallAfter(1000).WithGenerated(4000).WithoutLength());
    const WebRequest request = SendAndReceive("chunked", 1000);
    EXPECT_FALSE(request.isDone());
    EXPECT_FLOAT_EQ(request.downloadProgress(), 0.0f);
}

TEST_F(WebRequestTest, TrickledBodyReportsRisingProgressAndArrivesWhole) {
    // Each piece is let go once the one before it has been seen, so the body spans pumps.
    server_.SetBehaviour("/trickle", Behaviour::Paced(1000).WithGenerated(5000));
    std::vector<float> reported;
    WebRequest request = WebRequest::Get(server_.Url("trickle"));
    request.SetProgressCallback([&](float progress) { reported.push_back(progress); });
    request.Send();
    for (std::uint64_t piece = 1; piece <= 5; ++piece) {
        // Releases one piece and waits for it before the next, so pieces can't merge into a single
        // pump on a slow machine.
        server_.AllowPieces(1);
        // Testing isDone as well ends the wait when the request fails early; the byte count alone
        // would keep it pumping up to the frame cap.
        ASSERT_TRUE(PumpUntil(
            [&] { return request.isDone() || request.downloadedBytes() >= piece * 1000; }));
    }
    ASSERT_TRUE(PumpUntilDone(request));
    ASSERT_EQ(request.error(), "");
    EXPECT_EQ(request.text(), TestServer::GeneratedBytes(0, 5000));
    // Two reports are enough to show that progress came during the download and not just at its
    // end.
    EXPECT_GE(reported.size(), 2u);
    // The search looks for a neighbour that is not larger than the one before it. Finding none
    // means a strict rise: 0.2, 0.4 passes and 0.2, 0.2 fails, so a pump without new bytes must
    // not report again.
    EXPECT_TRUE(std::adjacent_find(reported.begin(), reported.end(), std::greater_equal<>()) ==
                reported.end());
    for (float progress : reported) {
        EXPECT_GT(progress, 0.0f);
        EXPECT_LE(progress, 1.0f);
    }
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtALaterPump) {
    server_.SetBehaviour("/stalled", Behaviour::StallAfter(1000).WithGenerated(4000));
    int calls = 0;
    WebRequest request = WebRequest::Get(server_.Url("stalled"));
    request.SetCompletedCallback([&](const WebRequest&) { ++calls; });
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.downloadedBytes() >= 1000; }));

    request.Abort();
    // Abort asks for the end but changes nothing visible yet, which keeps the rule that state
    // changes inside a pump.
    EXPECT_FALSE(request.isDone());
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.error(), "Request aborted");
    // Status and progress reached before the abort are kept, so a caller must read the error to
    // tell an aborted request from a good one.
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_FLOAT_EQ(request.downloadProgress(), 0.25f);
    // An aborted request still reports completion, once, so code waiting on the callback isn't
    // left hanging.
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, AbortBeforeAnyAnswerAndAfterTheEndAreHarmless) {
    WriteFile(first_ / "hello.txt", "hi");
    server_.SetBehaviour("/slow", Behaviour::DelayHeaders(60s));
    WebRequest waiting = WebRequest::Get(server_.Url("slow"));
    waiting.Send();
    // Comes straight after sending, before any pump has run, so the request may not have reached
    // the server yet.
    waiting.Abort();
    ASSERT_TRUE(PumpUntilDone(waiting));
    EXPECT_EQ(waiting.error(), "Request aborted");
    EXPECT_EQ(waiting.responseCode(), 0);

    WebRequest finished = Fetch("hello.txt");
    // The result is already settled; a late abort must not replace it with an error, even after
    // another pump.
    finished.Abort();
    WebRequestSystem::Pump();
    EXPECT_EQ(finished.error(), "");
    EXPECT_EQ(finished.text(), "hi");
}

TEST_F(WebRequestTest, DroppedConnectionFails) {
    server_.SetBehaviour("/dropped", Behaviour::DropAfter(1000).WithGenerated(4000));
    const WebRequest request = Fetch("dropped");
    EXPECT_NE(request.error(), "");
    // The headers came through before the connection broke, so the code says 200 although the body
    // is short. Success has to be judged by the error text.
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_LT(request.downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, UnsendableRequestsAreDoneAtOnceAndReportAtTheNextPump) {
    struct Case {
        std::string url;
        const char* errorStart;
    };
    // Malformed addresses include one with no host and one with a space in the host. The others
    // are well formed but use schemes other than http, and the file scheme would otherwise reach
    // the local disk.
    const Case cases[] = {
        {"not a url", "Malformed URL"},
        {"", "Malformed URL"},
        {"http://", "Malformed URL"},
        {"http://exa mple.com/", "Malformed URL"},
        {"ftp://127.0.0.1/file", "Unsupported protocol: ftp"},
        {"file:///etc/hostname", "Unsupported protocol: file"},
        {"gopher2://127.0.0.1/", "Unsupported protocol: gopher2"},
    };
    for (const Case& c : cases) {
        int calls = 0;
        WebRequest request = WebRequest::Get(c.url);
        request.SetCompletedCallback([&](const WebRequest&) { ++calls; });
        request.Send();
        // The request is finished when Send returns, yet its callback waits for the next pump.
        // Code that follows Send can therefore finish its own setup before the callback runs, the
        // same as for a request that really went out.
        EXPECT_TRUE(request.isDone()) << c.url;
        EXPECT_TRUE(request.error().starts_with(c.errorStart)) << c.url << ": " << request.error();
        EXPECT_EQ(calls, 0) << c.url;
        WebRequestSystem::Pump();
        EXPECT_EQ(calls, 1) << c.url;
    }
}

TEST_F(WebRequestTest, HeaderThatCouldSplitTheRequestIsRefused) {
    WebRequest request = WebRequest::Get(server_.Url("hello.txt"));
    // A line break in the value would end this header and let the rest pass as a second one.
    request.SetRequestHeader("X-Note", "fine\r\nX-Injected: yes");
    request.Send();
    EXPECT_TRUE(request.isDone());
    // The message names the header and leaves its value out.
    EXPECT_EQ(request.error(), "Invalid request header: X-Note");
    WebRequestSystem::Pump();
    // An empty log shows that the request was refused before anything was sent.
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToFiveHops) {
    WriteFile(first_ / "target.txt", "arrived");
    // Builds a chain from hop1 through hop6 to the target. Entering at hop2 takes five redirects,
    // entering at hop1 takes six, so the two fetches lie on either side of the limit.
    for (int hop = 1; hop <= 6; ++hop) {
        const std::string next = hop == 6 ? "/target.txt" : "/hop" + std::to_string(hop + 1);
        server_.SetBehaviour("/hop" + std::to_string(hop), Behaviour::Redirect(next));
    }
    const WebRequest fiveHops = Fetch("hop2");
    EXPECT_EQ(fiveHops.error(), "");
    EXPECT_EQ(fiveHops.responseCode(), 200);
    EXPECT_EQ(fiveHops.text(), "arrived");

    const WebRequest sixHops = Fetch("hop1");
    EXPECT_NE(sixHops.error(), "");
    // The one request is from the first fetch; the second gave up before reaching the target.
    EXPECT_EQ(server_.RequestsFor("/target.txt").size(), 1u);
}

TEST_F(WebRequestTest, RedirectToAnotherSchemeIsRefused) {
    // The address first sent is plain http and passes the check made when sending, so the scheme
    // has to be checked again for each redirect. The empty text shows that no local file was read.
    server_.SetBehaviour("/sneaky", Behaviour::Redirect("file:///etc/hostname"));
    const WebRequest request = Fetch("sneaky");
    EXPECT_NE(request.error(), "");
    EXPECT_EQ(request.text(), "");
}

TEST_F(WebRequestTest, MaxBodySizeFailsLargerBodies) {
    // 1 MiB is 1048576 bytes, the number in the error text below. A body of exactly this size
    // still fits; one byte more does not.
    constexpr std::uint64_t kLimit = 1024 * 1024;
    server_.SetBehaviour("/exact", Behaviour::Generated(kLimit));
    server_.SetBehaviour("/over", Behaviour::Generated(kLimit + 1));
    // With no length announced, the limit can't be checked from the headers and has to be applied
    // to the bytes as they arrive.
    server_.SetBehaviour("/over-chunked", Behaviour::Generated(kLimit + 1).WithoutLength());
    struct Case {
        const char* path;
        bool fits;
    };
    const Case cases[] = {{"exact", true}, {"over", false}, {"over-chunked", false}};
    for (const Case& c : cases) {
        WebRequest request = WebRequest::Get(server_.Url(c.path));
        request.SetMaxBodySize(kLimit);
        request.Send();
        ASSERT_TRUE(PumpUntilDone(request));
        if (c.fits) {
            EXPECT_EQ(request.error(), "") << c.path;
            EXPECT_EQ(request.text().size(), kLimit) << c.path;
        } else {
            EXPECT_EQ(request.error(), "Response body is larger than the limit of 1048576 bytes")
                << c.path;
            // Whatever was kept before the failure must not exceed the limit either, or the limit
            // would not bound memory.
            EXPECT_LE(request.text().size(), kLimit) << c.path;
        }
    }
}

TEST_F(WebRequestTest, DestroyedRequestIsAbortedAndNeverCallsBack) {
    server_.SetBehaviour("/stalled", Behaviour::StallAfter(1000).WithGenerated(4000));
    bool called = false;
    {
        WebRequest request = SendAndReceive("stalled", 1000);
        // Set after the first 1000 bytes, so the progress already made doesn't trip the flag. The
        // flag lives outside the block because the lambdas hold a reference to it.
        request.SetCompletedCallback([&](const WebRequest&) { called = true; });
        request.SetProgressCallback([&](float) { called = true; });
    }
    // Gives the aborted transfer time to be cleared away and any late callback a chance to show
    // itself.
    for (int frame = 0; frame < 20; ++frame) WebRequestSystem::Pump();
    EXPECT_FALSE(called);
    EXPECT_EQ(WebRequestSystem::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, ManyRequestsRunSideBySide) {
    constexpr int kCount = 24;
    std::vector<WebRequest> requests;
    int completed = 0;
    for (int i = 0; i < kCount; ++i) {
        const std::string path = "/body" + std::to_string(i);
        // Each body has its own length, from 1000 up to 1000 + 7919 * 23 = 183137 bytes. All
        // bodies start with the same bytes, so it is the length that gives away answers handed to
        // the wrong request.
        server_.SetBehaviour(path, Behaviour::Generated(1000 + 7919u * i));
        WebRequest request = WebRequest::Get(server_.Url(path));
        request.SetCompletedCallback([&](const WebRequest&) { ++completed; });
        request.Send();
        requests.push_back(std::move(request));  // moving a running request keeps it whole
    }
    // Counts completions and not finished requests, so a callback lost in the move would keep the
    // wait from succeeding.
    ASSERT_TRUE(PumpUntil([&] { return completed == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(requests[i].error(), "") << i;
        EXPECT_EQ(requests[i].text(), TestServer::GeneratedBytes(0, 1000 + 7919u * i)) << i;
    }
}

TEST_F(WebRequestTest, CompletionMaySendTheNextRequest) {
    WriteFile(first_ / "one.txt", "1");
    WriteFile(first_ / "two.txt", "2");
    // Declared outside the callback and before the first request, so it outlives both the callback
    // that fills it and the request that owns that callback.
    WebRequest second;
    WebRequest first = WebRequest::Get(server_.Url("one.txt"));
    first.SetCompletedCallback([&](const WebRequest& done) {
        // Runs inside Pump, so the system has to accept a new request while it is still reporting
        // finished ones. The choice of path also shows that the body is readable from the
        // callback.
        second = WebRequest::Get(server_.Url(done.text() == "1" ? "two.txt" : "missing"));
        second.Send();
    });
    first.Send();
    ASSERT_TRUE(PumpUntil([&] { return second.isDone(); }));
    EXPECT_EQ(second.text(), "2");
}

TEST_F(WebRequestTest, ShutdownAbortsRunningRequestsAndSendingStartsAgain) {
    WriteFile(first_ / "hello.txt", "hi");
    server_.SetBehaviour("/stalled", Behaviour::StallAfter(1000).WithGenerated(4000));
    WebRequest stalled = SendAndReceive("stalled", 1000);
    // The running request is not dropped silently: it ends like any aborted one, and its owner
    // sees that at a pump.
    WebRequestSystem::Shutdown();
    ASSERT_TRUE(PumpUntilDone(stalled));
    EXPECT_EQ(stalled.error(), "Request aborted");

    // No call is needed to start the system again; sending does it.
    const WebRequest after = Fetch("hello.txt");
    EXPECT_EQ(after.text(), "hi");
}

}  // namespace
