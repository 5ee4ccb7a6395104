/*
 * Turns bone poses and blend shape weights into what a draw needs: a mesh with its shapes added,
 * one matrix per joint and a box around the pose. CollectDrawItems and BakeVertices both take the
 * mesh from DrawnMesh and the matrices from UpdateJointMatrices, which also stores the box that
 * localBounds returns. These const methods work through shared mutable caches, so a span of joint
 * matrices shows whatever the latest update wrote.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace {

// Distance of the prefetch in UpdateJointMatrices, in bones; it changes speed, not results.
constexpr size_t kBonesAhead = 6;

// Equals translation x rotation x scale without the multiplications: scaling the rotation's
// columns applies scale first. The last row stays 0 0 0 1, as MulAffine requires.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.localRotation());
    const glm::vec3 s = t.localScale();
    m[0] *= s.x, m[1] *= s.y, m[2] *= s.z;
    m[3] = glm::vec4(t.localPosition(), 1);
    return m;
}

// Product of two affine matrices (last rows 0 0 0 1), written out: glm's generic operator goes
// through a call per column at -O2, which made it most of the cost of a frame's joints.
inline glm::mat4 MulAffine(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 r;
    for (int c = 0; c < 4; ++c) {
        const float b0 = b[c][0], b1 = b[c][1], b2 = b[c][2], b3 = b[c][3];
        for (int k = 0; k < 3; ++k)
            r[c][k] = a[0][k] * b0 + a[1][k] * b1 + a[2][k] * b2 + a[3][k] * b3;
        // b3 is 0 in the first three columns and 1 in the last, so a's translation enters only the
        // last column and the result is affine again.
        r[c][3] = b3;
    }
    return r;
}

bool AnyWeight(const std::vector<float>& w) {
    return std::any_of(w.begin(), w.end(), [](float x) { return x != 0; });
}

}  // namespace

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && static_cast<size_t>(index) < weights_.size()
               ? weights_[static_cast<size_t>(index)]
               : 0;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    // Setting index 3 on an empty list makes four weights, the first three 0.
    if (static_cast<size_t>(index) >= weights_.size())
        weights_.resize(static_cast<size_t>(index) + 1, 0);
    // An unchanged weight must not mark the morphed copy stale, or an idle clip would rebuild the
    // mesh on each write.
    if (weights_[static_cast<size_t>(index)] == weight) return;
    weights_[static_cast<size_t>(index)] = weight;
    morphDirty_ = true;
}

void SkinnedMeshRenderer::SetMorphWeights(std::span<const float> weights) {
    if (weights.size() == weights_.size() &&
        std::equal(weights.begin(), weights.end(), weights_.begin()))
        return;
    weights_.assign(weights.begin(), weights.end());
    morphDirty_ = true;
}

const Mesh* SkinnedMeshRenderer::DrawnMesh() const {
    // With no shape in effect the shared mesh is drawn as it is. morphDirty_ is left alone here,
    // so a pending change is still applied once a weight is nonzero again.
    if (!sharedMesh || sharedMesh->blendShapeCount() == 0 || !AnyWeight(weights_))
        return sharedMesh.get();
    if (!morphed_ || morphDirty_) {
        if (!morphed_) morphed_ = std::make_unique<Mesh>();
        // Each rebuild starts from the shared mesh, so the deltas are added to the original
        // positions and do not pile up over successive weight changes.
        morphed_->CopyFrom(*sharedMesh);
        std::vector<glm::vec3> positions = sharedMesh->vertices();
        std::vector<glm::vec3> normals = sharedMesh->normals();
        const auto& shapes = sharedMesh->blendShapes();
        for (size_t s = 0; s < shapes.size() && s < weights_.size(); ++s) {
            const float w = weights_[s];
            if (w == 0) continue;
            for (size_t i = 0; i < positions.size() && i < shapes[s].deltaVertices.size(); ++i)
                positions[i] += w * shapes[s].deltaVertices[i];
            for (size_t i = 0; i < normals.size() && i < shapes[s].deltaNormals.size(); ++i)
                normals[i] += w * shapes[s].deltaNormals[i];
        }
        // Adding deltas changes a normal's length. One that cancelled out to zero is left alone,
        // since normalizing it would divide by zero.
        for (auto& n : normals)
            if (glm::length(n) > 0) n = glm::normalize(n);
        morphed_->SetVertices(std::move(positions));
        morphed_->SetNormals(std::move(normals));
        morphDirty_ = false;
    }
    return morphed_.get();
}

std::span<const glm::mat4> SkinnedMeshRenderer::UpdateJointMatrices() const {
    // The shortest list decides: 60 bones with 58 bind poses give 58 joints, and 200 of each give
    // kMaxJoints.
    const size_t n = sharedMesh ? std::min({bones.size(), sharedMesh->bindposes().size(),
                                            static_cast<size_t>(kMaxJoints)})
                                : 0;
    joints_.resize(n);
    if (n == 0) return {};
    // Which bone is whose parent, worked out again only when the bone list changes.
    std::vector<const Transform*>& now = boneScratch_;
    now.resize(n);
    for (size_t i = 0; i < n; ++i) now[i] = bones[i].get();
    if (now != planFor_) {
        planFor_ = now;
        parentBone_.assign(n, -1);
        // Depth counts all ancestors up to the scene root, listed as bones or not, so a parent's
        // depth is smaller than its child's.
        std::vector<int> depth(n, 0);
        for (size_t i = 0; i < n; ++i) {
            if (!now[i]) continue;
            // Only a direct parent counts. A bone whose parent is not in the list keeps -1 and
            // starts from that parent's own world matrix.
            for (size_t j = 0; j < n; ++j)
                if (now[j] && now[j] == now[i]->parent()) parentBone_[i] = static_cast<int>(j);
            for (const Transform* p = now[i]->parent(); p; p = p->parent()) ++depth[i];
        }
        order_.resize(n);
        for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int>(i);
        // Parents come first, so world_ already holds a parent's matrix when its child reads it.
        // For depths 3, 1, 2 the order is 1, 2, 0.
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            return depth[static_cast<size_t>(a)] < depth[static_cast<size_t>(b)];
        });
    }
    world_.resize(n);
    const glm::mat4 toLocal = transform()->worldToLocalMatrix();
    const auto& bind = sharedMesh->bindposes();
    for (size_t at = 0; at < n; ++at) {
        // A crowd's bones lie far apart in memory: fetch the local pose a few bones ahead.
        if (at + kBonesAhead < n)
            if (const Transform* ahead = now[static_cast<size_t>(order_[at + kBonesAhead])]) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        const size_t k = static_cast<size_t>(order_[at]);
        const Transform* b = now[k];
        // An empty bone slot stands at this object's origin for the box below; its joint matrix is
        // set after the loop.
        if (!b) {
            world_[k] = transform()->localToWorldMatrix();
            continue;
        }
        const int p = parentBone_[k];
        world_[k] = MulAffine(p >= 0        ? world_[static_cast<size_t>(p)]
                              : b->parent() ? b->parent()->localToWorldMatrix()
                                            : glm::mat4(1),
                              LocalMatrix(*b));
        // Read from the right: the bind pose takes a vertex into bone space, the bone's pose into
        // the world, and toLocal back into this object's space.
        joints_[k] = MulAffine(toLocal, MulAffine(world_[k], bind[k]));
    }
    // The loop above skipped these slots, and resize keeps old entries, so without this they could
    // hold matrices from an earlier pose.
    for (size_t k = 0; k < n; ++k)
        if (!now[k]) joints_[k] = glm::mat4(1);

    // How far any vertex lies from the joint that moves it most, once per mesh.
    if (reachFor_ != sharedMesh.get()) {
        reachFor_ = sharedMesh.get();
        reach_ = 0;
        const auto& skin = sharedMesh->boneWeights();
        const auto& verts = sharedMesh->vertices();
        std::vector<glm::vec3> jointAt(n);
        // The inverse bind pose's translation is where the joint sat in mesh space when the mesh
        // was bound.
        for (size_t j = 0; j < n; ++j) jointAt[j] = glm::vec3(glm::inverse(bind[j])[3]);
        for (size_t i = 0; i < verts.size() && i < skin.size(); ++i) {
            int top = 0;
            for (int w = 1; w < 4; ++w)
                if (skin[i].weights[w] > skin[i].weights[top]) top = w;
            // On equal weights the earlier influence wins. A vertex whose heaviest joint is beyond
            // n adds nothing to the reach.
            const size_t j = skin[i].joints[top];
            if (j >= n) continue;
            reach_ = std::max(reach_, glm::length(verts[i] - jointAt[j]));
        }
    }
    // Inverted extremes, so the first joint sets both corners; n is at least 1 here.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (size_t k = 0; k < n; ++k) {
        // Uses world_ rather than joints_, whose translation also contains the bind pose and is
        // not the joint's position.
        const glm::vec3 at = glm::vec3(MulAffine(toLocal, world_[k])[3]);
        lo = glm::min(lo, at), hi = glm::max(hi, at);
    }
    // Joints spanning x from -1 to 1 with a reach of 0.5 give a box from -1.5 to 1.5.
    posed_ = Bounds::FromMinMax(lo - glm::vec3(reach_), hi + glm::vec3(reach_));
    posedValid_ = true;
    return joints_;
}

std::vector<glm::vec3> SkinnedMeshRenderer::BakeVertices() const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh) return {};
    std::vector<glm::vec3> out = mesh->vertices();
    const auto joints = UpdateJointMatrices();
    const auto& skin = mesh->boneWeights();
    if (joints.empty() || skin.empty()) return out;
    for (size_t i = 0; i < out.size() && i < skin.size(); ++i) {
        glm::vec4 p(0);
        float total = 0;
        for (int k = 0; k < 4; ++k) {
            const float w = skin[i].weights[k];
            const size_t j = skin[i].joints[k];
            if (w <= 0 || j >= joints.size()) continue;
            p += w * (joints[j] * glm::vec4(out[i], 1));
            total += w;
        }
        // Dividing by the weights actually used makes up for skipped influences: 0.5 and 0.25 are
        // divided by 0.75. With none used, the vertex keeps its unskinned position.
        if (total > 0) out[i] = glm::vec3(p) / total;
    }
    return out;
}

Bounds SkinnedMeshRenderer::localBounds() const {
    if (!sharedMesh) return {};
    if (posedValid_) return posed_;
    // With bones present, a box whose diagonal is 4 gets 1 added to each component of its extents.
    Bounds b = sharedMesh->bounds();
    // Not posed yet: posed limbs reach past the bind pose's box.
    if (!bones.empty()) b.extents += glm::vec3(glm::length(b.size()) * 0.25f);
    return b;
}

void SkinnedMeshRenderer::CollectDrawItems(std::vector<DrawItem>& out) const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->subMeshCount() == 0) return;
    // Must come before localBounds, which would otherwise return the box of an earlier pose or the
    // unposed estimate.
    const auto joints = UpdateJointMatrices();
    const Bounds box = localBounds();
    // Starts at the index CollectMeshItems returns, so items before it in the list keep their own
    // joints and bounds.
    for (size_t i = CollectMeshItems(*mesh, out); i < out.size(); ++i) {
        out[i].jointMatrices = joints;
        out[i].localBounds = box;
    }
}
