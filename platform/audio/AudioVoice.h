#pragma once

#include <cstdint>
#include <memory>
#include <string>

class AudioClip;
class AudioMixerGroup;

namespace detail {
class AudioCore;
}

// One sound source of an AudioSystem, 2D (no position). A move-only handle:
// dropping it releases the voice (stopping it if it sounds). A handle that is
// empty, or that outlives its system, ignores every call and reads as stopped.
// Main thread only; changes reach the output at the next AudioSystem::Pump.
//
// Play and stop follow the usual engine rules: Play on a stopped voice starts at
// Time() (0 unless set), on a paused voice resumes, on a sounding voice restarts
// from 0; Stop rewinds to 0; a non-looping voice that runs out stops and rewinds.
class AudioVoice {
public:
    AudioVoice() = default;
    ~AudioVoice();
    AudioVoice(AudioVoice&& other) noexcept;
    AudioVoice& operator=(AudioVoice&& other) noexcept;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    bool Valid() const;
    std::uint32_t Id() const { return id_; }

    std::string Name() const;
    void SetName(std::string name);

    std::shared_ptr<const AudioClip> Clip() const;
    // A different clip stops the voice first.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // Without a clip, Play does nothing.
    void Play();
    void Stop();
    void Pause();
    void UnPause();

    // True from Play until Stop or the clip's end, also while the listener is
    // paused; false while this voice is paused.
    bool IsPlaying() const;
    bool IsPaused() const;

    // Seconds into the clip; setting clamps to 0..clip length.
    double Time() const;
    void SetTime(double seconds);

    bool Loop() const;
    void SetLoop(bool loop);

    // 0..1, clamped.
    float Volume() const;
    void SetVolume(float volume);

    bool Mute() const;
    void SetMute(bool mute);

    // None: the default output.
    std::shared_ptr<AudioMixerGroup> OutputGroup() const;
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);

private:
    friend class AudioSystem;
    AudioVoice(std::weak_ptr<detail::AudioCore> core, std::uint32_t id)
        : core_(std::move(core)), id_(id) {}
    void Release();

    std::weak_ptr<detail::AudioCore> core_;
    std::uint32_t id_ = 0;
};
