/*
 * Keeps the public fields as the lasting settings and mirrors them onto a voice that is made only
 * when first needed. The setters write the field, then the voice if one exists; Play and SetTime
 * get their voice through Voice, whose Sync copies the fields over once, at creation. A field
 * assigned directly therefore does not reach a voice that already exists.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioRuntime.h"
#include "platform/engine/GameObject.h"

AudioVoice& AudioSource::Voice() {
    if (!voice_.Valid()) {
        voice_ = AudioRuntime::System().CreateVoice(gameObject()->name());
        Sync();
    }
    return voice_;
}

void AudioSource::Sync() {
    voice_.SetClip(clip);
    voice_.SetLoop(loop);
    voice_.SetVolume(volume);
    voice_.SetMute(mute);
    voice_.SetOutputGroup(outputAudioMixerGroup);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    Voice().Play();
}
void AudioSource::Stop() {
    if (voice_.Valid()) voice_.Stop();
}
void AudioSource::Pause() {
    if (voice_.Valid()) voice_.Pause();
}
void AudioSource::UnPause() {
    if (voice_.Valid()) voice_.UnPause();
}
bool AudioSource::isPlaying() const {
    return voice_.Valid() && voice_.IsPlaying();
}
float AudioSource::time() const {
    return voice_.Valid() ? static_cast<float>(voice_.Time()) : 0.f;
}
void AudioSource::SetTime(float seconds) {
    Voice().SetTime(seconds);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
    clip = std::move(c);
    if (voice_.Valid()) voice_.SetClip(clip);
}
void AudioSource::SetLoop(bool on) {
    loop = on;
    if (voice_.Valid()) voice_.SetLoop(on);
}
void AudioSource::SetVolume(float v) {
    volume = v < 0 ? 0 : v > 1 ? 1 : v;
    if (voice_.Valid()) voice_.SetVolume(volume);
}
void AudioSource::SetMute(bool on) {
    mute = on;
    if (voice_.Valid()) voice_.SetMute(on);
}
void AudioSource::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
    outputAudioMixerGroup = std::move(group);
    if (voice_.Valid()) voice_.SetOutputGroup(outputAudioMixerGroup);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// The stopped voice is kept and reused, so enabling again with playOnAwake and a clip starts from
// 0, unless SetTime moved it in between.
void AudioSource::OnDisable() {
    Stop();
}
