/*
 * Feeds the selected look-at and limb targets to the animator on each inverse-kinematics pass. The
 * selectors and weight setters only change stored values; OnAnimatorIK reads them afresh, so a
 * change shows from the next pass and moving targets are followed.
 */
#include "src/experience/IKCharacterController.h"

#include "platform/engine/TypeRegistry.h"

namespace Vexo::Kestrani {

namespace {
// Gives every limb in the set the same weight, replacing their individual ones. The index is
// checked before the cast to size_t, where -1 would turn into a huge number.
void SetSetWeight(std::vector<IKConfigs>& sets, int config, float weight) {
    if (config < 0 || config >= static_cast<int>(sets.size())) return;
    for (IKConfig& entry : sets[static_cast<size_t>(config)].IkTypeConfigs) entry.Weight = weight;
}
}  // namespace

void IKCharacterController::SetLookAtConfigWeight(int config, float weight) {
    if (config < 0 || config >= static_cast<int>(LookAtConfigs.size())) return;
    LookAtConfigs[static_cast<size_t>(config)].Weight = weight;
}

void IKCharacterController::SetIkPositionConfigWeight(int config, float weight) {
    SetSetWeight(IKPositionConfigs, config, weight);
}

void IKCharacterController::SetIkRotationConfigWeight(int config, float weight) {
    SetSetWeight(IKRotationConfigs, config, weight);
}

// The layer index is ignored, so each call applies the same selection.
void IKCharacterController::OnAnimatorIK(int) {
    Animator* a = animator.get();
    if (!a || !IKActive) return;
    // Select keeps the index in range, but it is also a public field that can be set directly, so
    // it is checked again. At -1 the kind is skipped.
    if (currentlookAtConfig >= 0 && currentlookAtConfig < static_cast<int>(LookAtConfigs.size())) {
        const LookAtConfig& look = LookAtConfigs[static_cast<size_t>(currentlookAtConfig)];
        if (Transform* target = look.Target.get()) a->SetLookAtPosition(target->position());
        a->SetLookAtWeight(look.Weight);
    }
    if (currentIkPositionConfig >= 0 &&
        currentIkPositionConfig < static_cast<int>(IKPositionConfigs.size()))
        for (const IKConfig& e :
             IKPositionConfigs[static_cast<size_t>(currentIkPositionConfig)].IkTypeConfigs)
            if (Transform* target = e.Target.get()) {
                a->SetIKPosition(e.Type, target->position());
                a->SetIKPositionWeight(e.Type, e.Weight);
            }
    if (currentIkRotationConfig >= 0 &&
        currentIkRotationConfig < static_cast<int>(IKRotationConfigs.size()))
        for (const IKConfig& e :
             IKRotationConfigs[static_cast<size_t>(currentIkRotationConfig)].IkTypeConfigs)
            if (Transform* target = e.Target.get()) {
                a->SetIKRotation(e.Type, target->rotation());
                a->SetIKRotationWeight(e.Type, e.Weight);
            }
}

void RegisterIKTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<IKCharacterController>("IKCharacterController");
    using IK = IKCharacterController;
    // Each selector takes one int, so a callback can pass -1 to switch that kind off.
    r.RegisterMethod<IK, int>("SetLookAtConfig", &IK::SetLookAtConfig);
    r.RegisterMethod<IK, int>("SetIkPositionConfig", &IK::SetIkPositionConfig);
    r.RegisterMethod<IK, int>("SetIkRotationConfig", &IK::SetIkRotationConfig);
}

}  // namespace Vexo::Kestrani
