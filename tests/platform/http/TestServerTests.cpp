/*
 * Checks the test server through real client requests, so that other tests can rely on what it
 * serves. A test places files or registers behaviours for a path, fetches through the fixture, and
 * compares the answer with what was set up. Some tests also read the server's request log, which
 * shows what arrived no matter how the client fared.
 */
#include "tests/platform/http/HttpFixture.h"

using namespace std::chrono_literals;
using Behaviour = TestServer::Behaviour;

namespace {

using TestServerTest = HttpFixture;

TEST_F(TestServerTest, FirstFolderHoldingThePathAnswers) {
    // The same name in both folders shows that the order given to the server decides, while the
    // nested file exists in the second folder alone and shows the search going on.
    WriteFile(first_ / "shared.txt", "from first");
    WriteFile(second_ / "shared.txt", "from second");
    WriteFile(second_ / "deep" / "only.json", "{}");
    EXPECT_EQ(Fetch("shared.txt").text(), "from first");
    const WebRequest nested = Fetch("deep/only.json");
    EXPECT_EQ(nested.text(), "{}");
    EXPECT_EQ(nested.GetResponseHeader("Content-Type"), "application/json");
    EXPECT_EQ(Fetch("deep").responseCode(), 404);  // folders are not listed
}

TEST_F(TestServerTest, NothingOutsideTheFoldersIsServed) {
    WriteFile(base_ / "secret.txt", "keep out");
    std::filesystem::create_symlink(base_ / "secret.txt", first_ / "link.txt");
    // The escaped forms decode to parent folder steps, the third with a backslash. The link has a
    // harmless path inside the folder but points outside it, so checking the request path alone
    // would not stop it; the resolved target has to be checked too.
    for (const char* path :
         {"%2e%2e/secret.txt", "deep/%2e%2e/%2e%2e/secret.txt", "..%5csecret.txt", "link.txt"}) {
        const WebRequest request = Fetch(path);
        EXPECT_EQ(request.responseCode(), 404) << path;
        EXPECT_EQ(request.text().find("keep out"), std::string::npos) << path;
    }
}

TEST_F(TestServerTest, BehaviourForSomeRequestsThenTheFileAgain) {
    WriteFile(first_ / "config.json", "{\"ok\":true}");
    // The count is used up by three answers, after which the path falls back to the file. The log
    // keeps all four requests, scripted or not.
    server_.SetBehaviour("/config.json", Behaviour::Status(503).ForRequests(3));
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(Fetch("config.json").responseCode(), 503) << attempt;
    }
    const WebRequest answered = Fetch("config.json");
    EXPECT_EQ(answered.error(), "");
    EXPECT_EQ(answered.text(), "{\"ok\":true}");
    EXPECT_EQ(server_.RequestsFor("/config.json").size(), 4u);
}

TEST_F(TestServerTest, StopReleasesStalledAndDelayedAnswers) {
    server_.SetBehaviour("/stalled", Behaviour::StallAfter(10).WithGenerated(100));
    server_.SetBehaviour("/slow", Behaviour::DelayHeaders(60s));
    WebRequest stalled = WebRequest::Get(server_.Url("stalled"));
    WebRequest slow = WebRequest::Get(server_.Url("slow"));
    stalled.Send();
    slow.Send();
    // Both answers must be under way before the stop: ten body bytes prove the first, the log
    // entry proves the second, which has sent nothing the client could see.
    ASSERT_TRUE(PumpUntil([&] {
        return stalled.downloadedBytes() == 10 && server_.RequestsFor("/slow").size() == 1;
    }));

    server_.Stop();
    // Stopping breaks the connections, so both clients end with an error and need not wait out the
    // stall or the 60 second delay.
    ASSERT_TRUE(PumpUntil([&] { return stalled.isDone() && slow.isDone(); }));
    EXPECT_NE(stalled.error(), "");
    EXPECT_NE(slow.error(), "");
}

TEST_F(TestServerTest, EachServerGetsItsOwnFreePort) {
    WriteFile(second_ / "other.txt", "other");
    TestServer other({second_});
    ASSERT_TRUE(other.Start());
    EXPECT_NE(other.port(), server_.port());
    EXPECT_EQ(other.baseUrl(), "http://127.0.0.1:" + std::to_string(other.port()) + "/");
    // The path has a leading slash here and none elsewhere; Url accepts both.
    WebRequest request = WebRequest::Get(other.Url("/other.txt"));
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.text(), "other");

    TestServer clash({second_});
    // The port is already held by the other server, so starting must report failure with a message
    // and not move to another port.
    EXPECT_FALSE(clash.Start(other.port()));
    EXPECT_NE(clash.error(), "");
}

}  // namespace
