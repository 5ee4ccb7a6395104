/*
 * Moves one source's volume with a single coroutine. The FadeIn, FadeOut and two-argument forms
 * all lead to the three-argument Fade, which starts FadeRoutine. Play leaves a running fade alone,
 * while Stop ends both sound and fade.
 */
#include "src/audio/FadingAudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Vexo::Audio {
namespace {
// Equal within a millionth of the larger magnitude, or a few of the smallest floats near 0.
bool Approximately(float a, float b) {
    // The second term matters when both values are 0: the relative part is then 0, and the strict
    // comparison below would fail, so a fade to silence would never end.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}
}  // namespace

void FadingAudioSource::Awake() {
    if (!source) source = GetComponent<AudioSource>();
    if (!source) source = gameObject()->AddComponent<AudioSource>();
}

AudioSource* FadingAudioSource::Source() {
    // Works before Awake if the object already has a source; unlike Awake it adds none.
    if (!source) source = GetComponent<AudioSource>();
    return source.get();
}

void FadingAudioSource::Play(std::shared_ptr<const AudioClip> clip) {
    AudioSource* s = Source();
    if (!s) return;
    if (clip) s->SetClip(std::move(clip));
    s->Play();
}

void FadingAudioSource::Stop() {
    StopAllCoroutines();
    if (AudioSource* s = Source()) s->Stop();
}

void FadingAudioSource::Fade(float fromVolume, float toVolume, float duration) {
    // Two fades running together would both write the volume on each frame.
    StopAllCoroutines();
    StartCoroutine(FadeRoutine(fromVolume, toVolume, duration));
}

void FadingAudioSource::Fade(float targetVolume, float duration) {
    AudioSource* s = Source();
    Fade(s ? s->volume : 0.0f, targetVolume, duration);
}

void FadingAudioSource::FadeIn() {
    FadeIn(defaultFadeDuration);
}
void FadingAudioSource::FadeIn(float duration) {
    Fade(1, duration);
}
void FadingAudioSource::FadeOut() {
    FadeOut(defaultFadeDuration);
}
void FadingAudioSource::FadeOut(float duration) {
    Fade(0, duration);
}

Routine FadingAudioSource::FadeRoutine(float fromVolume, float toVolume, float duration) {
    if (!Source()) co_return;
    source->SetVolume(fromVolume);
    if (duration <= 0) co_return;
    // Only a fade towards an audible volume starts the source; fading out a stopped source leaves
    // it stopped.
    if (autoStartStop && !source->isPlaying() && toVolume > 0) source->Play();
    float progress = 0;
    // A fade started before the end of a frame is resumed at the end of that same frame; the
    // frame counter keeps it to one step per frame.
    int steppedFrame = -1;
    // Tested again after each wait, because the source may be destroyed during the fade.
    while (source) {
        if (Time::frameCount() != steppedFrame) {
            steppedFrame = Time::frameCount();
            // The test comes before the step, so the fade ends one frame after reaching its
            // target. From 0 to 1 over 1 s with frames of 0.25 s, four frames give 0.25, 0.5, 0.75
            // and 1, and the fifth finishes.
            if (Approximately(source->volume, toVolume)) {
                source->SetVolume(toVolume);
                if (autoStartStop && source->isPlaying() && toVolume <= 0) source->Stop();
                co_return;
            }
            progress += Time::deltaTime() / duration;
            source->SetVolume(std::lerp(fromVolume, toVolume, std::clamp(progress, 0.0f, 1.0f)));
        }
        co_await EndOfFrame();
    }
}

}  // namespace Vexo::Audio
