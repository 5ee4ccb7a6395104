#pragma once
// Position, rotation and scale in a parent-child hierarchy. The world pose is cached: a change
// to a local value marks the transform and everything under it dirty, and the next world query
// recomputes from the nearest clean ancestor. A dirty transform's children are always dirty,
// so marking stops at a subtree that already is.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/engine/Component.h"

class Transform final : public Component {
public:
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        MarkDirty();
    }
    void SetLocalRotation(glm::quat r) {
        localRotation_ = r;
        MarkDirty();
    }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        MarkDirty();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat r);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 p, glm::quat r);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const;
    glm::vec3 InverseTransformDirection(glm::vec3 d) const;
    void LookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0, 1, 0});
    void Rotate(glm::vec3 eulerDegrees);
    void Translate(glm::vec3 delta);

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like the usual engine call.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    // Changes whenever this transform's local values change, and when a change above it
    // reaches a world pose that had been read; a reader that reads the pose and then the
    // version can skip the object while the version stays the same.
    unsigned worldVersion() const { return worldVersion_; }
    // Moves on every change to any transform of the process (a cheap "did anything move").
    static unsigned changeCount();

private:
    void MarkDirty();
    void UpdateWorld() const;

    friend class GameObject;
    friend class Engine;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
    unsigned worldVersion_ = 0;
    mutable glm::mat4 localToWorld_{1};
    mutable glm::mat4 worldToLocal_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 lossyScale_{1};
};
