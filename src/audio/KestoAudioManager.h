#pragma once
// The app's sound service: the interface sounds and output groups callers hand to
// AudioManager::PlayAudioClip, and the menu music, which comes up with the studio partner's
// brand in the intro and then follows the sections. Main thread only.
#include "src/app/SectionType.h"
#include "src/app/Singleton.h"
#include "src/app/UXManager.h"
#include "src/audio/FadingAudioSource.h"
#include "src/audio/KestoAudioLibrary.h"
#include "src/sections/LoadingSectionUI.h"

namespace Vexo::Audio {

class KestoAudioManager : public Util::Singleton<KestoAudioManager> {
public:
    KestoAudioLibrary AudioLibrary;
    KestoAudioGroups AudioGroups;
    Ref<FadingAudioSource> menuAudio;
    // Found in the scene (inactive too) when not set.
    Ref<UI::LoadingSectionUI> loadingSectionUI;

    // The interface sounds the sections' buttons ask for (through SoundHooks), each in its
    // group, played by the live service.
    static void PlayPrimaryButtonSfx();
    static void PlaySecondaryButtonSfx();
    static void PlayTertiaryButtonSfx();
    static void PlayQuaternaryButtonSfx();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("AudioLibrary", AudioLibrary);
        v("AudioGroups", AudioGroups);
        v("menuAudio", menuAudio);
        v("loadingSectionUI", loadingSectionUI);
    }

private:
    Connection sectionChanged_;
    Connection torvaneAppeared_;
    void OnSectionChanged(SectionType section);
    void OnTorvaneAppeared();
};

}  // namespace Vexo::Audio
