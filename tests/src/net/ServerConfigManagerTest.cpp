/*
 * Checks how the app gets its configuration: the stored copy or the defaults are announced as the
 * service wakes, then a document chosen by device model is downloaded, checked, stored and
 * announced in its place. A test prepares the data file and the served documents first, then calls
 * Wake and moves the manual clock with Advance, which notes when requests were running. The
 * results are read from the announcements, the log, the data file and the requests the server saw.
 * Later tests restart the service over the same folder to see when a conditional request may be
 * sent.
 */
#include "src/net/ServerConfigManager.h"

#include <vector>

#include "platform/engine/Json.h"
#include "src/net/ConfigValidators.h"
#include "src/storage/LocalStorageManager.h"
#include "tests/src/net/NetFixture.h"
#include "tests/support/CaseName.h"

using Vexo::Data::ServerConfig;
using Vexo::Data::ServerConfigManager;
using Vexo::Storage::LocalStorageManager;
using Serve = TestServer::Behaviour;

namespace {

// The rate of 50 differs from the 45 used without a download, and uiTargetFramerate is left out on
// purpose, so tests can tell a value that was taken from one that fell back to its default.
std::string Document(const std::string& deviceModel, int appTargetFramerate = 50) {
    return R"({"appTargetFramerate": )" + std::to_string(appTargetFramerate) +
           R"(, "deviceModel": ")" + deviceModel + R"(", "highSettings": {"occlusion": true}})";
}

}  // namespace

// Holds storage and the service between the steps of a test. Both exist only after Wake, so
// everything they read at start, such as the data file, device model and server behaviour, has to
// be prepared before it.
class ServerConfigManagerTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // A plain Serve(...) call here is the inherited function that puts a document on the
        // server. Serve:: in the tests reaches the alias above, because name lookup before ::
        // skips functions.
        Serve("config.json", Document("generic"));
        Serve("config_quarn_4a_5g.json", Document("quarn"));
    }

    std::filesystem::path DataFile() const { return dataDir() / "data.json"; }

    // A data file as an earlier run left it, with a stored configuration for `deviceModel`.
    void StoreConfig(const std::string& deviceModel) {
        // The rate of 20 differs from the default of 30, so it shows whether the stored copy is in
        // force.
        Vexo::Storage::ExperienceData data;
        data.serverConfig.deviceModel = deviceModel;
        data.serverConfig.uiTargetFramerate = 20;
        WriteFile(DataFile(), ToJsonText(data));
    }

    // Wakes storage, then the service (listening from before its wake), as the main scene does.
    void Wake() {
        storage = LocalStorageManager::Instance();
        manager = Make<ServerConfigManager>([&](ServerConfigManager* m) {
            m->logLevel = ServerConfigManager::LogLevel::Debug;
            m->logSampleJson = true;
            // Notes the model that is active at the moment of the event, so a test sees both how
            // often the service announced and what listeners could read then.
            m->ConfigUpdated += [this, m] { announced.push_back(m->ActiveConfig().deviceModel); };
        });
    }

    // Advances app time in steps of `dt`. Whenever a request went out, the clock stands still
    // until its answer has been handled, so every wait is measured on the manual clock alone.
    void Advance(double seconds, double dt = 0.25) {
        // The small allowance keeps rounding in the summed frame times from adding a frame:
        // Advance(1) runs four frames of 0.25 s.
        const double end = Time::timeAsDouble() + seconds - 1e-9;
        while (Time::timeAsDouble() < end) {
            RunFrames(1, dt);
            if (WebRequestSystem::ActiveCount() > 0) {
                // Settle finishes the request before the next frame, so each request is noted
                // once, with the app time of the frame that sent it.
                sent.push_back(Time::timeAsDouble());
                ASSERT_TRUE(Settle());
            }
        }
    }

    // The configuration as the data file holds it (other services save the file too).
    Json StoredConfig() const {
        // Read from disk every time rather than from storage in memory, so it shows what a next
        // start would find. The result is null if the file has no configuration.
        std::string error;
        const Json json = ParseJson(ReadFile(DataFile()), error);
        EXPECT_EQ(error, "");
        return json.value("serverConfig", Json());
    }

    LocalStorageManager* storage = nullptr;
    ServerConfigManager* manager = nullptr;
    std::vector<std::string> announced;  // the active device model at each ConfigUpdated
    std::vector<double> sent;            // app time of each request
};

// The start with a stored copy, in order: it is announced while waking, the request leaves later,
// and the download then replaces it for good.
TEST_F(ServerConfigManagerTest, StoredCopyIsAnnouncedBeforeAnyTrafficThenReplacedByTheDownload) {
    StoreConfig("stored");
    Wake();
    EXPECT_EQ(announced, std::vector<std::string>{"stored"});
    EXPECT_EQ(manager->ActiveConfig().uiTargetFramerate, 20);
    EXPECT_EQ(WebRequestSystem::ActiveCount(), 0u) << "the request leaves on a later frame";
    EXPECT_EQ(LinesEqualTo("[ServerConfigManager] Loaded ServerConfig from LocalStorage: " +
                           manager->ActiveConfig().Description()),
              1);
    EXPECT_EQ(LinesEqualTo("[ServerConfigManager] SAMPLE JSON: " + ToJsonText(ServerConfig())), 1);

    Advance(30);
    EXPECT_EQ(announced, (std::vector<std::string>{"stored", "generic"}));
    EXPECT_EQ(sent.size(), 1u) << "no download after the first success";
    // Replaced whole: what the document leaves out is back at its default.
    EXPECT_EQ(manager->ActiveConfig().uiTargetFramerate, 30);
    EXPECT_EQ(manager->ActiveConfig().appTargetFramerate, 50);
    EXPECT_TRUE(manager->ActiveConfig().highSettings.occlusion);
    EXPECT_EQ(StoredConfig()["deviceModel"], "generic");
    // The active configuration and the copy held by storage must agree field by field, so both are
    // compared as text.
    EXPECT_EQ(ToJsonText(storage->ExperienceData().serverConfig),
              ToJsonText(manager->ActiveConfig()));
    EXPECT_EQ(LinesEqualTo("[ServerConfigManager] Downloaded ServerConfig: " +
                           manager->ActiveConfig().Description()),
              1);
}

TEST_F(ServerConfigManagerTest, OfflineStartStillAnnouncesTheDefaults) {
    server.Stop();
    // No frame is run after this, so the announcement of the defaults comes from waking alone and
    // depends on no answer or failure.
    Wake();
    EXPECT_EQ(announced, std::vector<std::string>{"default_local"});
    EXPECT_EQ(ToJsonText(manager->ActiveConfig()), ToJsonText(ServerConfig()));
}

// A phone model, the path it must ask for and the model name inside the document served there.
struct ModelCase {
    const char* model;
    const char* path;
    const char* deviceModel;
};

// gtest finds this by argument type and uses it in failure messages; without it the parameter
// would be printed as raw bytes.
void PrintTo(const ModelCase& model, std::ostream* out) {
    *out << model.model;
}

class DeviceDocument : public ServerConfigManagerTest,
                       public ::testing::WithParamInterface<ModelCase> {};

// The path uses a simplified model name, "Quarn 4a (5G)" becoming quarn_4a_5g, while the
// User-Agent carries the model unchanged, brackets included. A model without a document family of
// its own asks for config.json.
TEST_P(DeviceDocument, IsAskedForWithTheUserAgent) {
    engine->facts().deviceModel = GetParam().model;
    Wake();
    Advance(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, GetParam().path);
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"),
              std::string("Skavo/1.0 (TestOS 14; ") + GetParam().model + ") Kestrani");
    EXPECT_EQ(manager->ActiveConfig().deviceModel, GetParam().deviceModel);
}

// Model names hold spaces and brackets, which gtest does not allow in test names, so they go
// through CaseName.
INSTANTIATE_TEST_SUITE_P(Table, DeviceDocument,
                         ::testing::Values(ModelCase{"Quarn 4a (5G)", "/config_quarn_4a_5g.json",
                                                     "quarn"},
                                           ModelCase{"Phone X2", "/config.json", "generic"}),
                         [](const auto& info) { return CaseName(info.param.model); });

// Each failure makes the next wait 1.5 times longer. Requests go out at 0.25, 1.25, 2.75 and 5 s;
// the fourth succeeds, and the remaining 5 s show that no fifth follows.
TEST_F(ServerConfigManagerTest, FailuresAreRetriedWithAGrowingDelay) {
    server.SetBehaviour("/config.json", Serve::Status(500).ForRequests(3));
    Wake();
    Advance(10);
    ASSERT_EQ(sent.size(), 4u);
    // Waits of 0, 1, 1.5 and 2.25 s: the first request goes out in the first frame after waking.
    EXPECT_DOUBLE_EQ(sent[0], 0.25);
    // Exact comparison works because every wait is a multiple of the 0.25 s frame. Another step
    // would round the waits up to whole frames.
    EXPECT_DOUBLE_EQ(sent[1] - sent[0], 1.0);
    EXPECT_DOUBLE_EQ(sent[2] - sent[1], 1.5);
    EXPECT_DOUBLE_EQ(sent[3] - sent[2], 2.25);
    for (const char* delay : {"1", "1.5", "2.25"})
        EXPECT_EQ(LinesEqualTo(
                      std::string("[ServerConfigManager] Failed to download config. Retrying in ") +
                      delay + " seconds."),
                  1)
            << delay;
    // The third failure already raised the delay to 2.25 x 1.5 = 3.375, and the success after it
    // does not set it back.
    EXPECT_FLOAT_EQ(manager->retryDelay, 3.375f);
    EXPECT_EQ(announced, (std::vector<std::string>{"default_local", "generic"}));
}

// A server that accepts the request and then goes silent: the stalled attempt fails like any
// other and the next one brings the document.
TEST_F(ServerConfigManagerTest, AStalledRequestFailsAndIsRetried) {
    // The headers are held back for 600 s, so only this shortened limit can end the first attempt
    // within the test.
    network->stallTimeoutSeconds = 1;
    server.SetBehaviour("/config.json",
                        Serve::DelayHeaders(std::chrono::seconds(600)).ForRequests(1));
    Wake();
    Advance(3);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(
        log.Contains("[ServerConfigManager] Failed to download config. Retrying in 1 seconds."));
    EXPECT_EQ(announced, (std::vector<std::string>{"default_local", "generic"}));
}

// Requests go out at 0.25, 1.25, 2.75 and 5 s, and the next would be due after 8.25 s, hence four.
// A missing device document is treated like any failed download, and the general one is never
// asked for instead.
TEST_F(ServerConfigManagerTest, MissingDeviceDocumentIsAskedForAgainWithoutFallingBack) {
    engine->facts().deviceModel = "Pellix Z";
    Wake();
    Advance(8);
    EXPECT_EQ(server.RequestsFor("/config_pellix_z.json").size(), 4u);
    EXPECT_EQ(server.RequestsFor("/config.json").size(), 0u);
    EXPECT_EQ(announced, std::vector<std::string>{"default_local"});
}

struct BadDocument {
    const char* name;
    std::string body;
    bool retried;  // an oversized document is a failed download; a malformed one is final
};

// Prints the name only; the body of the oversized case would fill the output with a megabyte of
// text.
void PrintTo(const BadDocument& document, std::ostream* out) {
    *out << document.name;
}

class RejectedDocument : public ServerConfigManagerTest,
                         public ::testing::WithParamInterface<BadDocument> {};

// A rejected document must leave no trace in any of the three places: the active configuration,
// storage in memory and the data file.
TEST_P(RejectedDocument, LeavesTheActiveAndStoredConfigIntact) {
    StoreConfig("stored");
    const Json stored = StoredConfig();
    // Replaces the good document that SetUp put there.
    Serve("config.json", GetParam().body);
    Wake();
    Advance(5);

    EXPECT_EQ(announced, std::vector<std::string>{"stored"})
        << "no announcement for a rejected document";
    EXPECT_EQ(manager->ActiveConfig().uiTargetFramerate, 20);
    EXPECT_EQ(ToJsonText(storage->ExperienceData().serverConfig),
              ToJsonText(manager->ActiveConfig()));
    EXPECT_EQ(StoredConfig(), stored);
    if (GetParam().retried) {
        // Five seconds are enough for the first wait of 1 s and a second attempt.
        EXPECT_GT(sent.size(), 1u);
        EXPECT_TRUE(log.Contains("larger than the limit of 1048576 bytes"));
        EXPECT_TRUE(log.Contains("Failed to download config. Retrying in 1 seconds."));
    } else {
        // Asking again would bring the same malformed text, so one request is all that may go out.
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_TRUE(log.Contains(
            "[ServerConfigManager] The downloaded config is not a valid ServerConfig"));
    }
}

// In the type and range cases the rest of the document is readable, so they show that one bad
// value, even deep inside a nested block, rejects the whole. 1e400 is beyond a double; 1e39 fits a
// double but not a float, whose largest value is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedDocument,
    ::testing::Values(
        BadDocument{"NotJson", "{\"deviceModel\": \"half", false},
        BadDocument{"NotAnObject", "[1, 2, 3]", false},
        BadDocument{"WrongTopLevelType", R"({"deviceModel": "bad", "appTargetFramerate": "fast"})",
                    false},
        BadDocument{
            "WrongNestedType",
            R"({"deviceModel": "bad", "lowSettings": {"arCameraConfig": {"TargetFps": true}}})",
            false},
        BadDocument{"NumberBeyondADouble", R"({"deviceModel": "bad", "version": 1e400})", false},
        BadDocument{"FloatOutOfRange",
                    R"({"deviceModel": "bad", "mediumSettings": {"masterResolution": 1e39}})",
                    false},
        BadDocument{"Oversized",
                    R"({"deviceModel": ")" +
                        std::string(ServerConfigManager::kMaxDocumentBytes, 'x') + R"("})",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerConfigManagerTest, DocumentOfExactlyTheLimitIsAccepted) {
    std::string body = Document("big");
    // The padding goes in just before the closing brace, where JSON allows blanks, so the content
    // stays the same while the size reaches the limit exactly.
    body.insert(body.size() - 1,
                std::string(ServerConfigManager::kMaxDocumentBytes - body.size(), ' '));
    ASSERT_EQ(body.size(), ServerConfigManager::kMaxDocumentBytes);
    Serve("config.json", body);
    Wake();
    Advance(1);
    EXPECT_EQ(manager->ActiveConfig().deviceModel, "big");
}

// Counts announcements: two from waking and downloading, one for the first settings change, none
// while disabled, one after enabling again, which makes four. Enabling announces nothing by
// itself, and none of it sends a second request.
TEST_F(ServerConfigManagerTest, SettingsChangeReannouncesWithoutDownloadingWhileEnabled) {
    Wake();
    Advance(1);
    ASSERT_EQ(announced.size(), 2u);
    storage->ExperienceData().settingsData.quality = Vexo::Storage::ARQuality::HIGH;
    storage->SetSettingsUpdated();
    // No frame has run since the change, so the announcement is made within the call.
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_TRUE(manager->ActiveConfig()
                    .QualitySettingsConfig(storage->ExperienceData().settingsData.quality)
                    .occlusion);

    manager->SetEnabled(false);
    storage->SetSettingsUpdated();
    manager->SetEnabled(true);
    storage->SetSettingsUpdated();
    Advance(5);
    EXPECT_EQ(announced.size(), 4u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

// A frame rate out of range would make a busy loop (or a stall) that the stored copy carries into
// every later run: it is ignored with a warning and the rate in force is kept and stored.
class DownloadedFrameRate : public ServerConfigManagerTest,
                            public ::testing::WithParamInterface<int> {};

// Only the frame rate is dropped; the rest of the document is taken, as the model name shows. The
// rate in force is the stored copy's 45, which StoreConfig left at its default.
TEST_P(DownloadedFrameRate, OutOfRangeIsIgnoredAndNotStored) {
    const int rate = GetParam();
    const bool inRange = rate >= 1 && rate <= 240;
    StoreConfig("stored");
    Serve("config.json", Document("generic", rate));
    Wake();
    Advance(1);
    EXPECT_EQ(manager->ActiveConfig().deviceModel, "generic");
    EXPECT_EQ(manager->ActiveConfig().appTargetFramerate, inRange ? rate : 45);
    EXPECT_EQ(StoredConfig()["appTargetFramerate"], inRange ? rate : 45);
    EXPECT_EQ(
        log.Contains("Downloaded config: Ignoring appTargetFramerate " + std::to_string(rate)),
        !inRange);
}

// Both ends of the range are tried with their neighbours, 0 and 1, 240 and 241, along with a
// negative rate and the largest int.
INSTANTIATE_TEST_SUITE_P(Table, DownloadedFrameRate,
                         ::testing::Values(2147483647, 241, 0, -1, 240, 1), [](const auto& info) {
                             // A minus sign is not allowed in a gtest name, so -1 becomes minus1.
                             return (info.param < 0 ? "minus" : "") +
                                    std::to_string(std::abs(info.param));
                         });

// The next start of the app over the same data folder.
class ConditionalConfig : public ServerConfigManagerTest {
protected:
    // Only the two objects are replaced; the data folder and the server's documents carry over.
    // The notes, requests and log are emptied first, so later checks count the new run alone. Wake
    // must have been called once before, since the old objects are destroyed here.
    void Restart() {
        DestroyImmediate(manager->gameObject());
        DestroyImmediate(storage->gameObject());
        RunFrames(1);
        announced.clear();
        sent.clear();
        server.ClearRequests();
        log.Clear();
        Wake();
    }

    std::filesystem::path Validators() const {
        return dataDir() / Vexo::Data::ConfigValidators::kFileName;
    }

    // The downloaded configuration's log line and announcement, as a 200 made them.
    std::string Downloaded() const {
        // Built from the configuration active now, so a test has to take the line before Restart
        // if it wants the first run's text.
        return "[ServerConfigManager] Downloaded ServerConfig: " +
               manager->ActiveConfig().Description();
    }
};

// What the server sends along with the document in the first run, and the header the second run
// must therefore use.
struct ValidatorCase {
    const char* name;
    Serve behaviour;
    const char* sentHeader;  // "" when the next start may not ask conditionally
};

void PrintTo(const ValidatorCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredValidators : public ConditionalConfig,
                         public ::testing::WithParamInterface<ValidatorCase> {};

// A 304 carries no body, so the service has to go on from its stored copy. The log line, the
// second announcement and the data file must come out the same as if the document had been sent
// again.
TEST_P(StoredValidators, NotModifiedGoesOnExactlyAsTheSameBodyWould) {
    server.SetBehaviour("/config.json", GetParam().behaviour);
    Wake();
    Advance(1);
    ASSERT_EQ(announced, (std::vector<std::string>{"default_local", "generic"}));
    // The line and the file are kept from the first run as the measure for the second.
    const std::string line = Downloaded();
    const std::string dataFile = ReadFile(DataFile());
    EXPECT_EQ(ReadFile(DataFile()).find("etag"), std::string::npos)
        << "the data file stays as it is";

    Restart();
    Advance(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    const TestServer::Request asked = server.Requests()[0];
    const bool conditional = *GetParam().sentHeader != '\0';
    if (conditional) {
        EXPECT_TRUE(asked.HasHeader(GetParam().sentHeader));
        EXPECT_EQ(asked.status, 304);
    } else {
        EXPECT_FALSE(asked.HasHeader("If-None-Match"));
        EXPECT_FALSE(asked.HasHeader("If-Modified-Since"));
        EXPECT_EQ(asked.status, 200);
    }
    // The first entry is the stored copy announced on waking, the second the one announced after
    // the server's answer.
    EXPECT_EQ(announced, (std::vector<std::string>{"generic", "generic"}));
    // Restart emptied the log, so this one line was written by the second run.
    EXPECT_EQ(LinesEqualTo(line), 1);
    // Compared byte for byte: the validators live in a file of their own and must not alter the
    // data file.
    EXPECT_EQ(ReadFile(DataFile()), dataFile);
    EXPECT_TRUE(manager->ActiveConfig().highSettings.occlusion);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredValidators,
                         ::testing::Values(ValidatorCase{"ETagAndDate", Serve{}, "If-None-Match"},
                                           ValidatorCase{"DateOnly", Serve{}.WithETag(""),
                                                         "If-Modified-Since"},
                                           ValidatorCase{"None", Serve{}.WithoutValidators(), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through four restarts over one folder, each building on what the last one stored: a changed
// document, a lost data file, another device model and a damaged validator file. Only the first
// may ask conditionally.
TEST_F(ConditionalConfig, ValidatorsAreUsedOnlyForTheStoredCopyTheyCameWith) {
    Wake();
    Advance(1);
    ASSERT_TRUE(std::filesystem::exists(Validators()));

    // A new version on the server: asked conditionally, answered whole, taken and stored.
    Serve("config.json", Document("updated"));
    // HTTP dates count whole seconds, and the rewrite may fall in the same second as the first
    // version. An hour ahead makes the date differ for certain.
    std::filesystem::last_write_time(
        served / "config.json",
        std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    Restart();
    Advance(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(server.Requests()[0].HasHeader("If-None-Match"));
    EXPECT_EQ(server.Requests()[0].status, 200);
    // The stored copy is still announced first; the new version follows once it has been
    // downloaded.
    EXPECT_EQ(announced, (std::vector<std::string>{"generic", "updated"}));

    // The data file lost (a fresh install over the old folder): the validators belong to no
    // stored copy any more, so the whole document is asked for.
    std::filesystem::remove(DataFile());
    Restart();
    Advance(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("If-None-Match"));
    // With the data file gone the service wakes on the defaults, although the validator file is
    // still there. A 304 would have left it with nothing to go on from.
    EXPECT_EQ(announced, (std::vector<std::string>{"default_local", "updated"}));

    // Another device family asks for another document: no validators of the first.
    engine->facts().deviceModel = "Quarn 4a (5G)";
    // The stored copy and its validators now come from config.json, while this model asks for a
    // document of its own.
    Restart();
    Advance(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].path, "/config_quarn_4a_5g.json");
    EXPECT_FALSE(server.Requests()[0].HasHeader("If-None-Match"));

    // A damaged side file is reported and ignored.
    WriteFile(Validators(), "{\"etag\": 5");
    Restart();
    Advance(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("If-None-Match"));
    EXPECT_TRUE(log.Contains("config-validators.json"));
    EXPECT_EQ(announced, (std::vector<std::string>{"quarn", "quarn"}));
}
