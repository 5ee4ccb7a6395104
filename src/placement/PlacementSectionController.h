#pragma once
// Coaches the floor scan with the instruction cards, puts the puck on the largest ground
// plane once enough floor is found, lets it follow the screen centre until the user drags
// it, and completes when the user confirms. The puck stays for the experience section.
#include <vector>

#include "platform/xr/ARRaycastManager.h"
#include "src/app/SectionController.h"
#include "src/ar/DragOnARPlane.h"
#include "src/ar/TrackingTypes.h"
#include "src/experience/PuckAnimation.h"
#include "src/placement/PlacementSectionUI.h"

namespace Vexo::Kestrani {

class PlacementSectionController : public SectionController {
public:
    Ref<PlacementSectionUI> placementSectionUI;
    Ref<GameObject> puckTemplate;
    Ref<AR::DragOnARPlane> puck;
    Ref<BountyPuckAnimationController> puckAnimation;
    bool shouldSkip = false;
    bool isPlacementConfirmed = false;
    glm::vec3 puckStartingPos{0};
    float puckMovementThreshold = 1;
    bool puckMovedEnough = false;
    float passedTimeThreshold = 60;
    float currentScanTime = 0;
    bool autoUpdatePuck = false;
    glm::vec3 puckTargetPosition{0};
    std::vector<ARRaycastHit> raycastHitResults;
    Ref<ARRaycastManager> raycastManager;

    SectionType GetSectionType() const override { return SectionType::Placement; }
    void StartSection() override;
    void CompleteSection() override;
    void SkipToSection(SectionType section) override { SectionController::SkipToSection(section); }

    void OnExit();
    void OnPlacementConfirmed();
    void OnPlaceAgain();
    void OnScanAgain();
    void OnPuckDidMove();
    void OnTrackingUpdated(AR::TrackingState state);

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("placementSectionUI", placementSectionUI);
        v("puckTemplate", puckTemplate);
        v("shouldSkip", shouldSkip);
        v("puckMovementThreshold", puckMovementThreshold);
        v("passedTimeThreshold", passedTimeThreshold);
        v("raycastManager", raycastManager);
    }

private:
    bool PuckOnScreen() const;
    void FollowScreenCentre();
    Routine Flow();
    void ResetController();
    bool ScanTimeCheck();
    void ClearTimers();
    Coroutine flow_;
    Connection exit_;
    Connection placementConfirmed_;
    Connection puckDidMove_;
    Connection trackingUpdated_;
    float timeSinceLastAnim_ = 0;
    bool pastScanTime_ = false;
};

}  // namespace Vexo::Kestrani
