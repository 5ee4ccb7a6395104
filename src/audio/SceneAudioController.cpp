/*
 * Stops the ambient sources on waking, starts them together in Init, and swaps clips slot by slot;
 * isPlaying links the three by telling whether Init has run.
 */
#include "src/audio/SceneAudioController.h"

namespace Vexo::Kestrani::Controllers {

void SceneAudioController::Awake() {
    isPlaying = false;
    for (const Ref<AudioSource>& source : AudioAmbientSources)
        if (source) source->Stop();
}

void SceneAudioController::Init() {
    for (const Ref<AudioSource>& source : AudioAmbientSources)
        if (source) source->Play();
    isPlaying = true;
}

void SceneAudioController::SetAudioClip(std::shared_ptr<const AudioClip> clip, int index,
                                        bool loop) {
    if (index < 0 || index >= static_cast<int>(AudioAmbientSources.size())) return;
    AudioSource* source = AudioAmbientSources[static_cast<size_t>(index)].get();
    if (!source) return;
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    // Before Init the slot only stores the clip and loop flag, and Init then plays it.
    if (isPlaying) source->Play();
}

}  // namespace Vexo::Kestrani::Controllers
