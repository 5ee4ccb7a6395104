#pragma once
// A placed scene's ambient loops: silent until the scene flow starts them, with clips swapped
// when the scene's time of day changes. Missing slots are skipped. Main thread only.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"

namespace Vexo::Kestrani::Controllers {

class SceneAudioController : public Behaviour {
public:
    std::vector<Ref<AudioSource>> AudioAmbientSources;
    bool isPlaying = false;

    // Plays every ambient source.
    virtual void Init();
    // Gives slot `index` the clip and looping flag, and plays it once the scene has started;
    // an index outside the slots is ignored.
    virtual void SetAudioClip(std::shared_ptr<const AudioClip> clip, int index, bool loop);

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("AudioAmbientSources", AudioAmbientSources);
    }
};

}  // namespace Vexo::Kestrani::Controllers
