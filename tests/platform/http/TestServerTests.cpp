/*
 * Fetches from a real local HTTP server and checks which file answers, how conditional and range
 * requests are treated, and how scripted faults play out. The fixture supplies the running server,
 * the two folders it serves in order and their common base. A test writes files, may script a
 * behaviour for one path, then sends requests and pumps until they finish; `Fetch` is the short
 * form for a request without extra headers. The client's view of the answer is often compared with
 * the server's own record from `RequestsFor`, which is keyed by the path with its leading slash.
 */
#include "tests/platform/http/HttpFixture.h"

using namespace std::chrono_literals;
using Behaviour = TestServer::Behaviour;

namespace {

using TestServerTest = HttpFixture;

// The folders are tried in order: `shared.txt` exists in both and the first copy wins, while
// `deep/only.json` is found only because the search goes on to the second.
TEST_F(TestServerTest, FirstFolderHoldingThePathAnswers) {
    WriteFile(first_ / "shared.txt", "from first");
    WriteFile(second_ / "shared.txt", "from second");
    WriteFile(second_ / "deep" / "only.json", "{}");
    EXPECT_EQ(Fetch("shared.txt").text(), "from first");
    const WebRequest nested = Fetch("deep/only.json");
    EXPECT_EQ(nested.text(), "{}");
    EXPECT_EQ(nested.GetResponseHeader("Content-Type"), "application/json");
    EXPECT_EQ(Fetch("deep").responseCode(), 404);  // folders are not listed
}

// The file lies in the base folder, beside the served ones. `%2e` is an encoded dot and `%5c` an
// encoded backslash, so the server has to judge the decoded path. `link.txt` does sit in a served
// folder, but it resolves to a target outside.
TEST_F(TestServerTest, NothingOutsideTheFoldersIsServed) {
    WriteFile(base_ / "secret.txt", "keep out");
    // This overload throws when the link cannot be made, so the test fails instead of getting its
    // 404 from a link that is not there.
    std::filesystem::create_symlink(base_ / "secret.txt", first_ / "link.txt");
    for (const char* path :
         {"%2e%2e/secret.txt", "deep/%2e%2e/%2e%2e/secret.txt", "..%5csecret.txt", "link.txt"}) {
        const WebRequest request = Fetch(path);
        EXPECT_EQ(request.responseCode(), 404) << path;
        EXPECT_EQ(request.text().find("keep out"), std::string::npos) << path;
    }
}

// `ForRequests(3)` is used up by the three attempts, so the fourth request reaches the file.
// Scripted answers are recorded like ordinary ones: 3 + 1 = 4 entries.
TEST_F(TestServerTest, BehaviourForSomeRequestsThenTheFileAgain) {
    WriteFile(first_ / "config.json", "{\"ok\":true}");
    server_.SetBehaviour("/config.json", Behaviour::Status(503).ForRequests(3));
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(Fetch("config.json").responseCode(), 503) << attempt;
    }
    const WebRequest answered = Fetch("config.json");
    EXPECT_EQ(answered.error(), "");
    EXPECT_EQ(answered.text(), "{\"ok\":true}");
    EXPECT_EQ(server_.RequestsFor("/config.json").size(), 4u);
}

// One answer stops after 10 of its 100 bytes and the other holds its headers back for 60 seconds.
// `Stop` has to end both at once and leave each client with an error.
TEST_F(TestServerTest, StopReleasesStalledAndDelayedAnswers) {
    server_.SetBehaviour("/stalled", Behaviour::StallAfter(10).WithGenerated(100));
    server_.SetBehaviour("/slow", Behaviour::DelayHeaders(60s));
    WebRequest stalled = WebRequest::Get(server_.Url("stalled"));
    WebRequest slow = WebRequest::Get(server_.Url("slow"));
    stalled.Send();
    slow.Send();
    // Both requests must be in the middle of their answers before `Stop` is called. If it came
    // earlier they might fail just for want of a server, which would prove nothing about releasing
    // held answers.
    ASSERT_TRUE(PumpUntil([&] {
        return stalled.downloadedBytes() == 10 && server_.RequestsFor("/slow").size() == 1;
    }));

    server_.Stop();
    ASSERT_TRUE(PumpUntil([&] { return stalled.isDone() && slow.isDone(); }));
    EXPECT_NE(stalled.error(), "");
    EXPECT_NE(slow.error(), "");
}

// Two servers run at the same time, so the ports must differ. The second serves only `second_`,
// and its address always ends in a slash; `Url` takes a path with or without a leading one.
TEST_F(TestServerTest, EachServerGetsItsOwnFreePort) {
    WriteFile(second_ / "other.txt", "other");
    TestServer other({second_});
    ASSERT_TRUE(other.Start());
    EXPECT_NE(other.port(), server_.port());
    EXPECT_EQ(other.baseUrl(), "http://127.0.0.1:" + std::to_string(other.port()) + "/");
    WebRequest request = WebRequest::Get(other.Url("/other.txt"));
    request.Send();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.text(), "other");

    // Asking for a port already in use makes `Start` return false and fill `error()`; it does not
    // move on to another port.
    TestServer clash({second_});
    EXPECT_FALSE(clash.Start(other.port()));
    EXPECT_NE(clash.error(), "");
}

}  // namespace

namespace {

// One request's extra headers and the whole answer expected for them. An empty `contentRange`
// means the answer carries no such header.
struct Asked {
    const char* what;
    std::vector<std::pair<std::string, std::string>> headers;
    long status;
    std::string body;
    std::string contentRange;
};

// The file's ten digits equal their own offsets, which makes ranges easy to check: `bytes=4-` is
// "456789", or bytes 4-9 of 10. The ETag and date are taken from a plain answer, since they depend
// on the file just written.
TEST_F(TestServerTest, ValidatorsAnswerConditionalRequestsAsAStaticServerDoes) {
    WriteFile(first_ / "pack", "0123456789");
    const WebRequest plain = Fetch("pack");
    const std::string etag = plain.GetResponseHeader("ETag");
    const std::string modified = plain.GetResponseHeader("Last-Modified");
    ASSERT_EQ(etag.front(), '"') << etag;
    ASSERT_NE(modified.find(" GMT"), std::string::npos) << modified;
    EXPECT_EQ(plain.GetResponseHeader("Accept-Ranges"), "bytes");

    // Range ends are inclusive, so 2-3 is two bytes. The last valid offset is 9, so a range
    // starting at 10 gets 416 with the size alone. An `If-Range` that does not match, or a list of
    // several ranges, gets the whole file with 200.
    const Asked cases[] = {
        {"same ETag", {{"If-None-Match", etag}}, 304, "", ""},
        {"one of several", {{"If-None-Match", "\"x\", " + etag}}, 304, "", ""},
        {"other ETag", {{"If-None-Match", "\"other\""}}, 200, "0123456789", ""},
        {"not modified since", {{"If-Modified-Since", modified}}, 304, "", ""},
        {"modified since",
         {{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}},
         200,
         "0123456789",
         ""},
        {"open range", {{"Range", "bytes=4-"}}, 206, "456789", "bytes 4-9/10"},
        {"closed range", {{"Range", "bytes=2-3"}}, 206, "23", "bytes 2-3/10"},
        {"range of this ETag",
         {{"Range", "bytes=4-"}, {"If-Range", etag}},
         206,
         "456789",
         "bytes 4-9/10"},
        {"range of this date",
         {{"Range", "bytes=4-"}, {"If-Range", modified}},
         206,
         "456789",
         "bytes 4-9/10"},
        {"range of another version",
         {{"Range", "bytes=4-"}, {"If-Range", "\"old\""}},
         200,
         "0123456789",
         ""},
        {"range past the end", {{"Range", "bytes=10-"}}, 416, "", "bytes */10"},
        {"several ranges", {{"Range", "bytes=0-1,4-5"}}, 200, "0123456789", ""},
    };
    for (const Asked& c : cases) {
        WebRequest request = WebRequest::Get(server_.Url("pack"));
        for (const auto& [name, value] : c.headers) request.SetRequestHeader(name, value);
        request.Send();
        ASSERT_TRUE(PumpUntilDone(request)) << c.what;
        EXPECT_EQ(request.responseCode(), c.status) << c.what;
        EXPECT_EQ(request.text(), c.body) << c.what;
        EXPECT_EQ(request.GetResponseHeader("Content-Range"), c.contentRange) << c.what;
        // The ETag comes with every status in the table, 304 and 416 included.
        EXPECT_EQ(request.GetResponseHeader("ETag"), etag) << c.what;
        // Requests run one at a time, so the last record is the one just answered. A 304 must
        // count no body bytes.
        const auto seen = server_.RequestsFor("/pack").back();
        EXPECT_EQ(seen.status, c.status) << c.what;
        EXPECT_EQ(seen.bodyBytes, c.body.size()) << c.what;
    }

    // A new version of the file is another ETag, and a range asked of the old one is whole.
    std::filesystem::last_write_time(
        first_ / "pack", std::filesystem::last_write_time(first_ / "pack") - std::chrono::hours(1));
    // The bytes and the size are unchanged; only the write time moved, by an hour. The ETag must
    // therefore depend on that time, and the old one no longer entitles the client to a partial
    // answer.
    WebRequest changed = WebRequest::Get(server_.Url("pack"));
    changed.SetRequestHeader("Range", "bytes=4-");
    changed.SetRequestHeader("If-Range", etag);
    changed.Send();
    ASSERT_TRUE(PumpUntilDone(changed));
    EXPECT_EQ(changed.responseCode(), 200);
    EXPECT_NE(changed.GetResponseHeader("ETag"), etag);
    EXPECT_EQ(changed.text(), "0123456789");
}

// Each behaviour is limited to one request, so it is spent before the next is set on the same
// path.
TEST_F(TestServerTest, BehavioursCanRefuseRangesAndValidators) {
    WriteFile(first_ / "pack", "0123456789");
    server_.SetBehaviour("/pack", Behaviour{}.IgnoringRange().ForRequests(1));
    WebRequest ignored = WebRequest::Get(server_.Url("pack"));
    ignored.SetRequestHeader("Range", "bytes=4-");
    ignored.Send();
    ASSERT_TRUE(PumpUntilDone(ignored));
    EXPECT_EQ(ignored.responseCode(), 200);
    EXPECT_EQ(ignored.text(), "0123456789");

    server_.SetBehaviour("/pack", Behaviour{}.WithoutValidators().ForRequests(1));
    WebRequest bare = WebRequest::Get(server_.Url("pack"));
    // `*` matches any existing file and would normally give 304. With the validators off, the
    // condition is ignored and neither header is sent.
    bare.SetRequestHeader("If-None-Match", "*");
    bare.Send();
    ASSERT_TRUE(PumpUntilDone(bare));
    EXPECT_EQ(bare.responseCode(), 200);
    EXPECT_EQ(bare.GetResponseHeader("ETag"), "");
    EXPECT_EQ(bare.GetResponseHeader("Last-Modified"), "");

    // A cut applies to the answer's own body: the rest of a range, cut after two bytes.
    server_.SetBehaviour("/pack", Behaviour::DropAfter(2).WithETag("\"fixed\"").ForRequests(1));
    // The fixed ETag lets `If-Range` match, so the range is honoured with 206. Six bytes remain
    // from offset 4, and the client gets an error because the body ends after two. `bodyBytes`
    // still says 6: it records the length of the answer, not what was sent.
    WebRequest cut = WebRequest::Get(server_.Url("pack"));
    cut.SetRequestHeader("Range", "bytes=4-");
    cut.SetRequestHeader("If-Range", "\"fixed\"");
    cut.Send();
    ASSERT_TRUE(PumpUntilDone(cut));
    EXPECT_EQ(cut.responseCode(), 206);
    EXPECT_NE(cut.error(), "");
    EXPECT_EQ(server_.RequestsFor("/pack").back().bodyBytes, 6u);
}

}  // namespace
