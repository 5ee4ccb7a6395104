/*
 * Plays the four button sounds and fades the menu music as the app moves between sections. The
 * sound methods each name a clip and a group and leave the rest to PlayFromLibrary. The music
 * reacts to two events, connected from OnEnable to OnDisable: the section change and the loading
 * screen's TorvaneAppeared.
 */
#include "src/audio/KestoAudioManager.h"

#include "platform/engine/Engine.h"
#include "src/app/UXManager.h"
#include "src/audio/AudioManager.h"

namespace Vexo::Audio {
namespace {
// With no live service a sound stays silent rather than make one.
void PlayFromLibrary(std::shared_ptr<const AudioClip> KestoAudioLibrary::*clip,
                     std::shared_ptr<AudioMixerGroup> KestoAudioGroups::*group) {
    if (!KestoAudioManager::IsInstantiated()) return;
    KestoAudioManager* audio = KestoAudioManager::Instance();
    // The member pointers are applied only here, once the instance is known, so callers need no
    // instance of their own.
    AudioManager::PlayAudioClip(audio->AudioLibrary.*clip, audio->AudioGroups.*group);
}
}  // namespace

void KestoAudioManager::PlayPrimaryButtonSfx() {
    PlayFromLibrary(&KestoAudioLibrary::primaryButtonSfx, &KestoAudioGroups::primaryButtonsGroup);
}
void KestoAudioManager::PlaySecondaryButtonSfx() {
    PlayFromLibrary(&KestoAudioLibrary::secondaryButtonSfx, &KestoAudioGroups::buttonsGroup);
}
void KestoAudioManager::PlayTertiaryButtonSfx() {
    PlayFromLibrary(&KestoAudioLibrary::tertiaryButtonSfx, &KestoAudioGroups::buttonsGroup);
}
void KestoAudioManager::PlayQuaternaryButtonSfx() {
    // Goes through the menu music group, unlike the other button sounds, so that group's settings
    // affect it too.
    PlayFromLibrary(&KestoAudioLibrary::quaternaryButtonSfx, &KestoAudioGroups::menuMusicGroup);
}

void KestoAudioManager::Awake() {
    RegisterInstance();
}

void KestoAudioManager::OnEnable() {
    // Without an existing UXManager the music does not follow the sections, but the sounds still
    // work.
    if (UXManager* ux = UXManager::Existing())
        sectionChanged_ = ux->SectionChanged.Connect({this, &KestoAudioManager::OnSectionChanged});
    // Searched for only when not already set; the argument includes inactive objects, so a loading
    // screen that is switched off is found too.
    if (!loadingSectionUI) loadingSectionUI = FindObjectOfType<UI::LoadingSectionUI>(true);
    if (loadingSectionUI)
        torvaneAppeared_ = loadingSectionUI->TorvaneAppeared.Connect(
            {this, &KestoAudioManager::OnTorvaneAppeared});
}

void KestoAudioManager::OnDisable() {
    sectionChanged_.Disconnect();
    torvaneAppeared_.Disconnect();
}

void KestoAudioManager::OnTorvaneAppeared() {
    // Fades in whatever the section is; a later change to Placement, for example, fades the music
    // out again.
    if (menuAudio) menuAudio->FadeIn();
}

void KestoAudioManager::OnSectionChanged(SectionType section) {
    if (!menuAudio) return;
    // There is no default, so a section not listed would leave the music as it is.
    switch (section) {
        case SectionType::Start:
        case SectionType::Menu:
        case SectionType::Education:
        case SectionType::Tutorial:
            menuAudio->FadeIn();
            break;
        case SectionType::Loading:
        case SectionType::CameraPermission:
        case SectionType::Placement:
        case SectionType::Experience:
            menuAudio->FadeOut();
            break;
    }
}

}  // namespace Vexo::Audio
