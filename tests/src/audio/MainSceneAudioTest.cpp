/*
 * Runs the real main scene from its content folder and checks that the music, the button click and
 * the stored sound setting work together. A test writes the setting if it needs one, loads the
 * scene, then runs frames until a section is reached. What was started is read from the output's
 * events, and what can be heard from a mixed buffer, because muted music still counts as playing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiTestDriver.h"
#include "src/app/UXManager.h"
#include "src/main/AppTypes.h"
#include "tests/src/audio/AudioFixture.h"

using Vexo::SectionType;
using Vexo::UXManager;

namespace {
// The real main scene on the null output.
class MainSceneAudio : public AudioFixture {
protected:
    MainSceneAudio() {
        RegisterAppTypes();
        // Registration reports problems as text, so an empty string means success. A fatal
        // assertion cannot be used in a constructor.
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
    }
    // The scene registry is static and would otherwise carry over into the next test.
    ~MainSceneAudio() override { SceneLoader::ClearRegistry(); }

    void Load() {
        ASSERT_TRUE(SceneLoader::LoadSceneNow("Main"));
        // The main scene has no camera of its own yet; one-shots need one.
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
    }
    // The frame limit turns a section that never arrives into a failed test instead of an endless
    // loop.
    bool RunUntilSection(SectionType s, int maxFrames) {
        return RunUntil([&] { return UXManager::Instance()->CurrentSection() == s; }, maxFrames);
    }
    // Whether anything is heard right now.
    bool Audible() const {
        // Mixes one buffer directly and looks for a sample other than zero, which also shows a
        // pause that play events do not.
        std::vector<float> buffer(2048);
        AudioRuntime::System().Mix(buffer);
        for (float sample : buffer)
            if (sample != 0) return true;
        return false;
    }
    void StoreSoundSetting(bool sound) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the scene is loaded. Call this before Load, since the setting is read as the
        // scene wakes.
        std::ofstream(dataDir() / "data.json")
            << R"({"settingsData": {"sound": )" << (sound ? "true" : "false") << "}}";
    }
};
}  // namespace

TEST_F(MainSceneAudio, MusicComesWithTheIntroAndTheContinueButtonClicks) {
    Load();
    ASSERT_TRUE(RunUntilSection(SectionType::Start, 60 * 12));
    RunFor(1.5);
    std::vector<std::string> plays = Events(AudioEventType::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], "MenuMusic menu_music Music");
    EXPECT_TRUE(Audible());

    RunFor(0.5);  // the title has finished animating in
    ASSERT_EQ(UiTestDriver::Tap("Start/completeSectionButton"), "");
    RunFrames(2);
    plays = Events(AudioEventType::Play);
    // The total is two, so moving on did not start the music again; it is still the first play.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1], "Audio-button_primary button_primary PrimaryButtons");
    ASSERT_TRUE(RunUntilSection(SectionType::Menu, 120));
    EXPECT_TRUE(FindObjectByName("MenuMusic")->GetComponent<AudioSource>()->isPlaying());
}

// The storage applies the switch as the scene wakes, before anything plays.
TEST_F(MainSceneAudio, StoredSoundSwitchOffMutesEverythingFromTheStart) {
    StoreSoundSetting(false);
    Load();
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(Events(AudioEventType::ListenerPause).size(), 1u);
    ASSERT_TRUE(RunUntilSection(SectionType::Start, 60 * 12));
    RunFor(1.5);
    EXPECT_EQ(Events(AudioEventType::Play).size(), 1u);  // the music runs, held silent
    EXPECT_FALSE(Audible());
}

TEST_F(MainSceneAudio, StoredSoundSwitchOnLeavesSoundOn) {
    StoreSoundSetting(true);
    Load();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_TRUE(Events(AudioEventType::ListenerPause).empty());
}
