/*
 * Carries values between the stored settings record and the panel's toggles. Start wires the
 * controls, Show copies the record into them quietly, and a user's change comes back through
 * OnToggle, which edits the record in place and saves it. Autoplay also governs how the hints
 * toggle looks, so both Show and OnToggle go through RefreshHints for that.
 */
#include "src/ui/Settings.h"

#include "platform/audio/AudioRuntime.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "src/app/SoundHooks.h"
#include "src/app/WebPages.h"
#include "src/storage/LocalStorageManager.h"

using Vexo::Storage::ARQuality;
using Vexo::Storage::LocalStorageManager;

namespace {
// Returns a reference into the live record: assigning through it changes the settings at once, but
// they are written out only when Save is called.
Vexo::Storage::SettingsData& Stored() {
    return LocalStorageManager::Instance()->ExperienceData().settingsData;
}
void SetQuietly(Toggle* toggle, bool on) {
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}
const char* OnOff(bool on) {
    return on ? "on" : "off";
}
const char* TierName(ARQuality q) {
    // The order must match the enum's values, which index this table; a stored value outside 0..2
    // gives "?".
    static const char* const names[] = {"LOW", "MEDIUM", "HIGH"};
    const int i = static_cast<int>(q);
    return i >= 0 && i < 3 ? names[i] : "?";
}
}  // namespace

void Settings::Start() {
    // The listeners hold checked references, not a bare this, so one that fires after the panel is
    // destroyed skips the call.
    Ref<Settings> self(this);
    for (Toggle* toggle : {soundToggle.get(), hintsToggle.get(), autoPlayToggle.get(),
                           qualityLow.get(), qualityMedium.get(), qualityHigh.get()}) {
        if (!toggle) continue;
        Ref<Toggle> which(toggle);
        // One listener body serves all six toggles, and the captured toggle tells OnToggle which
        // one changed.
        toggle->onValueChanged.AddListener([self, which](bool value) {
            Vexo::SoundHooks::PlaySecondaryButtonSfx();
            if (self) self->OnToggle(value, which.get());
        });
    }
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->CloseSettingPopUp();
        });
    if (termsOfServiceButton)
        termsOfServiceButton->onClick.AddListener([self] {
            if (self) self->OnClickTermsAndConditions();
        });
    if (privacyPolicyBUtton)
        privacyPolicyBUtton->onClick.AddListener([self] {
            if (self) self->OnClickPrivacyPolicy();
        });
}

void Settings::Show() {
    gameObject()->SetActive(true);
    const Vexo::Storage::SettingsData& s = Stored();
    SetQuietly(soundToggle.get(), s.sound);
    SetQuietly(autoPlayToggle.get(), s.autoPlay);
    // The chosen tier goes on first: a group never lets its last toggle go off.
    Toggle* tiers[] = {qualityLow.get(), qualityMedium.get(), qualityHigh.get()};
    // Used as an index into tiers, so LOW, MEDIUM and HIGH must stay 0, 1 and 2. With 2 stored,
    // the high toggle goes on, then 0 and 1 go off; a value out of range turns none on.
    const int chosen = static_cast<int>(s.quality);
    if (chosen >= 0 && chosen < 3) SetQuietly(tiers[chosen], true);
    for (int i = 0; i < 3; ++i)
        if (i != chosen) SetQuietly(tiers[i], false);
    // Quiet changes raise no event, so OnToggle does not run and the backgrounds are updated here.
    // The hints toggle gets its own in RefreshHints.
    for (Toggle* toggle : {soundToggle.get(), autoPlayToggle.get(), tiers[0], tiers[1], tiers[2]})
        ShowBackground(toggle);
    RefreshHints();
    Debug::Log(std::string("[Settings] shown with sound ") + OnOff(s.sound) + ", hints " +
               OnOff(s.hints) + ", autoplay " + OnOff(s.autoPlay) + ", quality " +
               TierName(s.quality));
}

void Settings::OnToggle(bool enabled, Toggle* toggle) {
    if (!toggle) return;
    ShowBackground(toggle);
    Vexo::Storage::SettingsData& s = Stored();
    // Kept to tell a real tier change from other events. Going from low to high, an off event from
    // the low toggle matches no branch and leaves the tier alone; the on event from the high one
    // stores HIGH, and only that is announced.
    const ARQuality before = s.quality;
    if (toggle == soundToggle.get()) {
        s.sound = enabled;
        AudioListener::SetPause(!enabled);
    } else if (toggle == hintsToggle.get()) {
        // Interactions read it when they next enable an action.
        s.hints = enabled;
    } else if (toggle == autoPlayToggle.get()) {
        s.autoPlay = enabled;
        RefreshHints();
    } else if (enabled && toggle == qualityLow.get()) {
        s.quality = ARQuality::LOW;
    } else if (enabled && toggle == qualityMedium.get()) {
        s.quality = ARQuality::MEDIUM;
    } else if (enabled && toggle == qualityHigh.get()) {
        s.quality = ARQuality::HIGH;
    }
    LocalStorageManager* storage = LocalStorageManager::Instance();
    storage->Save();
    // Announced after the save, and only when the tier differs.
    if (s.quality != before) storage->SetSettingsUpdated();
}

// Autoplay shows hints off and locks the toggle; the stored hints value is left alone.
void Settings::RefreshHints() {
    Toggle* toggle = hintsToggle.get();
    if (!toggle) return;
    const Vexo::Storage::SettingsData& s = Stored();
    // Set quietly, or OnToggle would store the forced "off" as the user's choice. With hints
    // stored on, autoplay shows them off, and turning autoplay off shows them on again.
    toggle->SetIsOnWithoutNotify(s.hints && !s.autoPlay);
    ShowBackground(toggle);
    if (auto* group = toggle->GetComponent<CanvasGroup>()) {
        group->alpha = s.autoPlay ? 0.5f : 1.0f;
        group->interactable = !s.autoPlay;
    } else {
        // Without a canvas group the toggle itself is locked instead.
        toggle->SetInteractable(!s.autoPlay);
    }
}

void Settings::CloseSettingPopUp() {
    // Hidden before the event is raised, so OnClose listeners run with the panel already switched
    // off.
    gameObject()->SetActive(false);
    OnClose.Invoke();
}

void Settings::OnClickTermsAndConditions() {
    Vexo::Data::WebPages::Instance()->OpenTermsAndConditions();
}

void Settings::OnClickPrivacyPolicy() {
    Vexo::Data::WebPages::Instance()->OpenPrivacyPolicy();
}

void Settings::ShowBackground(Toggle* toggle) {
    if (!toggle) return;
    if (auto* background = toggle->GetComponent<Image>()) background->SetEnabled(!toggle->isOn());
}
