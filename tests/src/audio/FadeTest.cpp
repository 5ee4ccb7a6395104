/*
 * Checks volume fades on one audio source and cross fades between two, using the play and stop
 * events of the null output and the sources' own volume. A fade advances as frames run, so the
 * tests start one, run a stretch of simulated time and look at the volume reached. The first group
 * covers a single fader: start, takeover, early stop and the automatic starting and stopping of
 * its source. The second covers the cross fader, which alternates between two such faders and
 * remembers the current clip.
 */
#include <gtest/gtest.h>

#include "src/audio/CrossFadeAudioSource.h"
#include "src/audio/FadingAudioSource.h"
#include "tests/src/audio/AudioFixture.h"

using Vexo::Audio::CrossFadeAudioSource;
using Vexo::Audio::FadingAudioSource;

namespace {
// A fixed step makes the frame count of a stretch predictable: one second is 60 frames, and a
// linear one-second fade moves by about 0.017 per frame.
constexpr double kDt = 1.0 / 60;

class Fades : public AudioFixture {
protected:
    Fades() {
        fader = GameObject::Create("Music")->AddComponent<FadingAudioSource>();
        // The audio source exists as soon as the fader has been added, so it can be set up before
        // the first frame.
        source = fader->Source();
        source->SetClip(Tone("loop", 2));
        // Looping keeps the two-second clip from running out, so a source found stopped was
        // stopped by the fader or the test.
        source->SetLoop(true);
        RunFrames(1);
    }
    // Puts the source in a playing state at a known volume without using a fade.
    void StartAt(float volume) {
        source->SetVolume(volume);
        source->Play();
        RunFrames(1);
    }
    FadingAudioSource* fader = nullptr;
    AudioSource* source = nullptr;
};
}  // namespace

TEST_F(Fades, ComesWithItsOwnAudioSource) {
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source, fader->GetComponent<AudioSource>());
}

TEST_F(Fades, FadeOutOfASilentStoppedSourceEndsAtOnce) {
    source->SetVolume(0);
    fader->FadeOut();
    RunFrames(1);
    // A fade still running would pull this back to 0.
    source->SetVolume(0.5f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Events(AudioEventType::Play).empty());
}

// The default duration is one second. After 0.5 s the volume is within two frames of 0.5, after
// 0.9 s it is still below 1, and after 1.0 s it is exactly 1, which the exact comparison requires.
TEST_F(Fades, FadeInStartsAStoppedSourceAndReachesFullInTheDefaultDuration) {
    source->SetVolume(0);
    fader->FadeIn();
    EXPECT_TRUE(source->isPlaying());
    RunFor(0.5, kDt);
    EXPECT_NEAR(source->volume, 0.5f, 2 * kDt);
    RunFor(0.4, kDt);
    EXPECT_LT(source->volume, 1.0f);
    RunFor(0.1, kDt);
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Events(AudioEventType::Play).size(), 1u);
}

TEST_F(Fades, FadeInDuringAFadeOutTakesOverFromTheCurrentVolume) {
    StartAt(1);
    fader->FadeOut();
    RunFor(0.5, kDt);
    // Taken from the source rather than assumed, because the fade in has to continue from this
    // value and not restart at 0.
    const float reached = source->volume;
    ASSERT_GT(reached, 0.3f);
    ASSERT_LT(reached, 0.7f);

    fader->FadeIn();
    EXPECT_NEAR(source->volume, reached, 0.02f);
    float last = source->volume;
    // 70 frames are about 1.17 s, enough to see the whole one-second fade in. A fade out still
    // running beside it would make some frame drop below the one before.
    for (int i = 0; i < 70; ++i) {
        RunFrames(1, kDt);
        ASSERT_GE(source->volume, last) << "frame " << i;  // the fade out no longer pulls down
        last = source->volume;
    }
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_TRUE(source->isPlaying());
    // The replaced fade out must not carry out its stop at silence either.
    EXPECT_TRUE(Events(AudioEventType::Stop).empty());
    // Both fades are over: nothing writes the volume any more.
    source->SetVolume(0.3f);
    RunFrames(2, kDt);
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
}

// With no duration the start value 0.2 is what remains; the target 0.8 is never reached and the
// stopped source is not started.
TEST_F(Fades, ZeroDurationSetsTheStartVolumeAndStays) {
    fader->Fade(0.2f, 0.8f, 0);
    RunFor(1.5, kDt);
    EXPECT_FLOAT_EQ(source->volume, 0.2f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Fades, ReachingSilenceStopsTheSourceOnlyWithAutoStartStop) {
    for (bool autoStartStop : {true, false}) {
        SCOPED_TRACE(autoStartStop);
        fader->autoStartStop = autoStartStop;
        StartAt(0.6f);
        // The fade takes 0.5 s and 0.6 s are run, so silence is reached in both passes. Without
        // the option the source keeps playing at volume 0.
        fader->FadeOut(0.5f);
        RunFor(0.6, kDt);
        EXPECT_EQ(source->volume, 0.0f);
        EXPECT_EQ(source->isPlaying(), !autoStartStop);
        source->Stop();
    }
}

TEST_F(Fades, StopEndsTheFadeAtOnce) {
    StartAt(0);
    fader->FadeIn();
    RunFor(0.3, kDt);
    fader->Stop();
    // Stopping leaves the volume where the fade had brought it, about 0.3, instead of resetting
    // it.
    const float held = source->volume;
    RunFor(0.5, kDt);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, held);
}

namespace {
class CrossFades : public AudioFixture {
protected:
    CrossFades() {
        GameObject* go = GameObject::Create("Ambience");
        // Adding the component to an inactive object delays its waking, so the mixer group is in
        // place before the two sources are made from it.
        go->SetActive(false);
        cross = go->AddComponent<CrossFadeAudioSource>();
        cross->mixerGroup = AudioRuntime::Group("Ambient");
        go->SetActive(true);
        RunFrames(1);
    }
    CrossFadeAudioSource* cross = nullptr;
    std::shared_ptr<const AudioClip> day = Tone("day", 3), night = Tone("night", 3);
};
}  // namespace

TEST_F(CrossFades, FirstFrameMakesTwoLoopingSourcesOnTheGroup) {
    ASSERT_TRUE(cross->sourceA && cross->sourceB);
    EXPECT_EQ(cross->sourceA->gameObject()->name(), "Source A");
    EXPECT_EQ(cross->sourceB->gameObject()->name(), "Source B");
    EXPECT_EQ(cross->sourceA->transform()->parent(), cross->transform());
    // Source A is the main one before anything has played, which is why the first clip goes to
    // source B.
    EXPECT_EQ(cross->mainSource, cross->sourceA);
    for (FadingAudioSource* s : {cross->sourceA.get(), cross->sourceB.get()}) {
        EXPECT_TRUE(s->Source()->loop);
        EXPECT_EQ(s->Source()->outputAudioMixerGroup, AudioRuntime::Group("Ambient"));
    }
}

TEST_F(CrossFades, PlaySwapsSourcesAndFadesAcross) {
    // The swap happens within the call, before any frame: the new clip goes to the idle source,
    // which becomes the main one, and the former main source fades out.
    cross->Play(day);
    EXPECT_EQ(cross->mainSource, cross->sourceB);
    RunFor(1.1, kDt);
    EXPECT_EQ(cross->sourceB->Source()->volume, 1.0f);

    cross->Play(night);
    EXPECT_EQ(cross->mainSource, cross->sourceA);
    EXPECT_EQ(cross->currentClip, night);
    RunFor(0.5, kDt);
    // Both fades run for one second side by side, so halfway through each source is near 0.5.
    EXPECT_NEAR(cross->sourceA->Source()->volume, 0.5f, 0.05f);
    EXPECT_NEAR(cross->sourceB->Source()->volume, 0.5f, 0.05f);
    RunFor(0.6, kDt);
    EXPECT_EQ(cross->sourceA->Source()->volume, 1.0f);
    EXPECT_FALSE(cross->sourceB->Source()->isPlaying());
    EXPECT_EQ(Events(AudioEventType::Play),
              (std::vector<std::string>{"Source B day Ambient", "Source A night Ambient"}));
}

TEST_F(CrossFades, PlayingTheCurrentClipAgainDoesNothing) {
    cross->Play(day);
    RunFor(1.1, kDt);
    output->ClearEvents();
    // The clip is compared with the current one first; otherwise this call would swap the sources
    // and start the clip a second time.
    cross->Play(day);
    RunFor(1.1, kDt);
    EXPECT_EQ(cross->mainSource, cross->sourceB);
    EXPECT_EQ(cross->sourceB->Source()->volume, 1.0f);
    EXPECT_TRUE(output->Events().empty());
}

TEST_F(CrossFades, StopSilencesBothAtOnceAndFadeOutLetsTheClipGo) {
    cross->Play(day);
    RunFor(0.3, kDt);
    cross->Play(night);
    RunFor(0.3, kDt);
    // Called 0.3 s into the cross fade, while both sources are still sounding, so stopping just
    // the main one would not be enough.
    cross->Stop();
    EXPECT_FALSE(cross->sourceA->Source()->isPlaying());
    EXPECT_FALSE(cross->sourceB->Source()->isPlaying());
    EXPECT_EQ(cross->currentClip, nullptr);

    cross->Play(day);
    RunFor(1.1, kDt);
    cross->FadeOut();
    // The clip is forgotten when the fade out begins, although the source goes on sounding until
    // the fade ends.
    EXPECT_EQ(cross->currentClip, nullptr);
    RunFor(1.1, kDt);
    EXPECT_FALSE(cross->mainSource->Source()->isPlaying());
}
