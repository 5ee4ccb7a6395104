#pragma once
// Cross-fades between clips on two looping child sources ("Source A", "Source B"), made on
// the first frame (or at the first call, if that comes sooner). Main thread only.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/engine/Behaviour.h"
#include "src/audio/FadingAudioSource.h"

namespace Vexo::Audio {

class CrossFadeAudioSource : public Behaviour {
public:
    // Output of both sources; none: the default output.
    std::shared_ptr<AudioMixerGroup> mixerGroup;
    Ref<FadingAudioSource> sourceA;
    Ref<FadingAudioSource> sourceB;
    std::shared_ptr<const AudioClip> currentClip;
    // Plays currentClip; the other source is the secondary one.
    Ref<FadingAudioSource> mainSource;

    // The secondary source takes `clip` and fades up over 1 s while the main one fades out;
    // the clip already playing does nothing, and none fades the current clip out.
    void Play(std::shared_ptr<const AudioClip> clip);
    // Both sources stop at once.
    void Stop();
    void FadeOut();

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("mixerGroup", mixerGroup);
    }

private:
    bool EnsureSources();
    FadingAudioSource* MakeSource(const char* name);
};

}  // namespace Vexo::Audio
