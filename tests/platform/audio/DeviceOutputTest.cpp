/*
 * Tests how voices on the main thread and a pulling device share state. Pump hands the voices'
 * state to the device mixer through Exchange and brings back how far the device has played; Pull
 * stands for the device asking for samples. Changes to a voice therefore reach the output at the
 * next Pump, and device progress reaches the voice the same way. The last tests open the real SDL
 * output on its dummy driver and check the fallback when a driver is missing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/DeviceMixer.h"
#include "platform/audio/SdlAudioOutput.h"
#include "tests/platform/audio/AudioTestClips.h"

namespace {

// A device output whose "device thread" is the test: Pull is called by hand, so
// the handover between the two sides runs exactly as with SDL, in a fixed order.
class ManualDevice final : public AudioOutput {
public:
    explicit ManualDevice(AudioFormat format) : mixer_(format) {}
    AudioFormat Format() const override { return mixer_.Format(); }
    const char* Name() const override { return "manual"; }
    void Exchange(AudioMixFrame& frame) override { mixer_.Exchange(frame); }

    // The mixer fills whatever span it is given, so the buffer is sized in values: frames times
    // channels.
    std::vector<float> Pull(size_t frames) {
        std::vector<float> out(frames * static_cast<size_t>(mixer_.Format().channels));
        mixer_.Pull(out);
        return out;
    }

private:
    detail::DeviceMixer mixer_;
};

// At 10 Hz mono one pulled sample is 0.1 seconds. The test clips have the same rate, so their
// samples come out unchanged and positions can be read off directly: after Pull(2) a voice is at
// 0.2.
class DeviceOutputTest : public ::testing::Test {
protected:
    DeviceOutputTest()
        : device_(std::make_shared<ManualDevice>(AudioFormat{10, 1})), audio_(device_) {}

    // Must stay declared before audio_, since members are initialised in this order and audio_ is
    // built from the device.
    std::shared_ptr<ManualDevice> device_;
    AudioSystem audio_;
};

TEST_F(DeviceOutputTest, VoicesFollowTheDeviceClock) {
    AudioVoice voice = audio_.CreateVoice("v");
    voice.SetClip(MakeClip("clip", 1, 10, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    voice.Play();
    EXPECT_EQ(device_->Pull(2), (std::vector<float>{0, 0})) << "not handed over before Pump";

    audio_.Pump(0);
    EXPECT_EQ(device_->Pull(2), (std::vector<float>{0.1f, 0.2f}));
    // App time does not move a device voice; the samples pulled do.
    audio_.Pump(5.0);
    // Two samples pulled at 10 Hz make 0.2 seconds, although the app clock has jumped by 5.
    EXPECT_DOUBLE_EQ(voice.Time(), 0.2);
    EXPECT_TRUE(voice.IsPlaying());

    // Three samples were left of five, so the fourth frame is silence.
    EXPECT_EQ(device_->Pull(4), (std::vector<float>{0.3f, 0.4f, 0.5f, 0}));
    EXPECT_TRUE(voice.IsPlaying()) << "the main thread learns of the end at its next Pump";
    audio_.Pump(5.1);
    EXPECT_FALSE(voice.IsPlaying());
    // A voice that has run out goes back to the start instead of staying at 0.5.
    EXPECT_DOUBLE_EQ(voice.Time(), 0.0);
}

TEST_F(DeviceOutputTest, MainThreadSeeksAndStopsWinOverTheDevice) {
    AudioVoice voice = audio_.CreateVoice("v");
    voice.SetClip(MakeClip("clip", 1, 10, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
    voice.SetLoop(true);
    voice.Play();
    audio_.Pump(0);
    device_->Pull(2);

    voice.SetTime(0.4);  // while the device is at 0.2
    // This Pump carries two positions: the device's 0.2 and the newer seek to 0.4. The seek must
    // win, or the voice would jump back.
    audio_.Pump(0.1);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.4);
    // Position 0.4 is the fifth and last sample; the loop then wraps to the first two.
    EXPECT_EQ(device_->Pull(3), (std::vector<float>{0.5f, 0.1f, 0.2f}));
    audio_.Pump(0.2);
    // Starting at index 4 and playing 3 samples gives 7, which wraps to index 2 in a clip of 5,
    // hence 0.2.
    EXPECT_DOUBLE_EQ(voice.Time(), 0.2);

    audio_.SetListenerPaused(true);
    audio_.Pump(0.3);
    EXPECT_EQ(device_->Pull(2), (std::vector<float>{0, 0}));
    audio_.SetListenerPaused(false);
    audio_.Pump(0.4);
    EXPECT_DOUBLE_EQ(voice.Time(), 0.2) << "no progress while the listener was paused";
    // Index 2 is the next sample due, so the silent pull during the pause used up none of the
    // clip.
    EXPECT_EQ(device_->Pull(1), (std::vector<float>{0.3f}));

    voice.Stop();
    audio_.Pump(0.5);
    EXPECT_EQ(device_->Pull(2), (std::vector<float>{0, 0}));
    voice.Play();
    audio_.Pump(0.6);
    EXPECT_EQ(device_->Pull(1), (std::vector<float>{0.1f})) << "Stop rewound the device voice";
}

TEST_F(DeviceOutputTest, VoiceStartedRightAfterLoadPlaysTheDecodedSamples) {
    // Long enough that its decode is likely still running when it starts.
    std::vector<float> samples(200000);
    // Neighbouring values differ, so a start at the wrong sample would show. The first value is 0
    // like silence; the ones after it prove that real data was played.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 7) / 10;
    AudioClipResult clip = AudioClip::LoadBytesDeferred(audio_test::Wav(3, 1, 10, samples), "late");
    ASSERT_TRUE(clip) << clip.error();
    AudioVoice voice = audio_.CreateVoice("v");
    voice.SetClip(*clip);
    voice.Play();
    // The handover has to wait for the decode, because the device side must not meet a clip whose
    // samples are still being written.
    audio_.Pump(0);
    EXPECT_TRUE((*clip)->Decoded()) << "decoded before the device could read it";
    EXPECT_EQ(device_->Pull(4), (std::vector<float>{0, 0.1f, 0.2f, 0.3f}));
    EXPECT_EQ((*clip)->Samples(), 200000);
}

// SDL's dummy driver runs a real audio thread without a sound card.
TEST(SdlAudioOutput, OpensOnTheDummyDriverAndServesASystem) {
    SdlAudioOpenResult opened = SdlAudioOutput::Open({.sampleRate = 22050, .driver = "dummy"});
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ((*opened)->DriverName(), "dummy");
    // The device may settle on a format other than the one requested, so the test asks only for a
    // usable one.
    EXPECT_GT((*opened)->Format().sampleRate, 0);
    EXPECT_GT((*opened)->Format().channels, 0);

    AudioSystem audio(*opened);
    AudioVoice voice = audio.CreateVoice("v");
    voice.SetClip(Level("clip", 0.5, 0.5f));
    // Looping keeps the final check independent of timing, since the audio thread consumes samples
    // at its own pace.
    voice.SetLoop(true);
    voice.Play();
    for (int frame = 0; frame < 10; ++frame) audio.Pump(frame / 60.0);
    EXPECT_TRUE(voice.IsPlaying());
}

TEST(SdlAudioOutput, ReportsAMissingDriverClearly) {
    SdlAudioOpenResult opened = SdlAudioOutput::Open({.driver = "no-such-driver"});
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.error().find("audio device"), std::string::npos) << opened.error();
    EXPECT_NE(opened.error().find("no-such-driver"), std::string::npos) << opened.error();

    // The fallback the host uses.
    AudioSystem audio(opened ? *opened : nullptr);
    EXPECT_STREQ(audio.Output().Name(), "null");
}

}  // namespace
