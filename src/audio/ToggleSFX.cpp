#include "src/audio/ToggleSFX.h"

#include "src/audio/AudioManager.h"
#include "src/audio/KestoAudioManager.h"

namespace Vexo::Kestrani {

void ToggleSFX::OnEnable() {
    toggle = GetComponent<Toggle>();
    if (toggle) toggle->onValueChanged.AddListener({this, &ToggleSFX::OnValueChanged});
}

void ToggleSFX::OnDisable() {
    if (toggle) toggle->onValueChanged.RemoveListener({this, &ToggleSFX::OnValueChanged});
}

void ToggleSFX::OnValueChanged(bool) {
    Audio::KestoAudioManager* audio = Audio::KestoAudioManager::Instance();
    Audio::AudioManager::PlayAudioClip(audio->AudioLibrary.secondaryButtonSfx,
                                       audio->AudioGroups.buttonsGroup);
}

}  // namespace Vexo::Kestrani
