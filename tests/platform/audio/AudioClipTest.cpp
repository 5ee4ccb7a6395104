/*
 * Loads audio clips from hand-built WAV bytes and from Ogg and FLAC files encoded through
 * libsndfile, then checks the samples, names and error texts that come back. The fixture gives a
 * test its own temporary directory, where encoded files are written and then loaded by path or
 * read back as bytes. Immediate loads serve as the reference for deferred ones: the same bytes go
 * through both, and the clips or errors must agree. The last tests check the rules for clips made
 * from raw samples and the properties of the shipped sounds.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Debug.h"
#include "tests/platform/audio/AudioTestClips.h"

namespace {

using namespace audio_test;

// The phase starts at zero and the arithmetic stays in double until the final cast, so the wave
// does not drift over a long run. With frames equal to rate the result is one second long: 22050
// samples holding 440 whole cycles at 440 Hz.
std::vector<float> Sine(int frames, int rate, double hz, float amplitude) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    return s;
}

// Process id and test name together form the directory name, so test processes running side by
// side do not delete each other's files.
class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("audio_clip_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that died before TearDown may have left a directory of the same name. Removing a
        // path that does not exist is not an error.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
        const auto path = dir_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path to open. Binary mode keeps newline bytes unchanged.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Through libsndfile's encoder (Ogg Vorbis unless told), mono.
    std::filesystem::path WriteOgg(const std::string& name, const std::vector<float>& samples,
                                   int rate, int format = SF_FORMAT_OGG | SF_FORMAT_VORBIS) {
        const auto path = dir_ / name;
        // When writing, sf_open takes the rate, channel count and format from this struct, so it
        // starts zeroed and is filled in before the call.
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // ASSERT_NE would not compile here, because it returns without a value and this method
        // returns a path. The failure is recorded and the next line leaves before the null handle
        // is used.
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (!file) return path;
        // The count is in frames. It equals the number of samples because the file is mono.
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        // Closing finishes the encoded stream; a reader that opened the path earlier could see a
        // truncated file.
        sf_close(file);
        return path;
    }

    // The stream buffer iterator takes raw bytes, whitespace included. A file that cannot be
    // opened yields an empty vector.
    Bytes Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
};

TEST(AudioClip, DecodesWavExactly) {
    struct Case {
        const char* what;
        int format;
        int channels;
        int rate;
        std::vector<float> samples;
        // Converting to 16 bits rounds: 0.5 * 32767 is 16383.5 and is stored as 16384, so one step
        // of 1/32767 is allowed. Floats are stored bit for bit and need no allowance.
        float tolerance;
    };
    const Case cases[] = {
        {"16-bit mono", 1, 1, 22050, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f}, 1.0f / 32767},
        {"float stereo", 3, 2, 48000, {0.25f, -0.25f, 0.75f, -0.75f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClipResult loaded =
            AudioClip::LoadBytes(Wav(c.format, c.channels, c.rate, c.samples), "tone");
        ASSERT_TRUE(loaded) << loaded.error();
        const AudioClip& clip = **loaded;
        EXPECT_EQ(clip.Name(), "tone");
        EXPECT_EQ(clip.Channels(), c.channels);
        EXPECT_EQ(clip.Frequency(), c.rate);
        // Samples() counts frames, not values: the stereo case holds 4 values in 2 channels, so it
        // expects 2. Length() follows from that as 2 / 48000 seconds.
        EXPECT_EQ(clip.Samples(), static_cast<std::int64_t>(c.samples.size()) / c.channels);
        EXPECT_DOUBLE_EQ(clip.Length(), static_cast<double>(clip.Samples()) / c.rate);
        // This must stop the test on a mismatch, since the loop below indexes the clip by the
        // expected size.
        ASSERT_EQ(clip.Data().size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(clip.Data()[i], c.samples[i], c.tolerance + 1e-6f) << "sample " << i;
    }
}

// Without a name argument the clip takes the file name minus its extension; a name passed in wins
// over that.
TEST_F(AudioClipFiles, FileNameBecomesTheClipName) {
    const auto path = Write("click.wav", Wav(1, 1, 22050, {0.1f, 0.2f}));
    AudioClipResult loaded = AudioClip::LoadFile(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ((*loaded)->Name(), "click");
    EXPECT_EQ((*AudioClip::LoadFile(path, "other"))->Name(), "other");
}

TEST_F(AudioClipFiles, DecodesOggVorbisFromFileAndBytes) {
    const int rate = 22050;
    const std::vector<float> sine = Sine(rate, rate, 440, 0.5f);
    const auto path = WriteOgg("tone.ogg", sine, rate);

    // The file load takes its name from tone.ogg and the byte load is given the same name, so one
    // set of expectations serves both.
    for (const AudioClipResult& loaded :
         {AudioClip::LoadFile(path), AudioClip::LoadBytes(Read(path), "tone")}) {
        ASSERT_TRUE(loaded) << loaded.error();
        const AudioClip& clip = **loaded;
        EXPECT_EQ(clip.Name(), "tone");
        EXPECT_EQ(clip.Channels(), 1);
        EXPECT_EQ(clip.Frequency(), rate);
        EXPECT_NEAR(clip.Length(), 1.0, 0.01);
        // Lossy, but the waveform must come back in place and at its level.
        const size_t n = std::min(sine.size(), clip.Data().size());
        // These sums give the normalised correlation of the two waves, which is 1 for equal shapes
        // at any volume and falls when one is shifted. One period is about 50 samples, so a shift
        // of two samples already gives about 0.97 and fails the 0.99 bound.
        double dot = 0, a2 = 0, b2 = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += sine[i] * clip.Data()[i];
            a2 += sine[i] * sine[i];
            b2 += clip.Data()[i] * clip.Data()[i];
        }
        EXPECT_GT(dot / std::sqrt(a2 * b2), 0.99);
        // Correlation ignores volume, so the level is checked separately. The RMS of a sine is its
        // amplitude over the square root of two, here about 0.354.
        EXPECT_NEAR(std::sqrt(b2 / n), 0.5 / std::sqrt(2.0), 0.02);
    }
}

TEST_F(AudioClipFiles, BadInputGivesAnErrorNamingTheClip) {
    // A valid Ogg file is encoded first, so that the truncated case below fails because of the cut
    // and not because of its content.
    const Bytes ogg = [&] {
        const auto path = WriteOgg("good.ogg", Sine(22050, 22050, 440, 0.5f), 22050);
        return Read(path);
    }();
    Bytes zeroChannels = Wav(1, 1, 22050, {0.5f});
    // The count follows 12 bytes of RIFF header, 8 of chunk header and the 2-byte format, which
    // puts its low byte at offset 22. The high byte is already 0 for mono, so clearing this one
    // makes the count zero.
    zeroChannels[22] = 0;  // fmt channel count
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The inputs break at different depths: no bytes at all, no known container, a RIFF header
    // with no chunks after it, a complete WAV with an impossible channel count, and an Ogg stream
    // that stops before its remaining Vorbis headers.
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '\n'}},
        {"riff header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"wav with no channels", zeroChannels},
        {"ogg cut after its first page", Bytes(ogg.begin(), ogg.begin() + 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A deferred load reads the header at once, so it fails the same way.
        for (const AudioClipResult& loaded : {AudioClip::LoadBytes(c.bytes, "broken"),
                                              AudioClip::LoadBytesDeferred(c.bytes, "broken")}) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(loaded.error().find("audio clip 'broken'"), std::string::npos)
                << loaded.error();
        }
    }

    AudioClipResult missing = AudioClip::LoadFile(dir_ / "nowhere.wav");
    EXPECT_FALSE(missing);
    // Only the file name is looked for, so the test does not depend on how the temporary directory
    // is spelled.
    EXPECT_NE(missing.error().find("nowhere.wav"), std::string::npos) << missing.error();
}

// What the asset loader does: the header at load, the body on a worker.
TEST_F(AudioClipFiles, DeferredDecodeGivesTheSameClipAsASynchronousOne) {
    const int rate = 22050;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The out-of-range case has a sample of 1.5. The test does not fix what becomes of it here,
    // only that both loads treat it alike.
    const Case cases[] = {
        {"16-bit mono wav", Wav(1, 1, rate, Sine(rate, rate, 440, 0.5f))},
        {"float stereo wav, out of range", Wav(3, 2, 48000, {0.25f, -0.25f, 1.5f, -0.75f})},
        {"header overstating its length", Wav(1, 1, rate, {0.5f, -0.5f, 0.25f}, 0x7ffffff0)},
        {"ogg vorbis", Read(WriteOgg("tone.ogg", Sine(rate, rate, 440, 0.5f), rate))},
        {"shipped music",
         Read(std::filesystem::path(KESTRANI_CONTENT_DIR) / "audio" / "menu_music.ogg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClipResult now = AudioClip::LoadBytes(c.bytes, "clip");
        AudioClipResult later = AudioClip::LoadBytesDeferred(c.bytes, "clip");
        ASSERT_TRUE(now) << now.error();
        ASSERT_TRUE(later) << later.error();
        const AudioClip& a = **now;
        const AudioClip& b = **later;
        EXPECT_EQ(b.Name(), a.Name());
        EXPECT_EQ(b.Channels(), a.Channels());
        EXPECT_EQ(b.Frequency(), a.Frequency());
        // The deferred clip must report the decoded count, not the one its header claims. In the
        // overstating case that is 3, where the header speaks of 1073741816.
        EXPECT_EQ(b.Samples(), a.Samples());
        // The test does no waiting of its own, so the decode must have finished by the time the
        // Samples() call above returned.
        EXPECT_TRUE(b.Decoded());
        EXPECT_EQ(b.DecodeError(), "");
        // No tolerance is given, because both clips come from the same bytes and must match sample
        // for sample.
        EXPECT_EQ(std::vector<float>(b.Data().begin(), b.Data().end()),
                  std::vector<float>(a.Data().begin(), a.Data().end()));
    }
}

TEST_F(AudioClipFiles, BodyThatFailsToDecodeLaterIsReportedByName) {
    const Bytes flac = Read(WriteOgg("tone.flac", Sine(44100, 22050, 440, 0.5f), 22050,
                                     SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    // The header sits at the front and survives the cut, while the second half of the audio is
    // gone. That separates a header that reads well from a body that cannot be decoded.
    const Bytes cut(flac.begin(), flac.begin() + static_cast<std::ptrdiff_t>(flac.size() / 2));
    AudioClipResult now = AudioClip::LoadBytes(cut, "broken");
    ASSERT_FALSE(now);
    EXPECT_NE(now.error().find("audio clip 'broken': decode failed"), std::string::npos)
        << now.error();

    // Capture starts after the immediate load, so the count below covers only what the deferred
    // clip logs.
    LogCapture log;
    AudioClipResult later = AudioClip::LoadBytesDeferred(cut, "broken");
    ASSERT_TRUE(later) << "its header is sound: " << later.error();
    const AudioClip& clip = **later;
    EXPECT_EQ(clip.Samples(), 0) << "a clip whose body did not decode plays silence";
    EXPECT_TRUE(clip.Data().empty());
    EXPECT_EQ(clip.DecodeError(), now.error());
    // Samples(), Data() and DecodeError() have each met the failed body by now, and together they
    // may log it once.
    EXPECT_EQ(log.Count(now.error()), 1) << "logged once, however often it is asked";
}

TEST(AudioClip, HeaderThatOverstatesItsLengthDecodesWhatIsThere) {
    // Claims about 2 GB of data; decoding must not trust it.
    AudioClipResult loaded =
        AudioClip::LoadBytes(Wav(1, 1, 22050, {0.5f, -0.5f, 0.25f}, 0x7ffffff0), "liar");
    ASSERT_TRUE(loaded) << loaded.error();
    // Three 16-bit samples take 6 bytes, and the count must come from those.
    EXPECT_EQ((*loaded)->Samples(), 3);
}

// A clip needs at least one channel, a positive rate and whole frames; three values cannot fill
// stereo frames. Bad sample values do not cause a refusal but are corrected: 2 becomes 1, -3
// becomes -1 and NaN becomes 0. NaN needs a check of its own, since it compares false with both
// limits and can slip through a plain clamp.
TEST(AudioClip, CreateChecksItsShape) {
    EXPECT_FALSE(AudioClip::Create("c", 0, 22050, {}));
    EXPECT_FALSE(AudioClip::Create("c", 1, 0, {}));
    EXPECT_FALSE(AudioClip::Create("c", 2, 22050, {0.1f, 0.2f, 0.3f}));
    AudioClipResult made = AudioClip::Create("c", 1, 22050, {2.0f, -3.0f, NAN});
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(std::vector<float>((*made)->Data().begin(), (*made)->Data().end()),
              (std::vector<float>{1.0f, -1.0f, 0.0f}));
}

// The shipped sounds: each decodes, is mono 22050 Hz, is audible, does not clip,
// and the loops have the lengths their content was composed for.
TEST(AudioClip, ShippedContentDecodes) {
    struct Case {
        const char* file;
        double minSeconds;
        double maxSeconds;
    };
    // The loops may be off by 0.01 seconds, about 220 samples at 22050 Hz, while the button sounds
    // only have to fall in a broad range.
    const Case cases[] = {
        {"button_primary.wav", 0.05, 0.5},  {"button_secondary.wav", 0.02, 0.5},
        {"button_tertiary.wav", 0.02, 0.5}, {"button_quaternary.wav", 0.05, 0.5},
        {"menu_music.ogg", 7.99, 8.01},     {"ambient_day.ogg", 5.99, 6.01},
        {"ambient_night.ogg", 5.99, 6.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AudioClipResult loaded =
            AudioClip::LoadFile(std::filesystem::path(KESTRANI_CONTENT_DIR) / "audio" / c.file);
        ASSERT_TRUE(loaded) << loaded.error();
        const AudioClip& clip = **loaded;
        EXPECT_EQ(clip.Channels(), 1);
        EXPECT_EQ(clip.Frequency(), 22050);
        EXPECT_GE(clip.Length(), c.minSeconds);
        EXPECT_LE(clip.Length(), c.maxSeconds);
        // Taking absolute values lets a negative swing count as much as a positive one, so full
        // scale in either direction breaks the upper bound.
        float peak = 0;
        for (float s : clip.Data()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, 0.99f);
    }
}

}  // namespace
