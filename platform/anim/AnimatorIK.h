#pragma once
// The animator's inverse-kinematics pass. After the pose of a frame is written, components on
// the animator's object that implement AnimatorIKReceiver get OnAnimatorIK(layer) once per
// layer with its IK pass on; there they set look-at and limb goals on the animator, which then
// bends each limb (two bones up from the named end bone) and turns the head. Goals last for
// that one pass.
#include <array>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Transform;

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand, Count };
inline constexpr std::array<std::string_view, 4> kAvatarIKGoalNames = {"LeftFoot", "RightFoot", "LeftHand",
                                                                       "RightHand"};
static_assert(kAvatarIKGoalNames.size() == static_cast<size_t>(AvatarIKGoal::Count));

class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

// Which bones the goals move, as paths below the animator's object.
struct AnimatorIKBones {
    std::string leftFoot, rightFoot, leftHand, rightHand, head;
    template <class V>
    void Fields(V& v) {
        v("leftFoot", leftFoot);
        v("rightFoot", rightFoot);
        v("leftHand", leftHand);
        v("rightHand", rightHand);
        v("head", head);
    }
    const std::string& ForGoal(AvatarIKGoal goal) const;
};

namespace anim {
// Bends root -> mid -> end so that end reaches toward `target` (world space), keeping the
// plane the limb bends in; an unreachable target straightens the limb toward it.
void SolveTwoBone(Transform& root, Transform& mid, Transform& end, glm::vec3 target, float weight);
// Turns `bone` by the rotation that takes `forward` (world) toward the target, by `weight`.
void LookAt(Transform& bone, glm::vec3 forward, glm::vec3 target, float weight);
}  // namespace anim
