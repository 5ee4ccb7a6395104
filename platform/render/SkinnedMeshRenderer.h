#pragma once
// Draws a mesh bent by a skeleton and by morph targets. Each frame the joint matrices are
// taken from the bones' current poses: joint i = (this object's world matrix)^-1 x bone i's
// world matrix x the mesh's bind pose i, handed to the vertex stage through
// DrawItem::jointMatrices (up to kMaxJoints). Morph targets are applied here, on the CPU, into
// the renderer's own copy of the mesh, whenever their weights change. Main thread only.
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/MorphWeightsTarget.h"
#include "platform/gfx/Mesh.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

class SkinnedMeshRenderer final : public RendererComponent, public MorphWeightsTarget {
public:
    static constexpr int kMaxJoints = 128;

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;  // one per bind pose of the mesh
    Ref<Transform> rootBone;

    template <class V>
    void Fields(V& v) {
        RendererComponent::Fields(v);
        v("mesh", sharedMesh);
        v("bones", bones);
        v("rootBone", rootBone);
        v("blendShapeWeights", weights_);
    }

    Bounds localBounds() const override;
    void CollectDrawItems(std::vector<DrawItem>& out) const override;

    // Recomputes and returns the joint matrices from the bones as they are now.
    std::span<const glm::mat4> UpdateJointMatrices() const;
    // The mesh's vertices skinned and morphed as they would be drawn, in this object's space.
    std::vector<glm::vec3> BakeVertices() const;

    // Morph target weights, 0 to 1 (clips animate them through MorphWeightsTarget).
    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    std::span<const float> morphWeights() const override { return weights_; }
    void SetMorphWeights(std::span<const float> weights) override;

private:
    // The mesh the draw uses: the shared one, or the morphed copy.
    const Mesh* DrawnMesh() const;

    std::vector<float> weights_;
    mutable std::vector<glm::mat4> joints_;
    mutable std::vector<glm::mat4> world_;
    // Bones in an order where each bone's parent bone comes first, and that parent's index.
    mutable std::vector<const Transform*> planFor_, boneScratch_;
    mutable std::vector<int> order_, parentBone_;
    // The box around the posed bones, grown by how far a vertex sits from its bone.
    mutable Bounds posed_;
    mutable bool posedValid_ = false;
    mutable const Mesh* reachFor_ = nullptr;
    mutable float reach_ = 0;
    mutable std::unique_ptr<Mesh> morphed_;
    mutable bool morphDirty_ = true;
};
