/*
 * Plays the library's secondary button sound through the buttons group on each click while
 * enabled.
 */
#include "src/audio/ButtonSFX.h"

#include "src/audio/AudioManager.h"
#include "src/audio/KestoAudioManager.h"

namespace Vexo::Kestrani {

void ButtonSFX::OnEnable() {
    button = GetComponent<Button>();
    if (button) click_ = button->onClick.Connect({this, &ButtonSFX::OnClick});
}

void ButtonSFX::OnDisable() {
    // Drops only this component's connection; other listeners on the button stay.
    click_.Disconnect();
}

void ButtonSFX::OnClick() {
    Audio::KestoAudioManager* audio = Audio::KestoAudioManager::Instance();
    Audio::AudioManager::PlayAudioClip(audio->AudioLibrary.secondaryButtonSfx,
                                       audio->AudioGroups.buttonsGroup);
}

}  // namespace Vexo::Kestrani
