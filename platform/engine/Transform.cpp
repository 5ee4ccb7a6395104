/*
 * Computes world poses on demand from local values and edits the hierarchy they depend on. World
 * setters convert into the parent's space and go through the local setters, which call MarkDirty;
 * world getters call UpdateWorld first, which refreshes any dirty ancestors on the way. The
 * inverse matrix has a flag of its own, so it is computed only when asked for. A parent pointer
 * and the parent's child list must change together, as SetParent does.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/GameObject.h"

glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}
void Transform::SetLocalEulerAngles(glm::vec3 d) {
    SetLocalRotation(glm::quat(glm::radians(d)));
}

namespace {
unsigned changes = 0;
}  // namespace

unsigned Transform::changeCount() {
    return changes;
}

// The counters move before the early return, so a change to an already dirty transform still
// counts. Descendants are reached only on the first change: a second one before any world read
// raises this transform's version alone.
void Transform::MarkDirty() {
    ++changes;
    ++worldVersion_;
    if (dirty_) return;  // its subtree is dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Applied right to left: a point is scaled, then rotated, then moved.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1), localScale_);
    if (parent_) {
        // Recurses upwards until it meets a clean ancestor, so the parent's cache is current
        // before it is used below.
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Multiplied axis by axis, so skew from a rotated child under an unevenly scaled parent is
        // left out.
        lossyScale_ = parent_->lossyScale_ * localScale_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    inverseDirty_ = true;
    dirty_ = false;
}

glm::mat4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    UpdateWorld();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(localToWorld_);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

glm::vec3 Transform::position() const {
    UpdateWorld();
    return glm::vec3(localToWorld_[3]);
}

glm::quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

void Transform::SetPosition(glm::vec3 p) {
    // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(glm::quat r) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}
void Transform::SetEulerAngles(glm::vec3 d) {
    SetRotation(glm::quat(glm::radians(d)));
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat r) {
    SetPosition(p);
    SetRotation(r);
}

// Forward is +Z, right +X, up +Y (left-handed convention of the content).
glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    UpdateWorld();
    return glm::vec3(localToWorld_ * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
// Applies rotation only, so the length is kept, unlike TransformPoint, which also scales and
// moves.
glm::vec3 Transform::TransformDirection(glm::vec3 d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    // A target at this position gives no direction to normalize, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAtLH points +Z at the target, matching forward().
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::Rotate(glm::vec3 eulerDegrees) {
    // Multiplying on the right turns about the transform's own axes rather than the parent's.
    SetLocalRotation(localRotation_ * glm::quat(glm::radians(eulerDegrees)));
}
void Transform::Translate(glm::vec3 delta) {
    // The delta follows the transform's own axes but is in world units, since scale is not
    // applied.
    SetPosition(position() + rotation() * delta);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose must be read while the old parent is still linked; later it would be computed
    // through the new one.
    glm::vec3 p = position();
    glm::quat r = rotation();
    glm::vec3 s = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // The local values may be unchanged, but the world pose now depends on another parent, so the
    // cache is stale for the whole subtree.
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // The divisor is the parent's size without its sign, kept above zero, and the sign is put
        // back after. World scale 2 under a parent scale of -4 gives 2 / 4 * -1 = -0.5; under a
        // zero scale the result is 0.
        SetLocalScale(s / glm::max(glm::abs(ps), glm::vec3(1e-9f)) * glm::sign(ps));
    }
    gameObject()->OnParentChanged();
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->name() != head) continue;
        if (slash == std::string::npos) return c;
        // Siblings can share a name, so when 'Arm/Hand' finds no Hand under the first Arm, the
        // search goes on to the next Arm.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before clamping, so the index counts the remaining siblings: moving A to 2 in A, B,
    // C leaves B, C and inserts at the end, giving B, C, A.
    s.erase(s.begin() + GetSiblingIndex());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Any index past the end works, as SetSiblingIndex clamps it.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as its own child here, and a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}
