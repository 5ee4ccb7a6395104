/*
 * Runs audio source components through engine frames against a null output, so playback can be
 * tested without a sound device. The fixture registers the audio types and installs the output
 * before a test body creates a source, and takes the output away afterwards. The tests follow a
 * source through enabling, pausing and disabling, build one from scene JSON with its clip and
 * mixer group, and check how a clip with a broken body is reported.
 */
#include <gtest/gtest.h>

#include <sndfile.h>

#include <fstream>
#include <thread>

#include "platform/audio/AudioRuntime.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {
class AudioSources : public EngineFixture {
protected:
    AudioSources() {
        RegisterAudioTypes();
        output = std::make_shared<NullAudioOutput>();
        AudioRuntime::UseOutput(output);
    }
    // The runtime's output outlives a single test, so it is cleared here to keep the next test
    // from playing into this one's.
    ~AudioSources() override { AudioRuntime::UseOutput(nullptr); }
    // At 1000 Hz one sample is one millisecond, so Tone(0.1f) holds 100 samples. The low rate
    // keeps clips small and their lengths easy to compare with the frame times used below.
    std::shared_ptr<const AudioClip> Tone(float seconds) {
        return AudioClip::Create("tone", 1, 1000,
                                 std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f))
            .value();
    }
    std::shared_ptr<NullAudioOutput> output;
};
}  // namespace

TEST_F(AudioSources, OneShotEndsAndDisableStops) {
    GameObject* go = GameObject::Create("Click");
    // The object is inactive while the component is added, so that the clip is in place before
    // enabling starts playback.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Tone(0.1f);
    go->SetActive(true);  // plays on enable
    RunFrames(1);
    EXPECT_TRUE(s->isPlaying());
    RunFor(0.2);
    EXPECT_FALSE(s->isPlaying());
    s->SetLoop(true);
    s->Play();
    // This covers three passes of the 0.1 second clip; without looping it would have ended, as it
    // did above.
    RunFor(0.3);
    EXPECT_TRUE(s->isPlaying());
    // A looping source does not end by itself, so the stop seen next can only come from the
    // disable.
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSources, ListenerPauseHoldsEverySound) {
    auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
    // One second is well beyond the 0.2 seconds played in total, so the clip cannot end and
    // rewind, which would spoil the comparisons of time().
    s->SetClip(Tone(1.0f));
    s->Play();
    RunFor(0.1, 0.05);
    AudioListener::SetPause(true);
    float at = s->time();
    RunFor(0.5, 0.05);
    EXPECT_FLOAT_EQ(s->time(), at);
    AudioListener::SetPause(false);
    RunFor(0.1, 0.05);
    EXPECT_GT(s->time(), at);
}

TEST_F(AudioSources, SceneDataNamesClipsAndMixerGroups) {
    // The temporary stream closes at the end of this statement, so the mixer file is complete
    // before it is loaded.
    std::ofstream(dataDir() / "mixer.json")
        << R"({"groups":[{"name":"Master"},{"name":"Buttons","parent":"Master","volume":0.5}]})";
    ASSERT_EQ(AudioRuntime::LoadMixer((dataDir() / "mixer.json").string()), "");
    std::vector<float> pcm(200, 0.1f);
    auto clip = AudioClip::Create("beep", 1, 1000, pcm).value();
    PrefabLoadOptions o;
    // Schemes known to the asset loaders, such as "mixer:", are tried first. Other paths get the
    // clip made above, so audio/beep.wav need not exist on disk.
    o.assets = [&](const std::string& path, std::type_index type,
                   std::string& error) -> std::shared_ptr<Asset> {
        std::shared_ptr<Asset> a;
        if (AssetLoaders::TryScheme(path, type, a, error)) return a;
        return std::const_pointer_cast<AudioClip>(clip);
    };
    auto r = LoadObjects(
        Json::parse(R"({"objects":[{"id":1,"name":"B","components":[{"type":"AudioSource",
        "fields":{"clip":{"asset":"audio/beep.wav"},"outputAudioMixerGroup":{"asset":"mixer:Buttons"},"playOnAwake":false}}]}]})"),
        o);
    ASSERT_EQ(r.error, "");
    auto* s = r.roots[0]->GetComponent<AudioSource>();
    EXPECT_EQ(s->clip, clip);
    ASSERT_TRUE(s->outputAudioMixerGroup);
    // Buttons sets 0.5 and its parent Master gives no volume, so the effective volume stays at
    // 0.5.
    EXPECT_FLOAT_EQ(s->outputAudioMixerGroup->EffectiveVolume(), 0.5f);
    EXPECT_EQ(s->outputAudioMixerGroup->Parent()->Name(), "Master");
    EXPECT_FALSE(s->isPlaying());
}

// A loaded sound whose body turns out broken is reported by name in the frame its decode
// ends, though nothing plays it, and plays silence when something does.
TEST_F(AudioSources, LoadedClipWithABrokenBodyIsLoggedWhenItsDecodeEnds) {
    const auto path = dataDir() / "cut.flac";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<float> tone(44100, 0.25f);
    sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    // Half the file keeps the header intact and breaks the audio after it, so the load succeeds
    // and the failure comes during the decode.
    bytes.resize(bytes.size() / 2);

    // Capture must begin before the load, because the worker may fail at any moment after it.
    LogCapture log;
    std::string error;
    auto clip = std::dynamic_pointer_cast<AudioClip>(
        AssetLoaders::Load(typeid(AudioClip), bytes, "audio/cut.flac", error));
    ASSERT_TRUE(clip) << error;
    auto* s = GameObject::Create("Idle")->AddComponent<AudioSource>();
    s->SetClip(clip);
    RunFrames(1);
    // The worker, not the frame clock, decides when the decode ends.
    while (!clip->DecodeEnded()) std::this_thread::yield();
    // This frame has to report the failure by itself. The test has polled only DecodeEnded() until
    // now, since asking the clip for its samples can log the error too and would hide a missing
    // report.
    RunFrames(1);
    EXPECT_EQ(log.Count("audio clip 'cut': decode failed"), 1);
    s->Play();
    RunFrames(2);
    EXPECT_FALSE(s->isPlaying()) << "an empty clip ends at once";
    // The shorter search text also catches a differently worded message about this clip, so
    // playing it must have added none.
    EXPECT_EQ(log.Count("audio clip 'cut'"), 1);
}
