/*
 * Implements the voice handle as a weak reference to the core plus an id. Each call locks the
 * core, looks the id up and does nothing, or returns a stopped or empty value, when either is
 * gone. Position changes set the cursor together with seek, which tells the output to take the new
 * cursor instead of reporting its own. State changes also emit an event, placed so that it records
 * the voice at the right moment.
 */
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/AudioCore.h"

using detail::VoicePlayState;

namespace {

// The voice's state with its core held alive; empty once either is gone.
struct Live {
    // Holding the core keeps the voice pointer from dangling if the system is destroyed during the
    // call.
    std::shared_ptr<detail::AudioCore> core;
    detail::VoiceState* voice = nullptr;

    explicit operator bool() const { return voice != nullptr; }
};

// An empty handle has nothing to lock and a released id is not found; both leave voice null.
Live Lock(const std::weak_ptr<detail::AudioCore>& weak, std::uint32_t id) {
    Live live{weak.lock()};
    if (live.core) live.voice = live.core->Find(id);
    return live;
}

}  // namespace

AudioVoice::~AudioVoice() {
    Release();
}

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
    if (this != &other) {
        // The voice held so far must be let go first, or it would stay in the core with no handle
        // left to stop it.
        Release();
        core_ = std::move(other.core_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void AudioVoice::Release() {
    auto core = core_.lock();
    // The handle is emptied first; the local pointer keeps the core alive for the rest of the
    // release.
    core_.reset();
    if (!core) return;
    if (detail::VoiceState* voice = core->Find(id_)) {
        // The event reads the voice's name, clip and time, so it has to go out before the erase.
        if (voice->state != VoicePlayState::Stopped) core->Emit(AudioEventType::Stop, id_, voice);
        core->voices.erase(id_);
    }
}

bool AudioVoice::Valid() const {
    return static_cast<bool>(Lock(core_, id_));
}

std::string AudioVoice::Name() const {
    const Live live = Lock(core_, id_);
    return live ? live.voice->name : std::string();
}

void AudioVoice::SetName(std::string name) {
    auto [core, voice] = Lock(core_, id_);
    if (!voice) return;
    voice->name = std::move(name);
}

std::shared_ptr<const AudioClip> AudioVoice::Clip() const {
    const Live live = Lock(core_, id_);
    return live ? live.voice->clip : nullptr;
}

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    auto [core, voice] = Lock(core_, id_);
    // Setting the same clip again returns early, so a sounding voice plays on undisturbed.
    if (!voice || voice->clip == clip) return;
    // Emitted before the swap so that the Stop event names the old clip and its position.
    if (voice->state != VoicePlayState::Stopped) core->Emit(AudioEventType::Stop, id_, voice);
    voice->state = VoicePlayState::Stopped;
    voice->clip = std::move(clip);
    voice->cursor = 0;
    voice->seek = true;
}

void AudioVoice::Play() {
    auto [core, voice] = Lock(core_, id_);
    if (!voice || !voice->clip) return;
    // Only a sounding voice rewinds. A paused one goes on from its cursor, and a stopped one
    // starts at 0 or wherever SetTime left it.
    if (voice->state == VoicePlayState::Playing) voice->cursor = 0;
    voice->state = VoicePlayState::Playing;
    voice->seek = true;
    core->Emit(AudioEventType::Play, id_, voice);
}

void AudioVoice::Stop() {
    auto [core, voice] = Lock(core_, id_);
    if (!voice) return;
    // A voice that is already stopped sends no second event; the rewind below still clears a
    // position set by SetTime.
    if (voice->state != VoicePlayState::Stopped) core->Emit(AudioEventType::Stop, id_, voice);
    voice->state = VoicePlayState::Stopped;
    voice->cursor = 0;
    voice->seek = true;
}

void AudioVoice::Pause() {
    auto [core, voice] = Lock(core_, id_);
    if (!voice || voice->state != VoicePlayState::Playing) return;
    // Unlike Stop, this leaves seek alone, so the next Pump still takes back what a device played
    // since the last one.
    voice->state = VoicePlayState::Paused;
    core->Emit(AudioEventType::Pause, id_, voice);
}

void AudioVoice::UnPause() {
    auto [core, voice] = Lock(core_, id_);
    if (!voice || voice->state != VoicePlayState::Paused) return;
    voice->state = VoicePlayState::Playing;
    core->Emit(AudioEventType::UnPause, id_, voice);
}

bool AudioVoice::IsPlaying() const {
    const Live live = Lock(core_, id_);
    return live && live.voice->state == VoicePlayState::Playing;
}

bool AudioVoice::IsPaused() const {
    const Live live = Lock(core_, id_);
    return live && live.voice->state == VoicePlayState::Paused;
}

double AudioVoice::Time() const {
    const Live live = Lock(core_, id_);
    return live ? live.voice->Time() : 0.0;
}

void AudioVoice::SetTime(double seconds) {
    auto [core, voice] = Lock(core_, id_);
    if (!voice || !voice->clip) return;
    const double length = voice->clip->Length();
    // Out-of-range times are clamped and non-finite ones become 0. On a 2 second clip at 44100 Hz,
    // asking for 3 gives 2, and the cursor becomes 88200.
    const double t = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
    voice->cursor = t * voice->clip->Frequency();
    voice->seek = true;
}

bool AudioVoice::Loop() const {
    const Live live = Lock(core_, id_);
    return live && live.voice->loop;
}

void AudioVoice::SetLoop(bool loop) {
    auto [core, voice] = Lock(core_, id_);
    if (!voice) return;
    voice->loop = loop;
}

float AudioVoice::Volume() const {
    const Live live = Lock(core_, id_);
    return live ? live.voice->volume : 0.0f;
}

void AudioVoice::SetVolume(float volume) {
    auto [core, voice] = Lock(core_, id_);
    if (!voice) return;
    // The finite check comes first because clamp would pass NaN on into the gain.
    voice->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioVoice::Mute() const {
    const Live live = Lock(core_, id_);
    return live && live.voice->mute;
}

void AudioVoice::SetMute(bool mute) {
    auto [core, voice] = Lock(core_, id_);
    if (!voice) return;
    voice->mute = mute;
}

std::shared_ptr<AudioMixerGroup> AudioVoice::OutputGroup() const {
    const Live live = Lock(core_, id_);
    return live ? live.voice->group : nullptr;
}

void AudioVoice::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
    auto [core, voice] = Lock(core_, id_);
    if (!voice) return;
    voice->group = std::move(group);
}
