#pragma once
// Look-at and limb targets for a character during its animator's inverse-kinematics pass. Each
// kind (look-at, limb positions, limb rotations) has its configured sets and at most one
// selected; animation events or scene callbacks select them and set their weights.
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorIK.h"
#include "platform/engine/Behaviour.h"

namespace Vexo::Kestrani {

struct LookAtConfig {
    Ref<Transform> Target;
    float Weight = 0;
    template <class V>
    void Fields(V& v) {
        v("Target", Target);
        v("Weight", Weight);
    }
};

struct IKConfig {
    AvatarIKGoal Type = AvatarIKGoal::LeftFoot;
    Ref<Transform> Target;
    float Weight = 1;
    template <class V>
    void Fields(V& v) {
        v("Type", Type);
        v("Target", Target);
        v("Weight", Weight);
    }
};

// One named set of limb targets.
struct IKConfigs {
    std::vector<IKConfig> IkTypeConfigs;
    template <class V>
    void Fields(V& v) {
        v("IkTypeConfigs", IkTypeConfigs);
    }
};

class IKCharacterController : public Behaviour, public AnimatorIKReceiver {
public:
    Ref<Animator> animator;
    bool IKActive = true;
    std::vector<LookAtConfig> LookAtConfigs;
    std::vector<IKConfigs> IKPositionConfigs;
    std::vector<IKConfigs> IKRotationConfigs;
    int currentlookAtConfig = -1;
    int currentIkPositionConfig = -1;
    int currentIkRotationConfig = -1;

    // A negative value switches that kind off; one past the sets leaves the selection alone.
    void SetLookAtConfig(int config) { Select(currentlookAtConfig, LookAtConfigs.size(), config); }
    void SetIkPositionConfig(int config) {
        Select(currentIkPositionConfig, IKPositionConfigs.size(), config);
    }
    void SetIkRotationConfig(int config) {
        Select(currentIkRotationConfig, IKRotationConfigs.size(), config);
    }
    void SetLookAtConfigWeight(int config, float weight);
    void SetIkPositionConfigWeight(int config, float weight);
    void SetIkRotationConfigWeight(int config, float weight);

    void OnAnimatorIK(int layerIndex) override;

    template <class V>
    void Fields(V& v) {
        v("Animator", animator);
        v("IKActive", IKActive);
        v("LookAtConfigs", LookAtConfigs);
        v("IKPositionConfigs", IKPositionConfigs);
        v("IKRotationConfigs", IKRotationConfigs);
        v("currentlookAtConfig", currentlookAtConfig);
        v("currentIkPositionConfig", currentIkPositionConfig);
        v("currentIkRotationConfig", currentIkRotationConfig);
    }

private:
    static void Select(int& current, size_t count, int config) {
        if (count > 0 && config < static_cast<int>(count)) current = config < 0 ? -1 : config;
    }
};

void RegisterIKTypes();

}  // namespace Vexo::Kestrani
