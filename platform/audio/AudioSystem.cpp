/*
 * Holds the voices and listener settings in one shared core and moves them through the output once
 * per frame. Pump snapshots every voice with BuildMix, lets the output's Exchange update that
 * snapshot in place, then copies the cursors back into the live voices and stops those that ended.
 * Mix renders from the same kind of snapshot but throws it away, so playback does not move.
 * Starts, stops and listener changes reach the output only with the next Pump.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioCore.h"
#include "platform/audio/NullAudioOutput.h"

namespace detail {

void AudioCore::Emit(AudioEventType type, std::uint32_t id, const VoiceState* voice) {
    AudioEvent event;
    event.type = type;
    event.appTime = appTime;
    event.voice = id;
    if (voice) {
        // Listener events pass no voice, so these fields keep their defaults.
        event.voiceName = voice->name;
        event.clip = voice->clip ? voice->clip->Name() : std::string();
        event.group = voice->group ? voice->group->Name() : std::string();
        event.volume = voice->volume;
        event.gain = voice->Gain();
        event.time = voice->Time();
        event.loop = voice->loop;
    }
    output->Record(event);
}

// Stopped and paused voices are listed too, with running false, so the output sees every voice
// that exists and Pump can write each one back.
void AudioCore::BuildMix(std::vector<VoiceMix>& out) const {
    out.clear();
    for (const auto& [id, voice] : voices) {
        VoiceMix mix;
        mix.id = id;
        mix.running = voice.clip && voice.state == VoicePlayState::Playing;
        // The output reads a clip's samples, maybe on its own thread: a playing clip's
        // decode is finished here, and a clip still decoding is not handed over idle.
        if (mix.running) voice.clip->Settle();
        if (voice.clip && voice.clip->Decoded()) mix.clip = voice.clip;
        mix.gain = voice.Gain();
        mix.loop = voice.loop;
        mix.seek = voice.seek;
        mix.cursor = voice.cursor;
        out.push_back(std::move(mix));
    }
}

}  // namespace detail

AudioSystem::AudioSystem(std::shared_ptr<AudioOutput> output)
    : core_(std::make_shared<detail::AudioCore>(output ? std::move(output)
                                                       : std::make_shared<NullAudioOutput>())) {}

AudioSystem::~AudioSystem() = default;

AudioVoice AudioSystem::CreateVoice(std::string name) {
    const std::uint32_t id = core_->nextId++;
    core_->voices[id].name = std::move(name);
    return AudioVoice(core_, id);
}

void AudioSystem::Pump(double appTime) {
    detail::AudioCore& core = *core_;
    AudioMixFrame& frame = core.frame;
    // The first Pump has no earlier time to measure from and counts as 0, and a clock that steps
    // back also gives 0. Pumps at 10.0, 10.5 and 10.25 give 0, 0.5 and 0.
    frame.deltaTime = core.pumped ? std::max(0.0, appTime - core.appTime) : 0.0;
    // Set before any End event is emitted below, so those events carry this frame's time.
    core.appTime = appTime;
    core.pumped = true;
    core.BuildMix(frame.voices);
    frame.paused = core.paused;
    frame.volume = core.volume;
    core.output->Exchange(frame);

    for (const detail::VoiceMix& mix : frame.voices) {
        detail::VoiceState* voice = core.Find(mix.id);
        if (!voice) continue;
        // The exchange has delivered the seek. Left set, it would make the main thread's cursor
        // win again over the position the output played to.
        voice->seek = false;
        voice->cursor = mix.cursor;
        if (mix.ended && voice->state == detail::VoicePlayState::Playing) {
            // Emitted before the rewind, while the voice still holds the cursor it ended on.
            core.Emit(AudioEventType::End, mix.id, voice);
            voice->state = detail::VoicePlayState::Stopped;
            voice->cursor = 0;
            // Marks the rewind as a seek, so the next exchange sends cursor 0 instead of taking
            // back the old end position.
            voice->seek = true;
        }
    }
}

double AudioSystem::AppTime() const {
    return core_->appTime;
}

void AudioSystem::SetListenerPaused(bool paused) {
    // Setting the same state again records no second event.
    if (core_->paused == paused) return;
    core_->paused = paused;
    core_->Emit(paused ? AudioEventType::ListenerPause : AudioEventType::ListenerResume, 0,
                nullptr);
}

bool AudioSystem::ListenerPaused() const {
    return core_->paused;
}

void AudioSystem::SetListenerVolume(float volume) {
    // Infinity and NaN become silence rather than being clamped: 1.5 gives 1, but infinity gives
    // 0. std::clamp alone would let NaN through.
    core_->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSystem::ListenerVolume() const {
    return core_->volume;
}

void AudioSystem::Mix(std::span<float> out) const {
    if (core_->paused) {
        // The buffer is the caller's and may hold old samples, so silence has to be written.
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    std::vector<detail::VoiceMix> voices;
    core_->BuildMix(voices);
    detail::MixVoices(voices, out, Format(), core_->volume);
}

std::vector<AudioVoiceInfo> AudioSystem::Voices() const {
    std::vector<AudioVoiceInfo> list;
    for (const auto& [id, voice] : core_->voices) {
        AudioVoiceInfo info;
        info.id = id;
        info.name = voice.name;
        info.clip = voice.clip ? voice.clip->Name() : std::string();
        info.group = voice.group ? voice.group->Name() : std::string();
        info.volume = voice.volume;
        info.gain = voice.Gain();
        info.loop = voice.loop;
        info.playing = voice.state == detail::VoicePlayState::Playing;
        info.paused = voice.state == detail::VoicePlayState::Paused;
        info.time = voice.Time();
        list.push_back(std::move(info));
    }
    return list;
}

AudioOutput& AudioSystem::Output() const {
    return *core_->output;
}

AudioFormat AudioSystem::Format() const {
    return core_->output->Format();
}
