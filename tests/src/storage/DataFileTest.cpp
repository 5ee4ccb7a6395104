/*
 * Checks the text of data.json and what loading it does to the record in memory. A test writes its
 * file first and then calls Wake, because the manager loads as it is made; after that it inspects
 * the record, the log and the file. The expected file is spelled out by hand instead of being
 * produced by the serializer, so a renamed key, a changed default or a different key order fails
 * here. Loading merges the file over the defaults, and it writes only to repair the user id.
 */
#include <regex>

#include "platform/audio/AudioRuntime.h"
#include "tests/src/storage/StorageFixture.h"

using namespace Vexo::Storage;

namespace {

// Text of an untouched scene: seven open actions, Action1 to Action7, with a comma before each but
// the first.
std::string FreshScene() {
    std::string actions;
    for (int i = 1; i <= 7; ++i)
        actions += std::string(i > 1 ? "," : "") + R"({"Id":"Action)" + std::to_string(i) +
                   R"(","HasCompleted":false})";
    return R"({"isDownloaded":false,"experienceActions":[)" + actions + R"(],"isComplete":false})";
}

// The low, medium and high settings share these defaults, so one text serves for all three.
std::string DefaultTier() {
    return R"({"masterResolution":0.5,"effects":false,"realtimeReflections":false,"antialiasing":false,)"
           R"("realTimeShadow":false,"vsyncAR":0,"vsyncUI":0,"occlusion":false,"arCameraConfig":)"
           R"({"SetTargetFps":true,"TargetFps":30,"SetTargetRezCPU":true,"TargetRezCPU":480,)"
           R"("SetTargetRezGPU":true,"TargetRezGPU":480}})";
}

// The result is compared as a plain string, so key order, missing spaces and number forms such as
// 1.0 all count. Only the user id varies between records and has to be passed in.
std::string FreshFile(const std::string& userId) {
    std::string scenes;
    for (int i = 1; i <= 5; ++i)
        scenes += R"("experience)" + std::to_string(i) + R"(":)" + FreshScene() + ",";
    return "{" + scenes +
           R"("settingsData":{"sound":true,"hints":true,"autoPlay":false,"quality":1},)" +
           R"("serverConfig":{"lowSettings":)" + DefaultTier() + R"(,"mediumSettings":)" +
           DefaultTier() + R"(,"highSettings":)" + DefaultTier() +
           R"(,"appTargetFramerate":45,"uiTargetFramerate":30,"videoRecordingEnabled":false,"version":1.0,)"
           R"("deviceModel":"default_local"},)"
           R"("stayTunedCutoffDate":{"year":2020,"month":12,"day":20,"hour":23,"minute":59,"second":59},)"
           R"("language":{"instanceID":0},"IsTutorialComplete":false,"UserId":")" +
           userId + R"("})";
}

// Accepts lower-case hex digits in groups of 8-4-4-4-12. regex_match must cover the whole text, so
// extra characters at either end are refused.
bool IsGuid(const std::string& text) {
    static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(text, form);
}

using StoredRecord = StorageFixture;

TEST_F(StoredRecord, FirstLaunchWritesNothingUntilSaveThenTheExactCompactRecord) {
    LocalStorageManager* storage = Wake();
    EXPECT_EQ(storage->FilePath(), (dataDir() / "data.json").string());
    // Loading without a file fills the record, including a new id, but leaves the disk untouched.
    EXPECT_FALSE(std::filesystem::exists(DataFile()));

    const std::string id = storage->ExperienceData().UserId;
    EXPECT_TRUE(IsGuid(id)) << id;
    ASSERT_TRUE(storage->Save());
    EXPECT_EQ(ReadDataFile(), FreshFile(id));

    using namespace std::chrono;
    // The cut-off is split into its calendar day and the time since midnight, so each half is
    // checked on its own.
    const auto cutoff = storage->ExperienceData().stayTunedCutoffDate.Date();
    EXPECT_EQ(year_month_day(floor<days>(cutoff)), 2020y / December / 20d);
    EXPECT_EQ(cutoff - floor<days>(cutoff), hours(23) + minutes(59) + seconds(59));
}

TEST_F(StoredRecord, EveryFreshRecordHasItsOwnId) {
    // The id is made with the record itself; no manager or file is involved.
    ExperienceData a, b;
    EXPECT_TRUE(IsGuid(a.UserId));
    EXPECT_NE(a.UserId, b.UserId);
}

TEST_F(StoredRecord, LoadOverwritesOnlyWhatTheFileNamesAndIgnoresTheRest) {
    WriteDataFile(
        R"({"experience2":{"isComplete":true},)"
        R"("experience3":{"experienceActions":[{"Id":"Action1","HasCompleted":true},)"
        R"({"Id":"Action2","HasCompleted":false},{"Id":"Action3","HasCompleted":true}]},)"
        R"("serverConfig":{"appTargetFramerate":60,"highSettings":{"arCameraConfig":{"TargetFps":60}}},)"
        R"("IsTutorialComplete":true,"somethingNew":{"x":1},"UserId":"kept-id"})");
    LocalStorageManager* storage = Wake();
    ExperienceData& data = storage->ExperienceData();

    // A nested object replaces only the fields it names.
    EXPECT_TRUE(data.experience2.isComplete);
    // The file names only isComplete for this scene, so the seven default actions stay. The bundle
    // id is not part of the stored text and comes from the record.
    EXPECT_EQ(data.experience2.experienceActions.size(), 7u);
    EXPECT_EQ(data.experience2.BundleId(), "scene2");
    // An array replaces the whole list.
    ASSERT_EQ(data.experience3.experienceActions.size(), 3u);
    // Lookups work on the loaded list, which now holds three entries, so an action of the enum
    // that is not among them throws.
    EXPECT_TRUE(data.experience3.GetAction(Experience3Actions::Action3).HasCompleted);
    EXPECT_THROW(data.experience3.GetAction(Experience3Actions::Action5), std::invalid_argument);
    // Missing keys keep their defaults, down to nested tiers.
    EXPECT_EQ(data.serverConfig.appTargetFramerate, 60);
    // The file sets one number two levels down in one tier. Its neighbour TargetRezGPU stays at
    // 480, and the low tier keeps its 30.
    EXPECT_EQ(data.serverConfig.highSettings.arCameraConfig.TargetFps, 60);
    EXPECT_EQ(data.serverConfig.highSettings.arCameraConfig.TargetRezGPU, 480);
    EXPECT_EQ(data.serverConfig.lowSettings.arCameraConfig.TargetFps, 30);
    EXPECT_TRUE(data.settingsData.sound);
    EXPECT_EQ(data.settingsData.quality, ARQuality::MEDIUM);
    EXPECT_TRUE(data.IsTutorialComplete);
    EXPECT_EQ(data.UserId, "kept-id");

    storage->LogServerConfig();
    EXPECT_TRUE(log.Contains(R"("appTargetFramerate":60,"uiTargetFramerate":30)"));
    // Unknown keys are dropped on the next write.
    ASSERT_TRUE(storage->Save());
    EXPECT_EQ(ReadDataFile().find("somethingNew"), std::string::npos);
}

// A bad value costs only its own field: sound keeps its default true, while hints in the same
// object is still read as false.
TEST_F(StoredRecord, AValueOfTheWrongTypeKeepsItsDefaultAndTheFile) {
    WriteDataFile(R"({"settingsData":{"sound":"off","hints":false},"UserId":"id"})");
    ExperienceData& data = Wake()->ExperienceData();
    EXPECT_TRUE(data.settingsData.sound);
    EXPECT_FALSE(data.settingsData.hints);
    EXPECT_TRUE(log.Contains("settingsData"));
    // A wrong type does not make the file unusable, so it stays under its own name.
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

struct UserIdCase {
    const char* name;
    const char* file;
    bool rewritten;
};

class UserIdAtLoad : public StorageFixture, public ::testing::WithParamInterface<UserIdCase> {};

// Repair happens during the load, with no call to Save. Without the immediate write, each start
// would invent another id.
TEST_P(UserIdAtLoad, AMissingOrEmptyIdIsRepairedAndWrittenAtOnce) {
    WriteDataFile(GetParam().file);
    const std::string id = Wake()->ExperienceData().UserId;
    if (GetParam().rewritten) {
        EXPECT_TRUE(IsGuid(id)) << id;
        // The id on disk must be the one in memory, not just any valid one.
        EXPECT_NE(ReadDataFile().find(R"("UserId":")" + id + "\""), std::string::npos);
    } else {
        EXPECT_EQ(id, "abc");
        // The file text differs from what Save would write, so an unchanged text proves that
        // nothing was written.
        EXPECT_EQ(ReadDataFile(), GetParam().file);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UserIdAtLoad,
                         ::testing::Values(UserIdCase{"empty", R"({"UserId":""})", true},
                                           UserIdCase{"missing", R"({"IsTutorialComplete":true})",
                                                      true},
                                           UserIdCase{"present", R"({"UserId":"abc"})", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredRecord, ResetLeavesTheFileAloneUntilTheNextSave) {
    WriteDataFile(R"({"IsTutorialComplete":true,"UserId":"old"})");
    LocalStorageManager* storage = Wake();
    // Reset replaces the record in memory, with a new user id, and the file keeps the old one
    // until Save.
    storage->Reset();
    EXPECT_FALSE(storage->ExperienceData().IsTutorialComplete);
    EXPECT_NE(storage->ExperienceData().UserId, "old");
    EXPECT_EQ(ReadDataFile(), R"({"IsTutorialComplete":true,"UserId":"old"})");
    ASSERT_TRUE(storage->Save());
    EXPECT_EQ(ReadDataFile(), FreshFile(storage->ExperienceData().UserId));
}

// Load applies the sound setting to the audio listener in both directions.
TEST_F(StoredRecord, TheSoundSettingSwitchesTheListenerPauseAtEveryLoad) {
    WriteDataFile(R"({"settingsData":{"sound":false},"UserId":"id"})");
    LocalStorageManager* storage = Wake();
    EXPECT_TRUE(AudioListener::pause());

    std::filesystem::remove(DataFile());
    // With no file, sound returns to its default true, so the pause set by the first load must be
    // lifted, not merely left alone.
    storage->Load();
    EXPECT_FALSE(AudioListener::pause());
}

}  // namespace
