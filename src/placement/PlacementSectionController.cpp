/*
 * Runs the placement step as one coroutine, Flow, which waits on the scan, the instruction cards
 * and a few flags. StartSection clears what an earlier run left, hooks up the buttons and starts
 * Flow. Event handlers run between its frames and mostly talk to it through isPlacementConfirmed
 * and puckMovedEnough, which it reads on its next pass. Meanwhile Update moves the puck and tells
 * the view whether it is on screen. Confirming leads Flow into CompleteSection, while scanning
 * again stops Flow and starts a new one.
 */
#include "src/placement/PlacementSectionController.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"
#include "src/app/UXManager.h"
#include "src/ar/PlaneManager.h"
#include "src/ar/TrackingManager.h"
#include "src/menu/SceneManager.h"
#include "src/render/EffectsManager.h"

namespace Vexo::Kestrani {

using Events = PlacementButtonEvents;
using AR::PlaneTrackingState;
using AR::TrackingManager;

void PlacementSectionController::StartSection() {
    SectionController::StartSection();
    gameObject()->SetActive(true);
    ResetController();
    PlacementSectionUI* ui = placementSectionUI.get();
    // Must come before the registrations below: the view remembers one listener per button, so
    // registering twice would leave the first one attached with no handle to remove it.
    if (ui) ui->UnregisterAllEvents();
    autoUpdatePuck = true;
    Debug::Log("autoUpdatePuck");
    puckTargetPosition = glm::vec3(0);
    if (auto* effects = Effects::EffectsManager::Existing()) effects->SetGrainEffect(true);
    if (ui) {
        ui->Reset();
        Ref<PlacementSectionController> self(this);
        ui->RegisterButtonEvent(Events::OnExitButtonClick, [self] {
            if (self) self->OnExit();
        });
        ui->RegisterButtonEvent(Events::OnConfirmPlacementClick, [self] {
            if (self) self->OnPlacementConfirmed();
        });
        ui->RegisterButtonEvent(Events::OnPlaceAgain, [self] {
            if (self) self->OnPlaceAgain();
        });
        ui->RegisterButtonEvent(Events::OnScanAgain, [self] {
            if (self) self->OnScanAgain();
        });
        // The view's own events lead to the same handlers as the buttons. The connections are kept
        // so that CompleteSection can cut them.
        exit_ = ui->Exit.Connect({this, &PlacementSectionController::OnExit});
        placementConfirmed_ = ui->PlacementConfirmed.Connect(
            {this, &PlacementSectionController::OnPlacementConfirmed});
    }
    flow_ = StartCoroutine(Flow());
}

// Flow calls this on both ways out of its first stage, so time spent on the opening card does not
// count towards the scan limit.
void PlacementSectionController::ClearTimers() {
    timeSinceLastAnim_ = 0;
    currentScanTime = 0;
    pastScanTime_ = false;
}

// Adds this frame's time and returns true once the sum is above the threshold; with the default of
// 60, exactly 60 still returns false. Callers store the result in pastScanTime_ and then stop
// calling, so the scan-again card is not restarted every frame.
bool PlacementSectionController::ScanTimeCheck() {
    currentScanTime += Time::deltaTime();
    if (currentScanTime <= passedTimeThreshold) return false;
    if (PlacementSectionUI* ui = placementSectionUI.get())
        ui->SetState(ScanningInstructionsState::SCAN_AGAIN);
    return true;
}

// Works in stages: the opening card, scanning to half progress, scanning to completion, placing
// the puck, and waiting for confirmation. shouldSkip cuts the scanning waits short but does not
// confirm the placement.
Routine PlacementSectionController::Flow() {
    TrackingManager* tracking = TrackingManager::Instance();
    PlacementSectionUI* ui = placementSectionUI.get();
    SceneManager* scenes = SceneManager::Instance();
    auto complete = [tracking] {
        return tracking->GetPlaneTrackingState() == PlaneTrackingState::Complete;
    };

    tracking->SetShouldBeTracking(false);
    if (!scenes->IsBundleInstantiated()) scenes->InstantiateLastActiveBundle();
    co_await Seconds(0.1);
    if (ui) ui->SetState(ScanningInstructionsState::POINT_CAMERA);

    // Becomes true when the scan is complete, or skipped, before the opening card has played; the
    // move-phone card is then left out.
    bool coverageFirst = false;
    while (true) {
        if (shouldSkip || complete()) {
            ClearTimers();
            coverageFirst = true;
            break;
        }
        // SetState clears this flag and the card sets it once played. With no view, the loop ends
        // only through a skip or a complete scan.
        if (ui && ui->IsInstructionComplete()) {
            co_await Seconds(1);
            break;
        }
        co_await NextFrame();
    }
    if (!coverageFirst) {
        if (ui) ui->SetState(ScanningInstructionsState::MOVE_PHONE);
        ClearTimers();
    }

    while (true) {
        if (shouldSkip || tracking->TrackingProgress() >= 0.5f) {
            co_await Seconds(1);
            break;
        }
        if (!pastScanTime_) {
            pastScanTime_ = ScanTimeCheck();
            if (ui && ui->IsInstructionComplete()) timeSinceLastAnim_ += Time::deltaTime();
            // The pause is counted only while the card is reported as played, and SetState clears
            // that report, so a card lasting 4 s comes back about every 9 s. Once the time limit
            // has passed, this whole block is skipped and the scan-again card is not replaced by a
            // replay.
            if (timeSinceLastAnim_ > 5 && !pastScanTime_) {
                timeSinceLastAnim_ = 0;
                if (ui) ui->SetState(ScanningInstructionsState::MOVE_PHONE);
                pastScanTime_ = ScanTimeCheck();
            }
        }
        co_await NextFrame();
    }

    if (!(shouldSkip || complete())) {
        if (ui) ui->SetState(ScanningInstructionsState::KEEP_MOVING);
        // A scan that already ran out of time gets half the limit back: with a threshold of 60, a
        // clock at 60.02 returns to 30, leaving about 30 s before the scan-again card shows once
        // more. A clock still below the limit simply runs on, so 45 s used leaves 15.
        if (pastScanTime_) {
            pastScanTime_ = false;
            currentScanTime = std::min(currentScanTime, passedTimeThreshold / 2);
        }
        while (!(complete() || shouldSkip)) {
            if (!pastScanTime_) pastScanTime_ = ScanTimeCheck();
            co_await NextFrame();
        }
    }

    AR::PlaneManager* planes = AR::PlaneManager::Existing();
    ARPlane* largest = planes ? planes->LargestGroundPlane() : nullptr;
    // The fixed point serves when there is no plane manager or no ground plane, which a skipped
    // scan can lead to.
    const glm::vec3 at = largest ? largest->center() : glm::vec3(0, 5, 2);
    GameObject* placed = scenes->AddPuck(puckTemplate.get(), at);
    puck = placed ? placed->GetComponent<AR::DragOnARPlane>() : nullptr;
    if (AR::DragOnARPlane* p = puck.get()) {
        puckAnimation = p->GetComponent<BountyPuckAnimationController>();
        if (BountyPuckAnimationController* anim = puckAnimation.get()) {
            if (HologramAnimationController* hologram = anim->HologramController.get())
                hologram->SetCurrentScene(scenes->CurrentExperience());
            anim->AnimateOpen(0.7f, 0, false);
        }
        puckDidMove_ = p->DidMove.Connect({this, &PlacementSectionController::OnPuckDidMove});
    }
    Debug::Log("[PlacementSectionController] puck placed");
    if (ui) ui->SetState(ScanningInstructionsState::PLACE_HOLOGRAM);
    tracking->SetShouldBeTracking(true);
    // Connected only now, so tracking changes do not hide the view during the scan stages.
    trackingUpdated_ =
        tracking->TrackingUpdated.Connect({this, &PlacementSectionController::OnTrackingUpdated});
    co_await Seconds(1);

    // Cleared after the wait, so a confirmation from an earlier run or from that second does not
    // count. The reference position for measuring a drag is taken at the same moment.
    isPlacementConfirmed = false;
    if (AR::DragOnARPlane* p = puck.get()) puckStartingPos = p->transform()->position();
    puckMovedEnough = false;
    while (true) {
        if (isPlacementConfirmed) {
            puckDidMove_.Disconnect();
            // CompleteSection switches this object off, so the coroutine returns straight
            // afterwards.
            CompleteSection();
            co_return;
        }
        if (puckMovedEnough) {
            // Passing false hides the card but leaves the buttons, so the user can still confirm.
            if (ui) ui->HidePrompts(false);
        } else if (shouldSkip) {
            puckMovedEnough = true;
        }
        co_await NextFrame();
    }
}

void PlacementSectionController::Update() {
    FollowScreenCentre();
    if (PlacementSectionUI* ui = placementSectionUI.get()) ui->SetPuckInView(PuckOnScreen());
}

// While autoUpdatePuck is on, this sets the position every frame and overrides any other movement.
// If the ray misses, the last target is kept, so the puck stays where it was.
void PlacementSectionController::FollowScreenCentre() {
    if (!autoUpdatePuck) return;
    AR::DragOnARPlane* p = puck.get();
    if (!p) return;
    if (ARRaycastManager* raycaster = raycastManager.get()) {
        const glm::vec2 centre(Screen::width() / 2.f, Screen::height() / 2.f);
        if (raycaster->Raycast(centre, raycastHitResults, TrackableType::PlaneWithinPolygon) &&
            !raycastHitResults.empty())
            puckTargetPosition = raycastHitResults.front().pose.position;
    }
    p->transform()->SetPosition(puckTargetPosition);
}

// Tests the puck's position, not its extent, with the screen edges counted as inside. The depth
// test is needed because a point behind the camera can still project to coordinates within the
// screen. No puck or no camera counts as out of view.
bool PlacementSectionController::PuckOnScreen() const {
    const AR::DragOnARPlane* p = puck.get();
    const Camera* camera = Camera::main();
    if (!p || !camera) return false;
    const glm::vec3 at = camera->WorldToScreenPoint(p->transform()->position());
    return at.z > 0 && at.x >= 0 && at.y >= 0 && at.x <= Screen::width() &&
           at.y <= Screen::height();
}

// The first reported move ends the following, however short it is. The prompts go only once the
// puck is far enough from its starting position: with a threshold of 1, a distance of 0.9 keeps
// them and 1.0 hides them.
void PlacementSectionController::OnPuckDidMove() {
    autoUpdatePuck = false;
    AR::DragOnARPlane* p = puck.get();
    if (!p) return;
    if (glm::distance(puckStartingPos, p->transform()->position()) >= puckMovementThreshold) {
        if (PlacementSectionUI* ui = placementSectionUI.get()) ui->HidePrompts(false);
        puckMovedEnough = true;
    }
}

void PlacementSectionController::OnPlacementConfirmed() {
    // Desktop debugging: Shift holds the placement back.
    if (Input::GetKey(KeyCode::LeftShift)) {
        puckMovedEnough = false;
        return;
    }
    isPlacementConfirmed = true;
}

void PlacementSectionController::OnPlaceAgain() {
    if (PlacementSectionUI* ui = placementSectionUI.get())
        ui->SetState(ScanningInstructionsState::PLACE_HOLOGRAM);
    isPlacementConfirmed = false;
}

// The old Flow has to stop first, or it would go on beside the new one and could place a second
// puck. The button listeners stay registered, since resetting the view does not touch them.
void PlacementSectionController::OnScanAgain() {
    StopCoroutine(flow_);
    ResetController();
    flow_ = StartCoroutine(Flow());
}

// The timers are not cleared here because Flow does that itself. Connections are cut before the
// puck is destroyed, and the reference is emptied so that Update finds no puck until Flow places
// another.
void PlacementSectionController::ResetController() {
    if (PlacementSectionUI* ui = placementSectionUI.get()) ui->Reset();
    if (TrackingManager* tracking = TrackingManager::Existing())
        tracking->SetShouldBeTracking(false);
    trackingUpdated_.Disconnect();
    puckDidMove_.Disconnect();
    if (AR::DragOnARPlane* p = puck.get()) Destroy(p->gameObject());
    puck = nullptr;
}

void PlacementSectionController::OnExit() {
    SceneManager::Instance()->CleanupScene();
    UXManager::Instance()->JumpToSection(SectionType::Menu);
}

void PlacementSectionController::OnTrackingUpdated(AR::TrackingState state) {
    if (PlacementSectionUI* ui = placementSectionUI.get())
        ui->ToggleAllUI(state != AR::TrackingState::NotTracking);
}

// Called by Flow, which has already disconnected the puck's move event. The listeners go before
// the base class is told that the section is over.
void PlacementSectionController::CompleteSection() {
    if (BountyPuckAnimationController* anim = puckAnimation.get())
        anim->AnimateClose(0.7f, 0, false, true);
    if (PlacementSectionUI* ui = placementSectionUI.get()) ui->UnregisterAllEvents();
    exit_.Disconnect();
    placementConfirmed_.Disconnect();
    trackingUpdated_.Disconnect();
    gameObject()->SetActive(false);
    SectionController::CompleteSection();
}

}  // namespace Vexo::Kestrani
