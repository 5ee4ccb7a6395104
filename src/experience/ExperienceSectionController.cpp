/*
 * Runs a placed scene from its opening to its close. StartSection clears what an earlier run left,
 * hooks up the buttons and the message, flow and tracking events, then starts Entry, which swaps
 * the puck for the scene bundle and opens the story through the flow manager. From then on the
 * handlers drive the UI and the flow: messages go to the strip, completion brings up replay, and
 * tracking changes hide or restart the scene. CompleteSection takes the wiring down again, so
 * another run has to go through StartSection.
 */
#include "src/experience/ExperienceSectionController.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "src/ar/TrackingManager.h"
#include "src/experience/SceneFlowManager.h"
#include "src/menu/SceneManager.h"
#include "src/render/EffectsManager.h"

namespace Vexo::Kestrani {

using Events = ExperienceSectionButtonEvents;

void ExperienceSectionController::StartSection() {
    SectionController::StartSection();
    // Button listeners add up rather than replace each other, so without this a second start would
    // run each click's action twice.
    Reset();
    gameObject()->SetActive(true);
    ExperienceSectionUI* ui = experienceSectionUI.get();
    if (ui) {
        ui->Reset();
        ui->ToggleUI(true);
    }
    causedAppPause = false;
    if (ui) {
        // The callbacks keep Refs and test them on every click, instead of holding the raw ui
        // pointer or this.
        Ref<ExperienceSectionUI> view(ui);
        Ref<ExperienceSectionController> self(this);
        ui->RegisterButtonEvent(Events::OnClickCaptureButton, [view] {
            if (view) view->OpenRecordSection();
        });
        ui->RegisterButtonEvent(Events::OnClickCloseSceneButton, [self] {
            if (self) self->CloseSceneButtonClicked();
        });
        ui->RegisterButtonEvent(Events::OnClickExitRecordUI, [view] {
            if (view) view->BackToExperienceFromRecord();
        });
        ui->RegisterButtonEvent(Events::OnClickExitShareUI, [view] {
            if (view) view->BackToExperienceFromShare();
        });
        ui->RegisterButtonEvent(Events::OnClickRecordButton, [view] {
            if (view) view->ShowShareUI();
        });
        ui->RegisterButtonEvent(Events::OnReplayButtonClicked, [self] {
            if (self) self->onReplay();
        });
    }
    // The subscriptions are made before Entry starts, so messages and completions raised by
    // InitScene find their handlers connected. A manager that does not exist yet is skipped, and
    // its events are not followed in this run.
    if (auto* scenes = SceneManager::Existing()) {
        message_ =
            scenes->onMessage.Connect({this, &ExperienceSectionController::onGenericMessage});
        action_ =
            scenes->onAction.Connect({this, &ExperienceSectionController::OnExperienceAction});
    }
    if (auto* flow = SceneFlowManager::Find())
        actionCompleted_ = flow->OnActionCompleted.Connect(
            {this, &ExperienceSectionController::OnExperienceFlowActionCompleted});
    if (auto* tracking = AR::TrackingManager::Existing())
        trackingUpdated_ = tracking->TrackingUpdated.Connect(
            {this, &ExperienceSectionController::OnTrackingUpdated});
    entry_ = StartCoroutine(Entry());
}

// Waits a second, then replaces the puck with the scene at the same spot. The flow is opened last,
// when the bundle has been moved and switched on.
Routine ExperienceSectionController::Entry() {
    co_await Seconds(1);
    isSceneComplete = false;
    SceneManager* scenes = SceneManager::Instance();
    GameObject* puck = scenes->Puck().get();
    // Read before RemovePuck takes the puck away. With no puck the scene goes to the fixed point
    // (0, -1, 2).
    spawnPos = puck ? puck->transform()->position() : glm::vec3(0, -1, 2);
    scenes->RemovePuck();
    co_await EndOfFrame();
    scenes->MoveBundle(spawnPos, true);
    scenes->ToggleBundle(true);
    Debug::Log("[ExperienceSectionController] scene placed");
    if (auto* flow = SceneFlowManager::Find()) flow->InitScene();
}

// Drops the subscriptions made in StartSection and clears the UI. The share sheet connection is
// left out because it follows OnEnable and OnDisable instead.
void ExperienceSectionController::Reset() {
    message_.Disconnect();
    action_.Disconnect();
    actionCompleted_.Disconnect();
    trackingUpdated_.Disconnect();
    if (ExperienceSectionUI* ui = experienceSectionUI.get()) {
        ui->UnregisterButtonEvents();
        ui->Reset();
    }
}

void ExperienceSectionController::OnExperienceAction(std::string message, Storage::ExperienceAction,
                                                     Storage::ExperienceBase) {
    if (ExperienceSectionUI* ui = experienceSectionUI.get())
        ui->ToggleInteractionMessage(message, false);
}

void ExperienceSectionController::onGenericMessage(std::string message, bool isPrompt) {
    if (ExperienceSectionUI* ui = experienceSectionUI.get())
        ui->ToggleInteractionMessage(message, isPrompt);
}

// Fires for each finished action, but only the one that completes the story matters here. The
// completion message may be shown before or after this call; HoldCompletionMessage copes with both
// orders.
void ExperienceSectionController::OnExperienceFlowActionCompleted(std::string,
                                                                  bool experieceComplete) {
    if (!experieceComplete) return;
    if (ExperienceSectionUI* ui = experienceSectionUI.get()) {
        ui->ShowReplay();
        ui->HoldCompletionMessage();
    }
}

void ExperienceSectionController::onReplay() {
    // Hides the replay button and ends a running message hold, so the new playthrough's first
    // messages are not kept waiting.
    if (ExperienceSectionUI* ui = experienceSectionUI.get()) ui->Reset();
    if (auto* flow = SceneFlowManager::Find()) {
        flow->AutoStart = false;
        flow->SceneReset(true);
    }
}

// Any state other than NotTracking counts as tracking and restarts the story from its beginning,
// so each such update costs the user their progress in the scene.
void ExperienceSectionController::OnTrackingUpdated(AR::TrackingState state) {
    SceneManager* scenes = SceneManager::Instance();
    ExperienceSectionUI* ui = experienceSectionUI.get();
    SceneFlowManager* flow = SceneFlowManager::Find();
    if (state == AR::TrackingState::NotTracking) {
        scenes->ToggleScene(false);
        if (ui) ui->ToggleUI(false);
        return;
    }
    scenes->ToggleScene(true);
    if (flow) {
        flow->AutoStart = false;
        flow->SceneReset(false);
    }
    if (ui) {
        ui->ToggleUI(true);
        ui->Reset();
    }
    // Started only after the UI reset above, which blanks the strip and would wipe out a message
    // shown by the start.
    if (flow) flow->SceneStart();
}

void ExperienceSectionController::OnEnable() {
    SectionController::OnEnable();
    if (ShareLogic* share = shareCoontroller.get())
        sharePanel_ = share->SharePanelVisibilityChanged.Connect(
            {this, &ExperienceSectionController::OnSharePanelVisibilityChanged});
}

void ExperienceSectionController::OnDisable() {
    sharePanel_.Disconnect();
    SectionController::OnDisable();
}

void ExperienceSectionController::OnSharePanelVisibilityChanged(bool visible) {
    causedAppPause = visible;
}

void ExperienceSectionController::CloseSceneButtonClicked() {
    CompleteSection();
    isSceneComplete = true;
}

// Switching the object off also runs OnDisable, which ends the share sheet connection; Reset then
// drops the others. The base class is told last, once the scene and the post effects are gone.
void ExperienceSectionController::CompleteSection() {
    gameObject()->SetActive(false);
    if (ExperienceSectionUI* ui = experienceSectionUI.get()) ui->DisableArrowContainer();
    Reset();
    if (auto* scenes = SceneManager::Existing()) scenes->CleanupScene();
    if (auto* effects = Effects::EffectsManager::Existing()) effects->SetPostEffects(false);
    SectionController::CompleteSection();
}

}  // namespace Vexo::Kestrani
