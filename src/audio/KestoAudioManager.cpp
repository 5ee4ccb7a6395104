#include "src/audio/KestoAudioManager.h"

#include "platform/engine/Engine.h"
#include "src/app/SoundHooks.h"
#include "src/app/UXManager.h"
#include "src/audio/AudioManager.h"

namespace Vexo::Audio {
namespace {
// The sections sit below this library, so their buttons reach the sounds through hooks; with
// no live service they stay silent rather than make one.
void PlayFromLibrary(std::shared_ptr<const AudioClip> KestoAudioLibrary::*clip,
                     std::shared_ptr<AudioMixerGroup> KestoAudioGroups::*group) {
    if (!KestoAudioManager::IsInstantiated()) return;
    KestoAudioManager* audio = KestoAudioManager::Instance();
    AudioManager::PlayAudioClip(audio->AudioLibrary.*clip, audio->AudioGroups.*group);
}
}  // namespace

void KestoAudioManager::Awake() {
    RegisterInstance();
    SoundHooks::playPrimaryButtonSfx = [] {
        PlayFromLibrary(&KestoAudioLibrary::primaryButtonSfx,
                        &KestoAudioGroups::primaryButtonsGroup);
    };
    SoundHooks::playSecondaryButtonSfx = [] {
        PlayFromLibrary(&KestoAudioLibrary::secondaryButtonSfx, &KestoAudioGroups::buttonsGroup);
    };
    SoundHooks::playTertiaryButtonSfx = [] {
        PlayFromLibrary(&KestoAudioLibrary::tertiaryButtonSfx, &KestoAudioGroups::buttonsGroup);
    };
    SoundHooks::playQuaternaryButtonSfx = [] {
        PlayFromLibrary(&KestoAudioLibrary::quaternaryButtonSfx, &KestoAudioGroups::menuMusicGroup);
    };
}

void KestoAudioManager::OnEnable() {
    if (UXManager* ux = UXManager::Existing())
        sectionChanged_ = ux->SectionChanged.Connect({this, &KestoAudioManager::OnSectionChanged});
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
    if (menuAudio) menuAudio->FadeIn();
}

void KestoAudioManager::OnSectionChanged(SectionType section) {
    if (!menuAudio) return;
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
