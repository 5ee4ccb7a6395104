#include "platform/audio/AudioMixing.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace detail {
namespace {

// App time arrives as differences of doubles, so a voice meant to end exactly on
// a frame boundary can land a hair short of it; count that as the end.
constexpr double kEndSlack = 1e-6;

// One output channel's sample of clip frame `frame`: mono spreads to every
// channel, a mono output takes the average, otherwise channels map in order.
float ChannelSample(const float* data, std::int64_t frame, int clipChannels, int outChannels,
                    int channel) {
    const float* f = data + frame * clipChannels;
    if (clipChannels == outChannels) return f[channel];
    if (clipChannels == 1) return f[0];
    if (outChannels == 1) {
        float sum = 0;
        for (int c = 0; c < clipChannels; ++c) sum += f[c];
        return sum / static_cast<float>(clipChannels);
    }
    return f[channel % clipChannels];
}

void MixOne(VoiceMix& voice, float* out, std::int64_t outFrames, AudioFormat format, float volume) {
    const AudioClip& clip = *voice.clip;
    const std::int64_t frames = clip.Samples();
    const double step = static_cast<double>(clip.Frequency()) / format.sampleRate;
    const float* data = clip.Data().data();
    const float gain = voice.gain * volume;
    for (std::int64_t i = 0; i < outFrames; ++i) {
        if (voice.cursor >= static_cast<double>(frames) - kEndSlack) {
            AdvanceVoice(voice, 0);
            if (voice.ended) return;
        }
        const auto at = static_cast<std::int64_t>(voice.cursor);
        const auto frac = static_cast<float>(voice.cursor - static_cast<double>(at));
        // Past the last frame a loop interpolates toward its start; a one-shot holds.
        const std::int64_t next = at + 1 < frames ? at + 1 : (voice.loop ? 0 : at);
        for (int c = 0; c < format.channels; ++c) {
            const float a = ChannelSample(data, at, clip.Channels(), format.channels, c);
            const float b = ChannelSample(data, next, clip.Channels(), format.channels, c);
            out[i * format.channels + c] += gain * (a + (b - a) * frac);
        }
        voice.cursor += step;
    }
    AdvanceVoice(voice, 0);
}

}  // namespace

void AdvanceVoice(VoiceMix& voice, double frames) {
    if (!voice.running || voice.ended || !voice.clip) return;
    const auto length = static_cast<double>(voice.clip->Samples());
    voice.cursor += frames;
    if (voice.cursor < length - kEndSlack) return;
    if (voice.loop && length > 0) {
        voice.cursor = std::fmod(voice.cursor, length);
        if (voice.cursor >= length - kEndSlack) voice.cursor = 0;
    } else {
        voice.cursor = length;
        voice.ended = true;
    }
}

void MixVoices(std::span<VoiceMix> voices, std::span<float> out, AudioFormat format, float volume) {
    std::fill(out.begin(), out.end(), 0.0f);
    if (format.channels < 1 || format.sampleRate < 1) return;
    const auto outFrames = static_cast<std::int64_t>(out.size()) / format.channels;
    for (VoiceMix& voice : voices) {
        if (!voice.running || voice.ended || !voice.clip) continue;
        MixOne(voice, out.data(), outFrames, format, volume);
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace detail
