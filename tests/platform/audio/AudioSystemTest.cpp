/*
 * Checks AudioSystem, its voice handles and mixer groups against a clock the tests control. Pump
 * takes an absolute app time and moves sounding voices on by the difference from the last pump,
 * while Mix renders from the current position without moving it. The null output records events,
 * so tests can compare both the state of a voice and the log of what happened to it. Clip frames
 * are hundredths of a second, which lets sample values and times be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioOutput.h"
#include "tests/platform/audio/AudioTestClips.h"

namespace {

using Lines = std::vector<std::string>;

// A system on the null output, mono at 100 Hz so clip frames and seconds are
// easy to read, pumped at app times the test chooses.
class AudioSystemTest : public ::testing::Test {
protected:
    // Pumping at 0 fixes the starting time, so a later Pump(0.5) moves a voice by exactly half a
    // second.
    AudioSystemTest()
        : output_(std::make_shared<NullAudioOutput>(AudioFormat{100, 1})), audio_(output_) {
        audio_.Pump(0);
    }

    AudioVoice Voice(const char* name, std::shared_ptr<const AudioClip> clip) {
        AudioVoice voice = audio_.CreateVoice(name);
        voice.SetClip(std::move(clip));
        return voice;
    }

    // Mixes a single mono frame: the sample at the voices' current position. Repeated calls give
    // the same answer until a pump, a seek or a setting changes it.
    float MixFirst() {
        float sample = 0;
        audio_.Mix({&sample, 1});
        return sample;
    }

    std::shared_ptr<NullAudioOutput> output_;
    AudioSystem audio_;
};

TEST_F(AudioSystemTest, OneShotStopsWhenItsClipRunsOut) {
    AudioVoice voice = Voice("shot", Level("one-second", 1.0, 0.5f, 100));
    voice.Play();
    audio_.Pump(0.5);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_DOUBLE_EQ(voice.Time(), 0.5);

    // One millisecond short of the end still counts as playing; reaching the end exactly does not.
    audio_.Pump(0.999);
    EXPECT_TRUE(voice.IsPlaying());
    audio_.Pump(1.0);
    EXPECT_FALSE(voice.IsPlaying());
    // The handle goes back to 0 once the clip has ended, while the End event below keeps the
    // position reached, time=1.
    EXPECT_DOUBLE_EQ(voice.Time(), 0.0);
    EXPECT_EQ(MixFirst(), 0.0f);
    EXPECT_EQ(output_->EventLines(),
              (Lines{"0.000 Play shot clip=one-second group=- volume=1 gain=1 time=0",
                     "1.000 End shot clip=one-second group=- volume=1 gain=1 time=1"}));

    // It can be played again from the start.
    voice.Play();
    // App time was 1.0 at the restart, so this moves the voice by 0.25 s.
    audio_.Pump(1.25);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_DOUBLE_EQ(voice.Time(), 0.25);
}

TEST_F(AudioSystemTest, LoopWrapsAroundItsClip) {
    std::vector<float> ramp(100);
    // Sample i holds i / 100, its own time in seconds, so a mixed value tells which position was
    // read.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100;
    AudioVoice voice = Voice("music", MakeClip("ramp", 1, 100, ramp));
    voice.SetLoop(true);
    voice.Play();
    // A single pump over two whole loops and a quarter must leave the voice at 0.25.
    audio_.Pump(2.25);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_NEAR(voice.Time(), 0.25, 1e-9);
    EXPECT_NEAR(MixFirst(), 0.25f, 1e-6f);

    // Mixing across the loop point goes on from the clip's start.
    voice.SetTime(0.98);
    // Four frames from 0.98 s read frames 98, 99, 0 and 1.
    std::vector<float> out(4);
    audio_.Mix(out);
    EXPECT_NEAR(out[0], 0.98f, 1e-6f);
    EXPECT_NEAR(out[1], 0.99f, 1e-6f);
    EXPECT_NEAR(out[2], 0.00f, 1e-6f);
    EXPECT_NEAR(out[3], 0.01f, 1e-6f);
    // Mixing on demand does not move the voice on.
    EXPECT_NEAR(voice.Time(), 0.98, 1e-9);
}

TEST_F(AudioSystemTest, PlayPauseStopAndSeekFollowEngineRules) {
    AudioVoice voice = Voice("v", Level("clip", 2.0, 0.5f, 100));
    voice.Play();
    audio_.Pump(0.5);
    voice.Pause();
    EXPECT_TRUE(voice.IsPaused());
    EXPECT_FALSE(voice.IsPlaying());
    audio_.Pump(1.0);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.5) << "a paused voice holds its place";

    voice.Play();  // on a paused voice: resumes
    // The half second spent paused is not made up: 0.5 + 0.25 = 0.75.
    audio_.Pump(1.25);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.75);

    voice.Play();  // on a sounding voice: restarts
    audio_.Pump(1.5);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.25);

    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_DOUBLE_EQ(voice.Time(), 0.0);

    // Seeking is clamped to the clip, here 0 to 2 seconds.
    voice.SetTime(5);
    EXPECT_DOUBLE_EQ(voice.Time(), 2.0);
    voice.SetTime(-1);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.0);

    voice.SetTime(1.5);  // a stopped voice starts where it was put
    voice.Play();
    audio_.Pump(1.75);
    EXPECT_DOUBLE_EQ(voice.Time(), 1.75);
    audio_.Pump(2.0);
    EXPECT_FALSE(voice.IsPlaying());

    // Clears the log so that the calls below, which have nothing to act on, can be shown to record
    // no event.
    output_->ClearEvents();
    voice.UnPause();  // not paused
    voice.Pause();    // not playing
    voice.Stop();     // already stopped
    AudioVoice silent = audio_.CreateVoice("no clip");
    silent.Play();
    EXPECT_FALSE(silent.IsPlaying());
    // The message is evaluated only when the check fails, that is when there is an event, so
    // front() is not called on an empty list.
    EXPECT_TRUE(output_->Events().empty()) << output_->EventLines().front();

    // A new clip stops what was playing.
    voice.Play();
    voice.SetClip(Level("other", 1.0, 0.5f, 100));
    EXPECT_FALSE(voice.IsPlaying());
    // The Stop line still names the old clip, so the voice is stopped before the clip is
    // exchanged.
    EXPECT_EQ(output_->EventLines(),
              (Lines{"2.000 Play v clip=clip group=- volume=1 gain=1 time=0",
                     "2.000 Stop v clip=clip group=- volume=1 gain=1 time=0"}));
}

TEST_F(AudioSystemTest, GroupVolumesMultiplyUpTheChain) {
    auto master = AudioMixerGroup::Create("Master");
    auto music = AudioMixerGroup::Create("Music", master);
    master->SetVolume(0.5f);
    music->SetVolume(0.4f);
    AudioVoice voice = Voice("menu", Level("full", 1.0, 1.0f, 100));
    voice.SetVolume(0.5f);
    voice.SetOutputGroup(music);
    voice.Play();

    // 0.5 * 0.4 = 0.2 for the groups; the voice's own 0.5 makes its gain 0.1, and the clip is at
    // full level, so 0.1 is heard.
    EXPECT_FLOAT_EQ(music->EffectiveVolume(), 0.2f);
    EXPECT_NEAR(MixFirst(), 0.1f, 1e-6f);
    ASSERT_EQ(audio_.Voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio_.Voices()[0].gain, 0.1f);
    EXPECT_EQ(audio_.Voices()[0].group, "Music");

    audio_.SetListenerVolume(0.5f);
    // The listener's volume scales the finished mix: 0.1 * 0.5 = 0.05.
    EXPECT_NEAR(MixFirst(), 0.05f, 1e-6f);
    audio_.SetListenerVolume(1);

    master->SetMute(true);
    // Muting a parent brings the effective volume of its children to 0 as well.
    EXPECT_EQ(music->EffectiveVolume(), 0.0f);
    EXPECT_EQ(MixFirst(), 0.0f);
    master->SetMute(false);
    voice.SetMute(true);
    EXPECT_EQ(MixFirst(), 0.0f);
    voice.SetMute(false);

    voice.SetOutputGroup(nullptr);
    // Without a group, the voice's own volume is all that is left.
    EXPECT_NEAR(MixFirst(), 0.5f, 1e-6f);

    // Master is already Music's parent. Accepting this would make a ring, and multiplying volumes
    // up the chain would never reach a root.
    EXPECT_FALSE(master->SetParent(music)) << "a loop of groups is refused";
    EXPECT_FALSE(music->SetParent(music));
    EXPECT_EQ(master->Parent(), nullptr);
    music->SetVolume(3);
    EXPECT_EQ(music->Volume(), 1.0f);
}

TEST_F(AudioSystemTest, ListenerPauseHoldsEveryVoiceAndResumesThem) {
    AudioVoice music = Voice("music", Level("loop", 1.0, 0.5f, 100));
    music.SetLoop(true);
    AudioVoice shot = Voice("shot", Level("short", 0.3, 0.5f, 100));
    music.Play();
    shot.Play();
    audio_.Pump(0.2);

    audio_.SetListenerPaused(true);
    AudioVoice late = Voice("late", Level("late", 1.0, 0.5f, 100));
    // Starting a voice during the pause is allowed: it counts as playing and is logged, but waits
    // at 0 until the listener resumes.
    late.Play();
    audio_.Pump(0.7);
    // Nothing moves on and nothing is heard, yet every voice still counts as playing.
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(shot.IsPlaying()) << "the one-shot would have ended without the pause";
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_DOUBLE_EQ(music.Time(), 0.2);
    EXPECT_DOUBLE_EQ(shot.Time(), 0.2);
    EXPECT_DOUBLE_EQ(late.Time(), 0.0);
    EXPECT_EQ(MixFirst(), 0.0f);

    audio_.SetListenerPaused(false);
    // No pump has run since the resume, so all three voices are still there: 1.5 in total, clipped
    // to 1.
    EXPECT_EQ(MixFirst(), 1.0f) << "three voices at 0.5, clipped";
    // The paused half second is dropped, so this moves the voices by 0.1 s. That takes the
    // one-shot from 0.2 to 0.3, its end.
    audio_.Pump(0.8);
    EXPECT_NEAR(music.Time(), 0.3, 1e-9);
    EXPECT_FALSE(shot.IsPlaying());
    EXPECT_NEAR(late.Time(), 0.1, 1e-9);
    std::vector<AudioEventType> types;
    for (const AudioEvent& e : output_->Events()) types.push_back(e.type);
    using T = AudioEventType;
    // The listener's pause is one event of its own; the voices it holds log no Pause events.
    EXPECT_EQ(types, (std::vector{T::Play, T::Play, T::ListenerPause, T::Play, T::ListenerResume,
                                  T::End}));
    EXPECT_EQ(output_->Events().back().appTime, 0.8);
}

TEST_F(AudioSystemTest, EventLogTellsWhatPlayedWhenHowLoudAndWhere) {
    auto buttons = AudioMixerGroup::Create("Buttons");
    buttons->SetVolume(0.5f);
    auto musicGroup = AudioMixerGroup::Create("Music");

    AudioVoice click = Voice("Audio-click", Level("click", 0.5, 0.5f, 100));
    click.SetOutputGroup(buttons);
    click.SetVolume(0.8f);
    click.Play();
    audio_.Pump(0.1);
    AudioVoice menu = Voice("menu", Level("music", 4.0, 0.5f, 100));
    menu.SetOutputGroup(musicGroup);
    menu.SetLoop(true);
    menu.Play();
    audio_.Pump(0.2);
    menu.Pause();
    audio_.Pump(0.3);
    audio_.SetListenerPaused(true);
    audio_.Pump(0.4);
    audio_.SetListenerPaused(false);
    menu.UnPause();
    audio_.Pump(0.6);
    menu.Stop();

    // Gain is the voice's volume times its group's, 0.8 * 0.5 = 0.4. The click lasts 0.5 s but
    // ends at 0.6, because the listener was paused from 0.3 to 0.4. The menu plays from 0.1 to 0.2
    // and from 0.4 to 0.6, so it stops at 0.3.
    EXPECT_EQ(output_->EventLines(),
              (Lines{
                  "0.000 Play Audio-click clip=click group=Buttons volume=0.8 gain=0.4 time=0",
                  "0.100 Play menu clip=music group=Music volume=1 gain=1 time=0 loop",
                  "0.200 Pause menu clip=music group=Music volume=1 gain=1 time=0.1 loop",
                  "0.300 ListenerPause",
                  "0.400 ListenerResume",
                  "0.400 UnPause menu clip=music group=Music volume=1 gain=1 time=0.1 loop",
                  "0.600 End Audio-click clip=click group=Buttons volume=0.8 gain=0.4 time=0.5",
                  "0.600 Stop menu clip=music group=Music volume=1 gain=1 time=0.3 loop",
              }));
    const AudioEvent& play = output_->Events()[0];
    EXPECT_EQ(play.voice, click.Id());
    EXPECT_FLOAT_EQ(play.gain, 0.4f);
}

TEST_F(AudioSystemTest, DroppedHandlesReleaseTheirVoices) {
    {
        AudioVoice voice = Voice("temp", Level("clip", 1.0, 0.5f, 100));
        voice.Play();
        // Moving hands the voice over: the old handle becomes invalid and the system still holds a
        // single voice, which goes when the new owner leaves the scope.
        AudioVoice moved = std::move(voice);
        EXPECT_FALSE(voice.Valid());
        EXPECT_EQ(audio_.Voices().size(), 1u);
    }
    EXPECT_TRUE(audio_.Voices().empty());
    // Dropping the handle of a playing voice logs a Stop, just as calling Stop would.
    EXPECT_EQ(output_->EventLines().back(),
              "0.000 Stop temp clip=clip group=- volume=1 gain=1 time=0");
    EXPECT_EQ(MixFirst(), 0.0f);

    // A handle that outlives its system is inert.
    auto system = std::make_unique<AudioSystem>();
    AudioVoice orphan = system->CreateVoice("orphan");
    orphan.SetClip(Level("clip", 1.0, 0.5f, 100));
    // Destroying the system first leaves the handle with nothing to act on; calls on it must do
    // nothing and report empty values.
    system.reset();
    orphan.Play();
    EXPECT_FALSE(orphan.Valid());
    EXPECT_FALSE(orphan.IsPlaying());
    EXPECT_EQ(orphan.Clip(), nullptr);
}

TEST_F(AudioSystemTest, AppTimeGoingBackwardsMovesNothing) {
    AudioVoice voice = Voice("v", Level("clip", 1.0, 0.5f, 100));
    voice.Play();
    audio_.Pump(0.5);
    // The step back moves nothing, but 0.25 becomes the new reference, so the next pump to 0.5
    // adds another 0.25 and reaches 0.75.
    audio_.Pump(0.25);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.5);
    audio_.Pump(0.5);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.75);
}

}  // namespace
