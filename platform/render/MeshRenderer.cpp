/*
 * Gives a MeshFilter its own mesh on demand and supplies the filter's mesh to the renderer for
 * bounds and draw items.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // own_ is only compared, never followed: after sharedMesh is assigned directly the two differ,
    // and the next call makes a copy.
    if (!sharedMesh || sharedMesh.get() == own_) return sharedMesh;
    const Mesh& from = *sharedMesh;
    auto copy = std::make_shared<Mesh>();
    copy->CopyFrom(from);  // tangents, skin weights and morph targets too
    copy->name = from.name + " Instance";
    sharedMesh = std::move(copy);
    own_ = sharedMesh.get();
    return sharedMesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
    sharedMesh = std::move(m);
    // Counts as this object's own, so mesh() returns it uncopied.
    own_ = sharedMesh.get();
}

Bounds MeshRenderer::localBounds() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->bounds() : Bounds{};
}

void MeshRenderer::CollectDrawItems(std::vector<DrawItem>& out) const {
    if (auto* filter = GetComponent<MeshFilter>(); filter && filter->sharedMesh)
        CollectMeshItems(*filter->sharedMesh, out);
}
