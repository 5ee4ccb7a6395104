#pragma once
// Volume fades on the audio source of its own object (added when the object has none). A new
// fade replaces the one running; fades advance once per frame by frame time. Main thread only.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"

namespace Vexo::Audio {

class FadingAudioSource : public Behaviour {
public:
    // Seconds, for FadeIn() and FadeOut() without a duration.
    float defaultFadeDuration = 1;
    // Start the source when fading up from silence, stop it when a fade reaches 0.
    bool autoStartStop = true;

    AudioSource* Source();

    // Sets the clip when one is given, then plays.
    void Play(std::shared_ptr<const AudioClip> clip = nullptr);
    // Stops the source and any fade at once.
    void Stop();

    void Fade(float fromVolume, float toVolume, float duration);
    // From the current volume.
    void Fade(float targetVolume, float duration);
    void FadeIn();
    void FadeIn(float duration);
    void FadeOut();
    void FadeOut(float duration);

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("defaultFadeDuration", defaultFadeDuration);
        v("autoStartStop", autoStartStop);
    }

private:
    Routine FadeRoutine(float fromVolume, float toVolume, float duration);

    Ref<AudioSource> source;
};

}  // namespace Vexo::Audio
