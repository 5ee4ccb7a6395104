/*
 * Checks how the server address is read and that the app stores the configuration it gets. The
 * address tables go straight to ParseOptions, and one bad address also goes through the executable
 * for its exit code and message. The last two tests run the executable on the real clock, against
 * a TestServer and against its embedded server. They watch data.json in the run's data folder
 * through StoredDeviceModel, which tells KestraniUntil when to stop the process, and read the file
 * again afterwards.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/ContentServer.h"
#include "host/Options.h"
#include "platform/engine/Json.h"
#include "tests/host/RunKestrani.h"
#include "tools/testserver/TestServer.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, which StoredDeviceModel relies on before the
// first save.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// For files that must be there by now: a parse error fails the test, though it carries on with
// whatever was parsed.
Json ReadJson(const fs::path& file) {
    std::string error;
    Json json = ParseJson(ReadFile(file), error);
    EXPECT_EQ(error, "") << file;
    return json;
}

// The configuration's device model in the data file, or "" while there is none yet.
std::string StoredDeviceModel(const fs::path& data) {
    // Polled while the app runs, so a missing or unparsable file means "not yet" and must not fail
    // the test as ReadJson would.
    std::string error;
    const Json stored = ParseJson(ReadFile(data / "data.json"), error);
    // Every level is checked before it is indexed, since the file may exist before the
    // configuration is in it.
    if (!error.empty() || !stored.is_object() || !stored.contains("serverConfig")) return "";
    const Json& config = stored["serverConfig"];
    if (!config.is_object() || !config.contains("deviceModel") ||
        !config["deviceModel"].is_string())
        return "";
    return config["deviceModel"].get<std::string>();
}

// Unlike a bare path, the folder exists on return, ready for a test to put files in.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("kestrani-server-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

TEST(ServerOption, GoodAddressesEndWithOneSlash) {
    // A missing slash is added, a present one is not doubled, and the scheme's capitals and the
    // path stay as given.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8600", "http://127.0.0.1:8600/"},
        {"http://127.0.0.1:8600/", "http://127.0.0.1:8600/"},
        {"HTTPS://cdn.example.org/packs/v2", "HTTPS://cdn.example.org/packs/v2/"},
    };
    for (const auto& [given, expected] : cases) {
        ParseResult r = ParseOptions({"--server", given});
        EXPECT_EQ(r.error, "") << given;
        EXPECT_EQ(r.options.server, expected) << given;
    }
    EXPECT_EQ(ParseOptions({}).options.server, "") << "the embedded server by default";
}

TEST(ServerOption, BadAddressesAreRefusedWithTheReason) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--server"}, "--server needs a value"},
        {{"--server", "ftp://127.0.0.1/"}, "only http and https"},
        {{"--server", "127.0.0.1:8600"}, "only http and https"},
        {{"--server", "http://"}, "no host"},
        {{"--server", "http:///config"}, "no host"},
        {{"--server", "http://a b/"}, "blank"},
        {{"--server", "http://h/?x=1"}, "no query"},
        {{"--server", "http://h/#top"}, "no query"},
    };
    for (const auto& [args, fragment] : cases) {
        ParseResult r = ParseOptions(args);
        EXPECT_NE(r.error.find(fragment), std::string::npos) << r.error;
    }
}

TEST(ServerOption, BadAddressExitsTwoWithOneLineAndUsage) {
    RunOutcome r = Kestrani("--headless --fast --seconds 1 --server ftp://127.0.0.1/");
    EXPECT_EQ(r.code, 2);
    // Found at position 0, so nothing may be printed ahead of the error.
    EXPECT_EQ(r.out.rfind("kestrani: --server needs an http:// or https:// address", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("ftp://127.0.0.1/"), std::string::npos);
    EXPECT_TRUE(PointsToHelp(r));
}

// Real-clock runs, each until its configuration has arrived and been stored.
TEST(ServerOption, OutsideServerReplacesTheEmbeddedOne) {
    const fs::path served = FreshFolder("served");
    // Written and closed within the statement, before the server starts. The name is the one the
    // app is expected to ask for when its model is 'Quarn 4a (5G)'.
    std::ofstream(served / "config_quarn_4a_5g.json")
        << R"({"deviceModel": "outside", "appTargetFramerate": 24})";
    TestServer server({served});
    ASSERT_TRUE(server.Start()) << server.error();
    const fs::path data = FreshFolder("outside-data");

    // Given without the closing slash, which the host adds.
    std::string url = server.baseUrl();
    url.pop_back();
    // The model is quoted because the command goes through a shell, where its blanks and brackets
    // have a meaning. The 600 s outlast the 120 s watchdog, so the run ends by the stored model or
    // counts as failed.
    RunOutcome r = KestraniUntil(
        "--headless --seconds 600 --os TestOS --device-model 'Quarn 4a (5G)' --data-dir " +
            data.string() + " --server " + url,
        [&] { return StoredDeviceModel(data) == "outside"; });
    // Stopped ahead of the assertions, which may leave the test early.
    server.Stop();
    ASSERT_EQ(r.code, 0) << r.out;

    const auto requests = server.RequestsFor("/config_quarn_4a_5g.json");
    // Guards the access to the first request below.
    ASSERT_FALSE(requests.empty()) << r.out;
    EXPECT_EQ(requests[0].Header("User-Agent"), "Skavo/1.0 (TestOS; Quarn 4a (5G)) Kestrani");
    const Json stored = ReadJson(data / "data.json");
    EXPECT_EQ(stored["serverConfig"]["deviceModel"], "outside");
    EXPECT_EQ(stored["serverConfig"]["appTargetFramerate"], 24);
    fs::remove_all(served);
    fs::remove_all(data);
}

TEST(ServerOption, EmbeddedServerServesTheContentDocuments) {
    const fs::path data = FreshFolder("embedded-data");
    // The expected model is read from the served document itself, so editing that document does
    // not break the test.
    const Json served = ReadJson(fs::path(KESTRANI_SERVER_DOCS) / "config.json");
    RunOutcome r = KestraniUntil(
        "--headless --seconds 600 --device-model 'Phone X2' --data-dir " + data.string(),
        [&] { return StoredDeviceModel(data) == served["deviceModel"]; });
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(ReadJson(data / "data.json")["serverConfig"]["deviceModel"], served["deviceModel"])
        << r.out;
    fs::remove_all(data);
}
