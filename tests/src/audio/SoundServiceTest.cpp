/*
 * Checks the app's sounds: one-shot clips, the service that plays button sounds and menu music,
 * and the ambient sources of a scene. One-shots are temporary objects under the main camera, found
 * by name and gone once their clip has ended. The service is driven by section events, by button
 * and toggle components and by static hooks, and the output's events show which clip went through
 * which group. The ambient part checks that sources wait for the scene to start and that clips are
 * swapped by slot.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "src/app/SoundHooks.h"
#include "src/app/UXManager.h"
#include "src/audio/AudioManager.h"
#include "src/audio/ButtonSFX.h"
#include "src/audio/KestoAudioManager.h"
#include "src/audio/SceneAudioController.h"
#include "src/audio/ToggleSFX.h"
#include "src/main/AppHooks.h"
#include "tests/src/audio/AudioFixture.h"

using Vexo::SectionType;
using Vexo::UXManager;
using Vexo::Audio::AudioManager;
using Vexo::Audio::FadingAudioSource;
using Vexo::Audio::KestoAudioManager;
using Vexo::Kestrani::ButtonSFX;
using Vexo::Kestrani::ToggleSFX;
using Vexo::Kestrani::Controllers::SceneAudioController;

namespace {
constexpr double kDt = 1.0 / 60;

// The tag matters as well as the component, since one-shots look for the main camera and play
// nothing without one.
Camera* MakeMainCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    return go->AddComponent<Camera>();
}
}  // namespace

using OneShots = AudioFixture;

TEST_F(OneShots, NeedAMainCameraAndAClip) {
    // The clip is valid here, so the missing camera alone causes the null result. The next call
    // has the camera but no clip.
    EXPECT_EQ(AudioManager::PlayAudioClip(Tone("click", 0.2), nullptr), nullptr);
    MakeMainCamera();
    EXPECT_EQ(AudioManager::PlayAudioClip(nullptr, nullptr), nullptr);
    RunFrames(2);
    EXPECT_EQ(FindObjectByName("Audio-click", true), nullptr);
    EXPECT_TRUE(Events(AudioEventType::Play).empty());
}

TEST_F(OneShots, PlayUnderTheCameraThroughTheGroupForTheClipsLength) {
    Camera* camera = MakeMainCamera();
    auto click = Tone("click", 0.5);
    AudioSource* first = AudioManager::PlayAudioClip(click, AudioRuntime::Group("Buttons"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "Audio-click");
    EXPECT_EQ(first->transform()->parent(), camera->transform());
    EXPECT_FALSE(first->loop);
    EXPECT_TRUE(first->isPlaying());
    RunFor(0.2, kDt);
    // A second call for the same clip makes its own object, so clicks can overlap and neither cuts
    // the other short. Without a group the event line ends in an empty group name.
    AudioSource* second = AudioManager::PlayAudioClip(click, nullptr);  // overlaps the first
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Events(AudioEventType::Play),
              (std::vector<std::string>{"Audio-click click Buttons", "Audio-click click "}));

    // These references turn false once the object is destroyed, which the plain source pointers
    // could not show. The first click runs from 0 to 0.5 s and the second from 0.2 to 0.7 s. So at
    // 0.45 s both exist, at 0.55 s just the second, and at 0.75 s neither.
    Ref<GameObject> firstObject = first->gameObject(), secondObject = second->gameObject();
    RunFor(0.25, kDt);
    EXPECT_TRUE(firstObject);
    RunFor(0.1, kDt);
    EXPECT_FALSE(firstObject);
    EXPECT_TRUE(secondObject);
    RunFor(0.2, kDt);
    EXPECT_FALSE(secondObject);
}

namespace {
// The service as the main scene sets it up, with a menu music source.
class SoundService : public AudioFixture {
protected:
    SoundService() {
        AttachAppHooks();  // the sections' buttons reach the service as in the app
        MakeMainCamera();
        // The section flow the audio follows; it never enters a section of its own here.
        sections = GameObject::Create("UXManager")->AddComponent<UXManager>();
        sections->SetEnabled(false);
        GameObject* go = GameObject::Create("KestoAudioManager");
        // The service must not wake before its library, groups and music are filled in. The music
        // object becomes its child and so stays asleep as well, until the parent is activated at
        // the end.
        go->SetActive(false);
        audio = go->AddComponent<KestoAudioManager>();
        // The order counts, because clips and groups are picked by position. The primary sound is
        // the first clip through the third group, and the secondary sound is the second clip
        // through the second group.
        audio->AudioLibrary = {Tone("primary", 0.2), Tone("secondary", 0.2), Tone("tertiary", 0.2),
                               Tone("quaternary", 0.2)};
        audio->AudioGroups = {AudioRuntime::Group("Music"), AudioRuntime::Group("Buttons"),
                              AudioRuntime::Group("PrimaryButtons")};
        GameObject* music = GameObject::Create("MenuMusic");
        music->transform()->SetParent(go->transform());
        auto* source = music->AddComponent<AudioSource>();
        // The music has to start silent and stopped, so that the first fade in is what starts it.
        source->playOnAwake = false;
        source->volume = 0;
        source->loop = true;
        source->clip = Tone("menu", 4);
        audio->menuAudio = music->AddComponent<FadingAudioSource>();
        go->SetActive(true);
        RunFrames(1);
    }
    // The hook is static and outlives the fixture, so it is cleared before the engine goes.
    ~SoundService() override { Vexo::SoundHooks::playPrimaryButtonSfx = nullptr; }

    AudioSource* Music() { return audio->menuAudio->Source(); }

    KestoAudioManager* audio = nullptr;
    UXManager* sections = nullptr;
};
}  // namespace

TEST_F(SoundService, MenuMusicFollowsTheSections) {
    struct Step {
        SectionType section;
        float volume;
        bool playing;
    };
    // Loading finds the music silent; Menu and Education keep it up; the camera permission
    // fades it out and the way back to the menu fades it in again.
    const Step steps[] = {{SectionType::Loading, 0, false},
                          {SectionType::Menu, 1, true},
                          {SectionType::Education, 1, true},
                          {SectionType::Tutorial, 1, true},
                          {SectionType::CameraPermission, 0, false},
                          {SectionType::Placement, 0, false},
                          {SectionType::Menu, 1, true},
                          {SectionType::Start, 1, true},
                          {SectionType::Experience, 0, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(Vexo::ToString(step.section));
        // The event is raised by hand, since the section manager is disabled and would not change
        // section itself.
        sections->SectionChanged.Invoke(step.section);
        // Each step runs 1.05 s in two parts, just over the one-second fade. The check in the
        // middle applies to music still rising, as on Menu after Loading; a step that finds it
        // already at 1, such as Education, skips it.
        RunFor(0.5, kDt);
        if (step.volume == 1 && Music()->volume < 1) {
            EXPECT_GT(Music()->volume, 0.3f);  // on its way up
        }
        RunFor(0.55, kDt);
        EXPECT_EQ(Music()->volume, step.volume);
        EXPECT_EQ(Music()->isPlaying(), step.playing);
    }
    EXPECT_EQ(Events(AudioEventType::Play).size(), 2u);  // Menu, and Menu again
    // The music source was given no group here, so the line ends in an empty group name.
    EXPECT_EQ(Events(AudioEventType::Play).front(), "MenuMusic menu ");
}

TEST_F(SoundService, FadeOutMidFadeInComesDownFromWhereItWas) {
    sections->SectionChanged.Invoke(SectionType::Start);
    RunFor(0.5, kDt);
    const float reached = Music()->volume;
    sections->SectionChanged.Invoke(SectionType::CameraPermission);
    // The fade out starts at the volume the fade in had reached, about 0.5, and not at full. No
    // frame runs between the event and these checks, so the volume is lower because the fade takes
    // its first step within the call.
    EXPECT_NEAR(Music()->volume, reached, 0.02f);
    EXPECT_LT(Music()->volume, reached);
}

TEST_F(SoundService, TheIntroBrandStartsTheMusicAndADisabledServiceIgnoresAll) {
    // Made after the service woke, so it is found when the service is next enabled.
    GameObject* loading = GameObject::Create("LoadingSectionUI");
    // The object stays inactive so that the intro does not run by itself; the service has to find
    // it all the same.
    loading->SetActive(false);
    auto* intro = loading->AddComponent<Vexo::UI::LoadingSectionUI>();
    // The service looks for the intro when it is enabled, so switching it off and on makes it pick
    // up the new object.
    audio->SetEnabled(false);
    audio->SetEnabled(true);
    ASSERT_EQ(audio->loadingSectionUI.get(), intro);

    intro->TorvaneAppeared.Invoke();
    RunFor(1.05, kDt);
    EXPECT_EQ(Music()->volume, 1.0f);

    audio->SetEnabled(false);
    // This section would fade the music out, as in the section steps above. The volume stays at 1
    // because a disabled service no longer listens.
    sections->SectionChanged.Invoke(SectionType::Experience);
    RunFor(1.05, kDt);
    EXPECT_EQ(Music()->volume, 1.0f);
    audio->SetEnabled(true);
    intro->TorvaneAppeared.Invoke();  // subscribed once, not twice
    // Disabling has to remove the handler that enabling adds. If it did not, this second round
    // would leave two and the event would be handled twice.
    EXPECT_EQ(intro->TorvaneAppeared.count(), 1u);
}

TEST_F(SoundService, ButtonsAndTogglesClickWithTheSecondarySound) {
    GameObject* buttonObject = GameObject::Create("Exit");
    auto* button = buttonObject->AddComponent<Button>();
    auto* buttonSfx = buttonObject->AddComponent<ButtonSFX>();
    GameObject* toggleObject = GameObject::Create("Hints");
    auto* toggle = toggleObject->AddComponent<Toggle>();
    toggleObject->AddComponent<ToggleSFX>();
    RunFrames(1);
    // The sound component finds the button on its own object; the test never assigns it.
    EXPECT_EQ(buttonSfx->button.get(), button);

    button->onClick.Invoke();
    // Flipping the current value guarantees a change, whatever the toggle started with.
    toggle->SetIsOn(!toggle->isOn());
    EXPECT_EQ(Events(AudioEventType::Play),
              (std::vector<std::string>{"Audio-secondary secondary Buttons",
                                        "Audio-secondary secondary Buttons"}));

    output->ClearEvents();
    // Two ways of switching off are covered: the button's sound component is disabled, while the
    // toggle's whole object is made inactive. The click and the change are still raised, so the
    // silence comes from the sound components.
    buttonSfx->SetEnabled(false);
    toggleObject->SetActive(false);
    button->onClick.Invoke();
    toggle->SetIsOn(!toggle->isOn());
    EXPECT_TRUE(Events(AudioEventType::Play).empty());
}

TEST_F(SoundService, SectionButtonsReachTheLibraryThroughTheHooks) {
    Vexo::SoundHooks::PlayPrimaryButtonSfx();
    Vexo::SoundHooks::PlaySecondaryButtonSfx();
    EXPECT_EQ(Events(AudioEventType::Play),
              (std::vector<std::string>{"Audio-primary primary PrimaryButtons",
                                        "Audio-secondary secondary Buttons"}));
    output->ClearEvents();
    // Removes the service at once rather than at the end of a frame, so the next call already
    // finds none.
    DestroyImmediate(audio->gameObject());
    Vexo::SoundHooks::PlayPrimaryButtonSfx();  // no service: silent, and none is made
    EXPECT_FALSE(KestoAudioManager::IsInstantiated());
    EXPECT_TRUE(Events(AudioEventType::Play).empty());
}

using AmbientSources = AudioFixture;

TEST_F(AmbientSources, SilentUntilInitThenSlotsSwapClips) {
    std::vector<AudioSource*> sources;
    // The sources are already playing before the controller exists, so the silence checked later
    // is the controller's doing.
    for (const char* name : {"Wind", "Birds"}) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->SetClip(Tone(name, 2));
        s->SetLoop(true);
        s->Play();
        sources.push_back(s);
    }
    RunFrames(1);
    GameObject* go = GameObject::Create("Scene");
    go->SetActive(false);
    auto* controller = go->AddComponent<SceneAudioController>();
    // Set to true beforehand to show that waking resets it.
    controller->isPlaying = true;
    // A missing slot between the two.
    controller->AudioAmbientSources = {sources[0], nullptr, sources[1]};
    go->SetActive(true);  // wakes: everything stops until the scene starts
    RunFrames(1);
    EXPECT_FALSE(controller->isPlaying);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());

    auto night = Tone("night", 2);
    // The arguments are the clip, the slot and whether it loops. Until the scene has started the
    // clip is stored on the source without playing.
    controller->SetAudioClip(night, 0, true);  // before the scene starts: set, not played
    EXPECT_EQ(sources[0]->clip, night);
    EXPECT_FALSE(sources[0]->isPlaying());

    // From here on the ambient sources sound, the first with the clip it was given while waiting.
    controller->Init();
    EXPECT_TRUE(controller->isPlaying);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[1]->isPlaying());

    auto day = Tone("day", 2);
    // After the start, a swapped clip plays straight away. Passing false also turns off the
    // looping this source was created with.
    controller->SetAudioClip(day, 2, false);
    EXPECT_EQ(sources[1]->clip, day);
    EXPECT_FALSE(sources[1]->loop);
    EXPECT_TRUE(sources[1]->isPlaying());
    // Slot 1 is empty, -1 lies before the list and 3 is one past its last slot. Each call must
    // return without touching a source.
    for (int index : {1, -1, 3}) controller->SetAudioClip(day, index, true);  // ignored
    EXPECT_EQ(sources[0]->clip, night);
}
