/*
 * Poses a limb or a single bone by writing world rotations. SolveTwoBone blends the goal by
 * weight, gets the wanted joint angles from the law of cosines, then swings the limb onto the
 * goal, while LookAt applies a weighted share of one turn. Both test lengths first, because
 * AngleBetween and FromTo normalise their inputs and need non-zero vectors.
 */
#include "platform/anim/AnimatorIK.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace {

constexpr float kEpsilon = 1e-5f;

// The clamp absorbs rounding: a dot product just above 1 would make acos return NaN.
float AngleBetween(glm::vec3 a, glm::vec3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

glm::quat FromTo(glm::vec3 from, glm::vec3 to) {
    from = glm::normalize(from), to = glm::normalize(to);
    const float d = glm::dot(from, to);
    if (d > 1 - kEpsilon) return glm::quat(1, 0, 0, 0);
    // Nearly equal directions have returned already, so a vanishing cross product here means
    // opposite ones.
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < kEpsilon) {
        // Opposite: any axis at right angles will do.
        axis = glm::cross(from, std::abs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    return glm::angleAxis(std::acos(std::clamp(d, -1.0f, 1.0f)), glm::normalize(axis));
}

}  // namespace

const std::string& AnimatorIKBones::ForGoal(AvatarIKGoal goal) const {
    switch (goal) {
        case AvatarIKGoal::LeftFoot: return leftFoot;
        case AvatarIKGoal::RightFoot: return rightFoot;
        case AvatarIKGoal::LeftHand: return leftHand;
        default: return rightHand;
    }
}

namespace anim {

void SolveTwoBone(Transform& root, Transform& mid, Transform& end, glm::vec3 target, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    const glm::vec3 a = root.position(), b = mid.position(), c = end.position();
    // Weight moves the goal, not the angles: with end at x = 1, target at x = 3 and weight 0.5,
    // the limb aims at x = 2.
    const glm::vec3 t = glm::mix(c, target, weight);
    const float lab = glm::length(b - a), lcb = glm::length(c - b);
    if (lab < kEpsilon || lcb < kEpsilon || glm::length(c - a) < kEpsilon) return;
    // The lower bound avoids dividing by zero below; the upper one stops a far goal just short of
    // full stretch. Both bones passed the length test, so the bounds cannot cross.
    const float lat = std::clamp(glm::length(t - a), kEpsilon, lab + lcb - kEpsilon);

    const float abNow = AngleBetween(c - a, b - a), bNow = AngleBetween(a - b, c - b);
    // With both bones 1 long and the goal 1.414 away, root gets 45 degrees and mid 90. A goal too
    // close to reach clamps to a full fold.
    const float abWant = std::acos(std::clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.0f, 1.0f));
    const float bWant = std::acos(std::clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.0f, 1.0f));

    glm::vec3 bendAxis = glm::cross(c - a, b - a);
    // A straight limb defines no bend plane, so mid is bent toward the root's forward; if that is
    // parallel too, the pose is left alone.
    if (glm::length(bendAxis) < kEpsilon) bendAxis = glm::cross(c - a, root.forward());
    if (glm::length(bendAxis) < kEpsilon) return;
    bendAxis = glm::normalize(bendAxis);

    // Read before any write, since turning root carries the bones below it; the writes go from
    // parent to child for the same reason.
    const glm::quat rootWorld = root.rotation(), midWorld = mid.rotation(), endWorld = end.rotation();
    const glm::quat r0 = glm::angleAxis(abWant - abNow, bendAxis);
    const glm::quat r1 = glm::angleAxis(bWant - bNow, bendAxis);
    // The first two turns set the distance from root to end but keep its direction, so this one
    // only has to swing that line onto the goal.
    const glm::quat r2 = glm::length(t - a) > kEpsilon ? FromTo(c - a, t - a) : glm::quat(1, 0, 0, 0);
    root.SetRotation(r2 * r0 * rootWorld);
    mid.SetRotation(r2 * r0 * r1 * midWorld);
    end.SetRotation(endWorld);  // the hand or foot keeps its world orientation
}

void LookAt(Transform& bone, glm::vec3 forward, glm::vec3 target, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    const glm::vec3 to = target - bone.position();
    if (weight <= 0 || glm::length(to) < kEpsilon || glm::length(forward) < kEpsilon) return;
    // At weight 0.5 a turn of 90 degrees becomes 45.
    const glm::quat turn = glm::slerp(glm::quat(1, 0, 0, 0), FromTo(forward, to), weight);
    bone.SetRotation(turn * bone.rotation());
}

}  // namespace anim
