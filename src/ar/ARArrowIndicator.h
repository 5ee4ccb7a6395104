#pragma once
// Points the user back to the placed scene: a left or a right arrow at the screen edge once the
// scene has stayed outside the view cone for 2 s. The cone narrows with distance (none within
// 1 m). While the experience runs with tracking wanted, the target follows the scene root's
// latest position. Main thread only; at most one arrow routine runs at a time.
#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "src/experience/ExperienceSectionController.h"

namespace Vexo::AR {

class ARArrowIndicator : public Behaviour {
public:
    glm::vec3 targetTransform{0};
    float angleThreshold = 0;  // degrees either side of the view direction without an arrow
    Ref<GameObject> leftArrow;
    Ref<GameObject> rightArrow;
    Ref<Kestrani::ExperienceSectionController> experienceSectionController;
    float angle = 0;     // degrees, positive: the scene lies to the right
    float distance = 0;  // metres from the camera
    bool isArrowInactive = true;

    // The half-width of the arrow-free cone at a distance; `current` where no rule applies.
    static float ThresholdFor(float distance, float current);
    // Signed horizontal angle in degrees from the camera's view to the target, both flattened.
    static float SignedAngle(glm::vec3 forward, glm::vec3 right, glm::vec3 toTarget);

    bool routineReady() const { return routineReady_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("targetTransform", targetTransform);
        v("angleThreshold", angleThreshold);
        v("leftArrow", leftArrow);
        v("rightArrow", rightArrow);
        v("experienceSectionController", experienceSectionController);
    }

private:
    void ResetArrow();
    void HideArrows();
    Routine ArrowRoutine(float threshold);

    bool routineReady_ = true;
    Coroutine arrowRoutine_;
};

}  // namespace Vexo::AR
