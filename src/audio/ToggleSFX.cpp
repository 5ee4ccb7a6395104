/*
 * Listens to the toggle on its own object from enable to disable, and answers each change, on or
 * off alike, with the secondary button clip in the buttons group.
 */
#include "src/audio/ToggleSFX.h"

#include "src/audio/AudioManager.h"
#include "src/audio/KestoAudioManager.h"

namespace Vexo::Kestrani {

void ToggleSFX::OnEnable() {
    toggle = GetComponent<Toggle>();
    if (toggle) valueChanged_ = toggle->onValueChanged.Connect({this, &ToggleSFX::OnValueChanged});
}

void ToggleSFX::OnDisable() {
    valueChanged_.Disconnect();
}

void ToggleSFX::OnValueChanged(bool) {
    Audio::KestoAudioManager* audio = Audio::KestoAudioManager::Instance();
    Audio::AudioManager::PlayAudioClip(audio->AudioLibrary.secondaryButtonSfx,
                                       audio->AudioGroups.buttonsGroup);
}

}  // namespace Vexo::Kestrani
