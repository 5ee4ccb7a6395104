/*
 * Checks what callers of the NetworkManager can rely on: when and how often a callback comes, what
 * it carries, what reaches the log and what is left on disk. Each request writes its result into a
 * shared outcome object, which the test reads after running frames. Text requests, downloads to a
 * file and pack downloads are covered in turn. They differ in timing: a text request that fails at
 * once calls back on a later frame, a pack request in the frame of sending.
 */
#include "src/net/NetworkManager.h"

#include <memory>
#include <optional>
#include <vector>

#include "platform/assets/PackWriter.h"
#include "tests/src/net/NetFixture.h"

using Vexo::Networking::NetworkManager;
using Serve = TestServer::Behaviour;
namespace fs = std::filesystem;

namespace {

// What one text request reported.
struct TextOutcome {
    // Counted rather than flagged, so a second callback for the same request shows up.
    int calls = 0;
    bool success = false;
    std::optional<std::string> text;
};

struct BundleOutcome {
    int calls = 0;
    // Stays -1 until the callback comes, a value no real frame has.
    int frame = -1;
    bool success = false;
    std::shared_ptr<AssetBundle> bundle;
    std::optional<std::string> error;
    // Grows in step with progressFrames: entry i of both belongs to the same progress call.
    std::vector<float> progress;
    std::vector<int> progressFrames;
};

// Builds a loadable pack padded with about the given number of noise bytes. The noise is the same
// on every run but looks random, so compression could hardly shrink it.
std::string PackBytes(const std::string& name, std::size_t noise) {
    PackWriter writer(name);
    EXPECT_TRUE(writer.Add("marker.txt", name));
    std::vector<std::uint8_t> bytes(noise);
    // A fixed start value makes the bytes repeatable. The unsigned arithmetic wraps at 32 bits and
    // the top eight are used: from 7 the first state is 1025555898, which gives the byte 61.
    std::uint32_t state = 7;
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    EXPECT_TRUE(writer.Add("noise.png", bytes));
    auto written = writer.Write();
    return {written->begin(), written->end()};
}

}  // namespace

class NetworkManagerTest : public NetFixture {
protected:
    // The callback shares ownership of the outcome, so a late call still writes to living memory
    // even if the test has moved on.
    NetworkManager::TextCallback Recorder(const std::shared_ptr<TextOutcome>& out) {
        return [out](bool success, const std::optional<std::string>& text) {
            ++out->calls;
            out->success = success;
            out->text = text;
        };
    }

    std::shared_ptr<TextOutcome> Fetch(const std::string& url, std::uint64_t maxBodySize = 0) {
        auto out = std::make_shared<TextOutcome>();
        network->Fetch(url, Recorder(out), maxBodySize);
        EXPECT_TRUE(RunNet([&] { return out->calls > 0; })) << url;
        // Waiting stops at the first callback. These extra frames give a second one the chance to
        // appear before the count is checked.
        RunFrames(3);
        EXPECT_EQ(out->calls, 1) << url;
        return out;
    }

    // Returns right after sending, unlike Fetch above, so the test can steer the server while the
    // download runs. The caller has to wait for calls to rise.
    std::shared_ptr<BundleOutcome> DownloadBundle(const std::string& url) {
        auto out = std::make_shared<BundleOutcome>();
        network->DownloadAssetBundle(
            url,
            [out](float p) {
                out->progress.push_back(p);
                out->progressFrames.push_back(Time::frameCount());
            },
            [out](bool success, std::shared_ptr<AssetBundle> bundle,
                  const std::optional<std::string>& error) {
                ++out->calls;
                out->frame = Time::frameCount();
                out->success = success;
                out->bundle = std::move(bundle);
                out->error = error;
            });
        return out;
    }
};

TEST_F(NetworkManagerTest, FetchHandsBackTheBodyAndStampsTheUserAgent) {
    Serve("doc.txt", "hello");
    auto out = Fetch(server.Url("doc.txt"));
    EXPECT_TRUE(out->success);
    EXPECT_EQ(out->text, "hello");
    // Verbose logs the body as it is, without a prefix.
    EXPECT_EQ(LinesEqualTo("hello"), 1);

    auto requests = server.RequestsFor("/doc.txt");
    ASSERT_EQ(requests.size(), 1u);
    // The operating system comes before the device model.
    EXPECT_EQ(requests[0].Header("User-Agent"), "Skavo/1.0 (TestOS 14; Phone X2) Kestrani");

    // The text is put together from the current device facts on each call. The model's own
    // brackets are passed on as they are.
    engine->facts().deviceModel = "Quarn 4a (5G)";
    EXPECT_EQ(network->GetUserAgent(), "Skavo/1.0 (TestOS 14; Quarn 4a (5G)) Kestrani");
}

TEST_F(NetworkManagerTest, EmptyBodyIsSuccessWithEmptyText) {
    server.SetBehaviour("/empty", Serve::EmptyBody());
    auto out = Fetch(server.Url("empty"));
    EXPECT_TRUE(out->success);
    // An optional that holds an empty text, which differs from the missing text of a failure.
    EXPECT_EQ(out->text, "");
}

// One way for a text request to fail, with the words that must turn up in the log.
struct FailureCase {
    const char* name;
    // A function instead of a finished address, because the table is built before the test's
    // server is running and has a port.
    std::function<std::string(TestServer&)> arrange;  // gives the address to fetch
    const char* logged;                               // part of the logged reason
};

// GoogleTest finds this by its name and uses it to print the parameter. Without it the output
// would show the raw bytes of the struct.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class FetchFailure : public NetworkManagerTest,
                     public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailure, CallsBackFalseWithoutTextAndLogsTheReason) {
    // The file exists in all cases, so a body that slipped into the log on failure would be
    // recognised by its text.
    Serve("doc.txt", "secret body");
    const std::string url = GetParam().arrange(server);
    auto out = Fetch(url);
    EXPECT_FALSE(out->success);
    EXPECT_FALSE(out->text.has_value());
    EXPECT_TRUE(log.Contains(GetParam().logged)) << url;
    EXPECT_FALSE(log.Contains("secret body"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FetchFailure,
    ::testing::Values(
        FailureCase{"NotFound", [](TestServer& s) { return s.Url("missing.txt"); }, "404"},
        FailureCase{"ServerError",
                    [](TestServer& s) {
                        s.SetBehaviour("/doc.txt", Serve::Status(503));
                        return s.Url("doc.txt");
                    },
                    "503"},
        FailureCase{"DroppedConnection",
                    [](TestServer& s) {
                        // The server announces 1000 bytes and closes after 10, which leaves the
                        // 990 named in the expected message.
                        s.SetBehaviour("/doc.txt", Serve::DropAfter(10).WithGenerated(1000));
                        return s.Url("doc.txt");
                    },
                    "transfer closed with 990 bytes remaining"},
        FailureCase{"UnsupportedScheme",
                    [](TestServer&) { return std::string("ftp://127.0.0.1/doc.txt"); },
                    "Unsupported protocol"}),
    [](const auto& info) { return std::string(info.param.name); });

// The caller may still be setting up what the callback touches: never inside the call.
TEST_F(NetworkManagerTest, FetchThatFailsAtOnceCallsBackOnALaterFrame) {
    // None of these addresses leads to a request that could be sent, so the failure is known
    // immediately.
    for (const char* url : {"ftp://127.0.0.1/doc.txt", "no address at all", ""}) {
        SCOPED_TRACE(url);
        auto out = std::make_shared<TextOutcome>();
        const int sentFrame = Time::frameCount();
        // Captured by reference, which works because the callback comes during the two frames
        // below, while the variable still exists.
        int calledInFrame = -1;
        network->Fetch(url,
                       [out, &calledInFrame](bool success, const std::optional<std::string>& text) {
                           ++out->calls;
                           out->success = success;
                           out->text = text;
                           calledInFrame = Time::frameCount();
                       });
        // The outcome must be untouched when Fetch returns. The frame comparison further down then
        // shows that the callback waited for a later frame.
        EXPECT_EQ(out->calls, 0) << "called back inside Fetch";
        RunFrames(2);
        EXPECT_EQ(out->calls, 1);
        EXPECT_GT(calledInFrame, sentFrame);
        EXPECT_FALSE(out->success);
    }
}

TEST_F(NetworkManagerTest, FetchWithoutCallbackStillRequestsAndLogs) {
    Serve("doc.txt", "hello");
    network->Fetch(server.Url("doc.txt"));
    // With no callback, the body in the verbose log is the sign that the answer was handled.
    EXPECT_TRUE(RunNet([&] { return log.Contains("hello"); }));
    EXPECT_EQ(server.RequestsFor("/doc.txt").size(), 1u);
}

TEST_F(NetworkManagerTest, LogWritesOnlyAtVerbose) {
    Serve("doc.txt", "hello");
    network->logLevel = NetworkManager::LogLevel::None;
    network->Log("quiet");
    Fetch(server.Url("doc.txt"));
    // A failed request too, since its reason would be logged at Verbose. At None not even that may
    // appear.
    Fetch(server.Url("missing.txt"));
    EXPECT_TRUE(log.lines().empty());

    network->logLevel = NetworkManager::LogLevel::Verbose;
    network->Log("[x] as is");
    EXPECT_EQ(LinesEqualTo("[x] as is"), 1);
}

TEST_F(NetworkManagerTest, BodyOverTheLimitIsAFailure) {
    // One answer states its length and the other doesn't, so the limit has to hold both when the
    // size is known beforehand and when it shows only as data arrives.
    server.SetBehaviour("/sized", Serve::Generated(5000));
    server.SetBehaviour("/unsized", Serve::Generated(5000).WithoutLength());
    for (const char* path : {"sized", "unsized"}) {
        auto out = Fetch(server.Url(path), 4999);
        EXPECT_FALSE(out->success) << path;
        EXPECT_FALSE(out->text.has_value()) << path;
    }
    // One line for each of the two paths.
    EXPECT_EQ(log.Count("larger than the limit of 4999 bytes"), 2);
    // The limit itself is allowed: 5000 bytes pass at 5000 and fail at 4999.
    EXPECT_TRUE(Fetch(server.Url("sized"), 5000)->success);
}

TEST_F(NetworkManagerTest, DownloadReplacesTheFileWholeBeforeCallingBack) {
    Serve("doc.txt", "new");
    const fs::path folder = dataDir() / "downloads";
    const fs::path destination = folder / "doc.txt";
    // Longer than the new content on purpose: writing over it without cutting it would leave
    // "newer and longer content".
    WriteFile(destination, "older and longer content");
    auto out = std::make_shared<TextOutcome>();
    std::string fileAtCallback;
    network->Download(server.Url("doc.txt"), destination.string(),
                      [&, out](bool success, const std::optional<std::string>& text) {
                          // Read inside the callback, because the caller may open the file there.
                          // Reading it afterwards wouldn't show that it was complete in time.
                          fileAtCallback = ReadFile(destination);
                          Recorder(out)(success, text);
                      });
    ASSERT_TRUE(RunNet([&] { return out->calls > 0; }));
    EXPECT_TRUE(out->success);
    EXPECT_EQ(out->text, "new");
    EXPECT_EQ(fileAtCallback, "new");
    // Lists the whole folder, so a temporary file of any name would be noticed.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"doc.txt"}) << "no partial file is left beside it";
}

TEST_F(NetworkManagerTest, FailedDownloadLeavesTheFileAsItWas) {
    const fs::path destination = dataDir() / "doc.txt";
    WriteFile(destination, "kept");
    auto out = std::make_shared<TextOutcome>();
    // The server answers 404, and neither the old content nor the file itself may be touched by
    // that.
    network->Download(server.Url("missing.txt"), destination.string(), Recorder(out));
    ASSERT_TRUE(RunNet([&] { return out->calls > 0; }));
    EXPECT_FALSE(out->success);
    EXPECT_FALSE(out->text.has_value());
    EXPECT_EQ(ReadFile(destination), "kept");
}

// The one outcome in these tests without a callback: when the file can't be written, the request
// ends with a log line. A caller that waits for the callback would wait for ever.
TEST_F(NetworkManagerTest, UnwritableDestinationStopsWithoutCallingBack) {
    Serve("doc.txt", "body");
    auto out = std::make_shared<TextOutcome>();
    network->Download(server.Url("doc.txt"), (dataDir() / "no-such-folder" / "doc.txt").string(),
                      Recorder(out));
    ASSERT_TRUE(RunNet([&] { return log.Contains("stopped"); }));
    // A few more frames, so a callback that came late would still be counted.
    RunFrames(3);
    EXPECT_EQ(out->calls, 0);
    EXPECT_TRUE(log.Contains("no-such-folder"));
}

TEST_F(NetworkManagerTest, DownloadAssetBundleReportsProgressThenTheLoadedPack) {
    // The first piece arrives, is seen as progress, and only then does the rest follow, so the
    // download spans frames however busy the machine is.
    const std::string pack = PackBytes("scene1", 60000);
    // More than 60000 bytes in pieces of 20000 make several steps, so one released piece can't
    // complete the download.
    Serve("scene1", pack);
    server.SetBehaviour("/scene1", Serve::Paced(20000));
    // Taken before sending, to be compared with the frame of the first progress call.
    const int sentFrame = Time::frameCount();
    auto out = DownloadBundle(server.Url("scene1"));
    server.AllowPieces(1);
    // The first progress values can be zero while nothing has arrived. A value above zero proves
    // that the first piece was received.
    ASSERT_TRUE(RunNet([&] { return !out->progress.empty() && out->progress.back() > 0.0f; }));
    server.AllowAllPieces();
    ASSERT_TRUE(RunNet([&] { return out->calls > 0; }));
    RunFrames(3);

    EXPECT_EQ(out->calls, 1);
    ASSERT_TRUE(out->success) << out->error.value_or("");
    ASSERT_NE(out->bundle, nullptr);
    EXPECT_EQ(out->bundle->name(), "scene1");
    EXPECT_FALSE(out->error.has_value());
    ASSERT_FALSE(out->progress.empty());
    EXPECT_EQ(out->progressFrames.front(), sentFrame)
        << "the first progress comes in the frame of sending";
    for (size_t i = 0; i < out->progress.size(); ++i) {
        EXPECT_GE(out->progress[i], 0.0f);
        EXPECT_LE(out->progress[i], 1.0f);
        // The first entry has no predecessor to compare with.
        if (i == 0) continue;
        EXPECT_GE(out->progress[i], out->progress[i - 1]);
        // Consecutive frame numbers rule out both two calls in one frame and a frame without one.
        EXPECT_EQ(out->progressFrames[i], out->progressFrames[i - 1] + 1) << "once per frame";
    }
    // Only a value above zero is asked for: a last progress of exactly 1 is not something callers
    // may count on here.
    EXPECT_GT(out->progress.back(), 0.0f);
    auto requests = server.RequestsFor("/scene1");
    ASSERT_EQ(requests.size(), 1u);
    // Pack downloads go out with the same User-Agent as text requests.
    EXPECT_EQ(requests[0].Header("User-Agent"), network->GetUserAgent());
}

TEST_F(NetworkManagerTest, DownloadAssetBundleFailureGivesTheErrorText) {
    Serve("notapack", "plain text, not a pack");
    // The first fails at the server. The second arrives in full but can't be loaded as a pack, and
    // must be reported in the same way.
    for (const char* path : {"missing", "notapack"}) {
        auto out = DownloadBundle(server.Url(path));
        ASSERT_TRUE(RunNet([&] { return out->calls > 0; })) << path;
        EXPECT_FALSE(out->success) << path;
        EXPECT_EQ(out->bundle, nullptr) << path;
        ASSERT_TRUE(out->error.has_value()) << path;
        EXPECT_FALSE(out->error->empty()) << path;
    }
}

TEST_F(NetworkManagerTest, BundleRequestThatFailsAtOnceCompletesInTheFrameOfSending) {
    const int sentFrame = Time::frameCount();
    auto out = DownloadBundle("ftp://127.0.0.1/scene1");
    ASSERT_TRUE(RunNet([&] { return out->calls > 0; }));
    // The counterpart to Fetch: here the callback already comes in the frame of sending, so what
    // it uses must be ready before the call.
    EXPECT_EQ(out->frame, sentFrame);
    // No progress is reported for a request that never got going, so a caller can't rely on a
    // first progress call before the result.
    EXPECT_TRUE(out->progress.empty());
    EXPECT_FALSE(out->success);
    EXPECT_TRUE(out->error.has_value());
}
