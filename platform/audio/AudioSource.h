#pragma once
// A sound source on a scene object, not positioned in space. It plays through one voice of
// the world's AudioSystem; disabling the behaviour or its object stops it.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioVoice.h"
#include "platform/engine/Behaviour.h"

class AudioSource : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    bool playOnAwake = true;
    bool loop = false;
    float volume = 1;
    bool mute = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    float time() const;
    void SetTime(float seconds);

    void SetClip(std::shared_ptr<const AudioClip> c);
    void SetLoop(bool on);
    void SetVolume(float v);
    void SetMute(bool on);
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("outputAudioMixerGroup", outputAudioMixerGroup);
        v("playOnAwake", playOnAwake);
        v("loop", loop);
        v("volume", volume);
        v("mute", mute);
    }

private:
    AudioVoice& Voice();
    void Sync();
    AudioVoice voice_;
};
