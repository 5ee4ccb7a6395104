// The simulated phone OS: the camera permission it remembers in its own file, the system
// dialog and the settings page that change it, the app sent to the background while they are
// up, and the free space it reports.
#include "platform/os/CameraPermission.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Behaviour.h"
#include "platform/os/FreeSpace.h"
#include "tests/support/EngineFixture.h"

namespace {

// Records the pause and focus notices the app receives.
class NoticeProbe : public Behaviour {
public:
    // Both kinds of notice go into one list, so a test can check their order relative to each
    // other and not just their number.
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
    template <class V>
    void Fields(V&) {}
};

class CameraPermissionTest : public EngineFixture {
protected:
    CameraPermissionTest() {
        // The data folder is set before Forget, so that the next Status call looks in this test's
        // folder and does not answer from what an earlier test left in memory.
        engine->facts().persistentDataPath = dataDir().string();
        CameraPermission::Forget();
        // The handle is kept because the subscription has to be taken off again in the destructor.
        changed =
            CameraPermission::Changed.Add([this](PermissionStatus s) { changes.push_back(s); });
    }
    ~CameraPermissionTest() override {
        // Changed is static and outlives the fixture, while the handler writes to this object's
        // list. Left subscribed, it would be called on a destroyed fixture by the next test. The
        // free space override is static too and has to be lifted.
        CameraPermission::Changed -= changed;
        CameraPermission::Forget();
        FreeSpace::SetOverride(std::nullopt);
    }
    // What a new run of the app over the same data folder finds.
    PermissionStatus AfterRestart() {
        // Forget drops what is held in memory and leaves the file, so Status has to read the file
        // again.
        CameraPermission::Forget();
        return CameraPermission::Status();
    }
    Delegate<PermissionStatus> changed;
    std::vector<PermissionStatus> changes;
};

TEST_F(CameraPermissionTest, DialogAnswersAreRememberedInTheOsFileNotTheAppsData) {
    struct Case {
        bool allow;
        PermissionStatus expected;
    };
    for (const Case& c :
         {Case{true, PermissionStatus::Granted}, Case{false, PermissionStatus::Denied}}) {
        // Both steps are needed to get back to NotAsked: without the removal Status would read the
        // previous answer from the file, and without Forget it could still hold it in memory.
        std::filesystem::remove(CameraPermission::StateFile());
        CameraPermission::Forget();
        EXPECT_EQ(CameraPermission::Status(), PermissionStatus::NotAsked);
        CameraPermission::Request();
        ASSERT_TRUE(CameraPermission::DialogShowing());
        EXPECT_TRUE(CameraPermission::AnswerDialog(c.allow));
        EXPECT_FALSE(CameraPermission::DialogShowing());
        EXPECT_EQ(CameraPermission::Status(), c.expected);
        EXPECT_EQ(AfterRestart(), c.expected);
        EXPECT_FALSE(std::filesystem::exists(dataDir() / "data.json"));
    }
    // Exactly two entries: the two answers were reported, while forgetting the state and reading
    // it back from the file were not.
    EXPECT_EQ(changes,
              (std::vector<PermissionStatus>{PermissionStatus::Granted, PermissionStatus::Denied}));
    EXPECT_FALSE(CameraPermission::AnswerDialog(true)) << "no dialog is up";
}

TEST_F(CameraPermissionTest, DeniedStaysDeniedUntilTheSettingsSwitchIsFlipped) {
    CameraPermission::SetStatus(PermissionStatus::Denied);
    // Once an answer is stored, Request leaves it alone and shows nothing. From here the settings
    // page is the way to change it.
    CameraPermission::Request();
    EXPECT_FALSE(CameraPermission::DialogShowing()) << "the system asks only once";
    // The switch works only while the page is open: the call returns false and the status stays
    // Denied.
    EXPECT_FALSE(CameraPermission::SetSettingsSwitch(true)) << "the page is not open";
    EXPECT_EQ(CameraPermission::Status(), PermissionStatus::Denied);

    CameraPermission::OpenSettingsPage();
    EXPECT_TRUE(log.Contains("[OS] Settings page of the app: camera switch off"));
    EXPECT_TRUE(CameraPermission::SetSettingsSwitch(true));
    EXPECT_TRUE(CameraPermission::CloseSettingsPage());
    EXPECT_EQ(AfterRestart(), PermissionStatus::Granted);
}

TEST_F(CameraPermissionTest, TheAppIsInTheBackgroundWhileTheDialogOrTheSettingsPageIsUp) {
    NoticeProbe* probe = Make<NoticeProbe>();
    // Lets the probe start before the first request. The frames after the later steps let the
    // notices of one step arrive before the next step begins.
    RunFrames(1);
    CameraPermission::Request();
    RunFrames(1);
    CameraPermission::AnswerDialog(false);
    RunFrames(1);
    CameraPermission::OpenSettingsPage();
    RunFrames(1);
    CameraPermission::CloseSettingsPage();
    RunFrames(1);
    // Going to the background gives pause then blur, coming back gives resume then focus. The
    // dialog and the settings page each do both, which makes eight notices.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"pause", "blur", "resume", "focus", "pause",
                                                     "blur", "resume", "focus"}));
}

TEST_F(CameraPermissionTest, AnUnreadableStateFileMeansNotAskedAndIsReplacedByTheNextAnswer) {
    // Four ways to be unreadable: no text, broken JSON, an unknown status name, and valid JSON
    // that is not an object.
    for (const char* text : {"", "{not json", "{\"camera\": \"maybe\"}", "[1, 2]"}) {
        std::ofstream(CameraPermission::StateFile()) << text;
        CameraPermission::Forget();
        EXPECT_EQ(CameraPermission::Status(), PermissionStatus::NotAsked) << text;
    }
    EXPECT_TRUE(log.Contains("Unreadable permission state"));
    CameraPermission::Request();
    CameraPermission::AnswerDialog(true);
    EXPECT_EQ(AfterRestart(), PermissionStatus::Granted);
}

TEST_F(CameraPermissionTest, StatusNamesRoundTripAndRejectOthers) {
    for (PermissionStatus s :
         {PermissionStatus::NotAsked, PermissionStatus::Granted, PermissionStatus::Denied})
        EXPECT_EQ(ParsePermissionStatus(ToString(s)), s);
    // An unknown name gives no value, not a default status, so the caller has to decide what it
    // means.
    EXPECT_EQ(ParsePermissionStatus("yes"), std::nullopt);
}

TEST_F(CameraPermissionTest, FreeSpaceComesFromTheDataFoldersDiskUnlessOverridden) {
    EXPECT_GT(FreeSpace::FreeMegabytes(), 0);
    FreeSpace::SetOverride(299);
    EXPECT_EQ(FreeSpace::FreeMegabytes(), 299);
    // The override goes first, or its 299 would hide the failed reading. A folder that does not
    // exist counts as 0 megabytes and a log line, not as an exception.
    FreeSpace::SetOverride(std::nullopt);
    engine->facts().persistentDataPath = "/nonexistent/folder";
    EXPECT_EQ(FreeSpace::FreeMegabytes(), 0);
    EXPECT_TRUE(log.Contains("Cannot read the free space"));
}

}  // namespace
