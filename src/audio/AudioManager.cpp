/*
 * Gives each sound a temporary object with its own source and a helper component, whose coroutine
 * destroys the object after the clip's length. No record of playing sounds is kept.
 */
#include "src/audio/AudioManager.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace Vexo::Audio {
namespace {
// Removes its object once the sound has had its time (scaled, as timed destruction is).
class DestroyAfterSeconds final : public Behaviour {
public:
    void Begin(double seconds) { StartCoroutine(Wait(seconds)); }

private:
    Routine Wait(double seconds) {
        co_await Seconds(seconds);
        Destroy(gameObject());
    }
};
}  // namespace

AudioSource* AudioManager::PlayAudioClip(std::shared_ptr<const AudioClip> clip,
                                         std::shared_ptr<AudioMixerGroup> group) {
    Camera* camera = Camera::main();
    if (!camera || !clip) return nullptr;
    GameObject* go = GameObject::Create("Audio-" + clip->Name());
    // As a child of the camera, the object also goes if the camera's object is destroyed first.
    go->transform()->SetParent(camera->transform());
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(false);
    if (group) source->SetOutputGroup(std::move(group));
    source->Play();
    go->AddComponent<DestroyAfterSeconds>()->Begin(clip->Length());
    // The source dies with its object, so callers must not keep this pointer beyond the clip's
    // length.
    return source;
}

}  // namespace Vexo::Audio
