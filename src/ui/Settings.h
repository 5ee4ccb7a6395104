#pragma once
// The user's settings panel: sound, hints, autoplay and the graphics quality tier. Every change
// is stored at once and put in effect (sound pauses or resumes all audio; a new tier makes the
// remote configuration be announced again, so every tier reader applies it); the terms and
// privacy pages open in the system browser. Each toggle's own image is its off-state
// background; the hints toggle carries a canvas group that greys it while autoplay is on.
// Main thread only.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

class Settings : public Behaviour {
public:
    // Raised when the panel closes; the menu listens.
    Event<> OnClose;

    Ref<Button> closeButton;
    Ref<Button> termsOfServiceButton;
    Ref<Button> privacyPolicyBUtton;
    Ref<Toggle> soundToggle;
    Ref<Toggle> hintsToggle;
    Ref<Toggle> autoPlayToggle;
    Ref<Toggle> qualityLow;
    Ref<Toggle> qualityMedium;
    Ref<Toggle> qualityHigh;

    // Listeners go on once, on the first frame.
    void Start() override;

    // Shows the panel with the stored values, without treating them as changes.
    void Show();
    void CloseSettingPopUp();
    void OnClickTermsAndConditions();
    void OnClickPrivacyPolicy();

    template <class V>
    void Fields(V& v) {
        v("closeButton", closeButton);
        v("termsOfServiceButton", termsOfServiceButton);
        v("privacyPolicyBUtton", privacyPolicyBUtton);
        v("soundToggle", soundToggle);
        v("hintsToggle", hintsToggle);
        v("autoPlayToggle", autoPlayToggle);
        v("qualityLow", qualityLow);
        v("qualityMedium", qualityMedium);
        v("qualityHigh", qualityHigh);
    }

private:
    void OnToggle(bool enabled, Toggle* toggle);
    void RefreshHints();
    static void ShowBackground(Toggle* toggle);
};
