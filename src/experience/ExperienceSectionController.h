#pragma once
// The section that runs while a placed scene plays: it puts the scene where the puck was,
// shows it and opens it through the flow manager, relays messages to the strip, offers replay
// once the story is complete, hides the scene while tracking is lost and restarts it when
// tracking returns, and destroys it when the user closes it.
#include "src/app/SectionController.h"
#include "src/ar/TrackingTypes.h"
#include "src/capture/ShareLogic.h"
#include "src/experience/ExperienceSectionUI.h"
#include "src/storage/ExperienceAction.h"
#include "src/storage/ExperienceBase.h"

namespace Vexo::Kestrani {

class ExperienceSectionController : public SectionController {
public:
    Ref<ExperienceSectionUI> experienceSectionUI;
    Ref<ShareLogic> shareCoontroller;
    glm::vec3 spawnPos{0};
    bool causedAppPause = false;
    bool isSceneComplete = false;

    SectionType GetSectionType() const override { return SectionType::Experience; }
    void StartSection() override;
    void CompleteSection() override;
    bool CausedAppPause() override { return causedAppPause; }
    void Reset();
    // While the section's object is enabled it follows the share sheet's visibility: the app
    // going to the background for the sheet must not end the scene.
    void OnEnable() override;
    void OnDisable() override;
    void OnSharePanelVisibilityChanged(bool visible);

    void CloseSceneButtonClicked();
    void onReplay();
    void OnExperienceAction(std::string message, Storage::ExperienceAction action,
                            Storage::ExperienceBase experience);
    void onGenericMessage(std::string message, bool isPrompt);
    void OnExperienceFlowActionCompleted(std::string message, bool experieceComplete);
    void OnTrackingUpdated(AR::TrackingState state);

    template <class V>
    void Fields(V& v) {
        v("experienceSectionUI", experienceSectionUI);
        v("shareCoontroller", shareCoontroller);
    }

private:
    Routine Entry();
    Coroutine entry_;
    Connection message_;
    Connection action_;
    Connection actionCompleted_;
    Connection trackingUpdated_;
    Connection sharePanel_;
};

}  // namespace Vexo::Kestrani
