/*
 * Keeps the tracking-lost panel in step with TrackingManager. Both of its events, a new tracking
 * state and a new wish to track, end in OnTrackingUpdated, which refreshes the message, hides the
 * parts and then decides whether the panel shows. The rescan button starts a coroutine whose
 * changes come back through the same events. Both subscriptions last from OnEnable to OnDisable.
 */
#include "src/ar/TrackingLostUI.h"

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/render/VideoPlayerComponent.h"
#include "platform/ui/CanvasGroup.h"
#include "src/app/SoundHooks.h"
#include "src/app/UXManager.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/TrackingManager.h"
#include "src/localization/LocalizedString.h"

namespace Vexo::AR {

std::string TrackingLostUI::MessageKey(NotTrackingReason reason) {
    switch (reason) {
        // None has a text too, because the state can be NotTracking without a platform reason, for
        // example while plane tracking is Disabled.
        case NotTrackingReason::None:
            return "tracking.lostTracking";
        case NotTrackingReason::InsufficientLight:
            return "tracking.lost.insufficientlight";
        case NotTrackingReason::InsufficientFeatures:
            return "tracking.lost.insufficientfeatures";
        case NotTrackingReason::ExcessiveMotion:
            return "tracking.lost.excessivemotion";
        case NotTrackingReason::Unsupported:
            return "tracking.lost.unsupported";
        default:
            return {};
    }
}

void TrackingLostUI::OnEnable() {
    if (trackingLostPanel) trackingLostPanel->Toggle(false);
    if (button) button->onClick.AddListener({this, &TrackingLostUI::OnRescan});
    if (buttonLabel) {
        // The callback holds the label itself, not this component, and tests it again when the
        // text arrives.
        Ref<Text> label = buttonLabel;
        Localization::LocalizedString::ForKey("tracking.rescan", [label](const std::string& text) {
            if (label) label->text = text;
        });
    }
    auto* tracking = TrackingManager::Instance();
    trackingUpdated_ =
        tracking->TrackingUpdated.Connect({this, &TrackingLostUI::OnTrackingUpdated});
    shouldBeTrackingUpdated_ = tracking->ShouldBeTrackingUpdated.Connect(
        {this, &TrackingLostUI::OnShouldBeTrackingUpdated});
}

void TrackingLostUI::OnDisable() {
    if (button) button->onClick.RemoveAllListeners();
    trackingUpdated_.Disconnect();
    shouldBeTrackingUpdated_.Disconnect();
}

void TrackingLostUI::ResetFindLargerSpace() {
    if (!findLargerSpace) return;
    if (auto* group = findLargerSpace->GetComponent<CanvasGroup>()) group->alpha = 0;
    if (auto* video = findLargerSpace->GetComponentInChildren<VideoPlayerComponent>(true))
        video->Stop();
}

void TrackingLostUI::OnTrackingUpdated(TrackingState state) {
    auto* tracking = TrackingManager::Instance();
    // In the editor nothing below runs unless isDebugging is set, so the panel is neither shown
    // nor hidden here.
    if (Application::isEditor() && !tracking->IsDebugging()) return;
    // The manager refreshes the reason before it raises TrackingUpdated, so the text fits the
    // state being reported.
    const std::string key = MessageKey(tracking->GetNotTrackingReason());
    if (!key.empty()) {
        Ref<Text> label = trackingLost;
        Localization::LocalizedString::ForKey(key, [label](const std::string& text) {
            if (label) label->text = text;
        });
    }
    // Both parts are hidden first; only the branch that opens the panel turns the text back on.
    if (trackingLost) trackingLost->gameObject()->SetActive(false);
    if (findLargerSpace) findLargerSpace->SetActive(false);
    ResetFindLargerSpace();
    if (state == TrackingState::NotTracking) {
        const SectionType section = UXManager::Instance()->CurrentSection();
        // NotTracking alone is no loss: it is also the state before tracking is wanted.
        // TrackingInInsufficientSpace never opens the panel.
        if (tracking->ShouldBeTracking() &&
            (section == SectionType::Placement || section == SectionType::Experience)) {
            if (trackingLostPanel) trackingLostPanel->Toggle(true);
            if (trackingLost) trackingLost->gameObject()->SetActive(true);
            return;
        }
    }
    if (trackingLostPanel) trackingLostPanel->Toggle(false);
}

void TrackingLostUI::OnShouldBeTrackingUpdated(bool) {
    // The wish does not change the tracking state, so the current state is evaluated again;
    // withdrawing the wish closes the panel.
    OnTrackingUpdated(TrackingManager::Instance()->GetTrackingState());
}

void TrackingLostUI::OnRescan() {
    SoundHooks::PlayPrimaryButtonSfx();
    StartCoroutine(Rescan());
}

Routine TrackingLostUI::Rescan() {
    co_await Seconds(0.25);
    ARSessionToggle::Instance()->Toggle(false);
    // Raises ShouldBeTrackingUpdated, which already closes the panel before the one-second wait.
    TrackingManager::Instance()->SetShouldBeTracking(false);
    co_await Seconds(1);
    UXManager::Instance()->JumpToSection(SectionType::CameraPermission);
    OnTrackingUpdated(TrackingState::NotTracking);
}

}  // namespace Vexo::AR
