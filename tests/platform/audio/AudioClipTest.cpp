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

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& out, const void* data, size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}
void Put32(Bytes& out, std::uint32_t v) {
    Put(out, &v, 4);
}
void Put16(Bytes& out, std::uint16_t v) {
    Put(out, &v, 2);
}

// A canonical RIFF/WAVE file, written by hand so the decoder is checked against
// bytes it did not produce. `format` 1 is 16-bit PCM, 3 is 32-bit float.
// `claimedDataBytes` lets a test write a header that lies about its length.
Bytes Wav(int format, int channels, int rate, const std::vector<float>& samples,
          std::int64_t claimedDataBytes = -1) {
    const int bytesPerSample = format == 3 ? 4 : 2;
    Bytes data;
    for (float s : samples) {
        if (format == 3) {
            Put(data, &s, 4);
        } else {
            Put16(data,
                  static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
        }
    }
    const auto dataBytes =
        static_cast<std::uint32_t>(claimedDataBytes >= 0 ? claimedDataBytes : data.size());
    Bytes out;
    Put(out, "RIFF", 4);
    Put32(out, 36 + dataBytes);
    Put(out, "WAVE", 4);
    Put(out, "fmt ", 4);
    Put32(out, 16);
    Put16(out, static_cast<std::uint16_t>(format));
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate * channels * bytesPerSample));
    Put16(out, static_cast<std::uint16_t>(channels * bytesPerSample));
    Put16(out, static_cast<std::uint16_t>(bytesPerSample * 8));
    Put(out, "data", 4);
    Put32(out, dataBytes);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<float> Sine(int frames, int rate, double hz, float amplitude) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    return s;
}

class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("audio_clip_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Ogg Vorbis through libsndfile's encoder, mono.
    std::filesystem::path WriteOgg(const std::string& name, const std::vector<float>& samples,
                                   int rate) {
        const auto path = dir_ / name;
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        if (!file) return path;
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
        return path;
    }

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
        EXPECT_EQ(clip.Samples(), static_cast<std::int64_t>(c.samples.size()) / c.channels);
        EXPECT_DOUBLE_EQ(clip.Length(), static_cast<double>(clip.Samples()) / c.rate);
        ASSERT_EQ(clip.Data().size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(clip.Data()[i], c.samples[i], c.tolerance + 1e-6f) << "sample " << i;
    }
}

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
        double dot = 0, a2 = 0, b2 = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += sine[i] * clip.Data()[i];
            a2 += sine[i] * sine[i];
            b2 += clip.Data()[i] * clip.Data()[i];
        }
        EXPECT_GT(dot / std::sqrt(a2 * b2), 0.99);
        EXPECT_NEAR(std::sqrt(b2 / n), 0.5 / std::sqrt(2.0), 0.02);
    }
}

TEST_F(AudioClipFiles, BadInputGivesAnErrorNamingTheClip) {
    const Bytes ogg = [&] {
        const auto path = WriteOgg("good.ogg", Sine(22050, 22050, 440, 0.5f), 22050);
        return Read(path);
    }();
    Bytes zeroChannels = Wav(1, 1, 22050, {0.5f});
    zeroChannels[22] = 0;  // fmt channel count
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '\n'}},
        {"riff header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"wav with no channels", zeroChannels},
        {"ogg cut after its first page", Bytes(ogg.begin(), ogg.begin() + 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClipResult loaded = AudioClip::LoadBytes(c.bytes, "broken");
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(loaded);
        EXPECT_NE(loaded.error().find("audio clip 'broken'"), std::string::npos) << loaded.error();
    }

    AudioClipResult missing = AudioClip::LoadFile(dir_ / "nowhere.wav");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("nowhere.wav"), std::string::npos) << missing.error();
}

TEST(AudioClip, HeaderThatOverstatesItsLengthDecodesWhatIsThere) {
    // Claims about 2 GB of data; decoding must not trust it.
    AudioClipResult loaded =
        AudioClip::LoadBytes(Wav(1, 1, 22050, {0.5f, -0.5f, 0.25f}, 0x7ffffff0), "liar");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ((*loaded)->Samples(), 3);
}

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
        float peak = 0;
        for (float s : clip.Data()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(peak, 0.99f);
    }
}

}  // namespace
