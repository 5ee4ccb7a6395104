/*
 * Turns a mesh and its material list into draw items, one for each material that is set. The mesh
 * comes from the MeshFilter on the same object, where own_ tells a private copy from a shared
 * mesh.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

std::shared_ptr<Mesh> MeshFilter::mesh() {
    // Null stays null, and a mesh already marked as this object's own is returned as it is, so
    // repeated calls copy once.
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
    // Marks the given mesh as own, so mesh() hands out this very mesh and not a copy.
    own_ = sharedMesh.get();
}

Bounds MeshRenderer::localBounds() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->bounds() : Bounds{};
}

void MeshRenderer::CollectDrawItems(std::vector<DrawItem>& out) const {
    auto* filter = GetComponent<MeshFilter>();
    // With no submeshes the index below would come out as -1.
    if (!filter || !filter->sharedMesh || filter->sharedMesh->subMeshCount() == 0) return;
    const Mesh* mesh = filter->sharedMesh.get();
    const glm::mat4 world = transform()->localToWorldMatrix();
    const auto& list = sharedMaterials();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        DrawItem item;
        item.mesh = mesh;
        // With 2 submeshes and 3 materials the items draw submeshes 0, 1 and 1.
        item.submesh = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
        item.material = list[i].get();
        item.localToWorld = world;
        item.layer = gameObject()->layer();
        item.sortingOrder = sortingOrder;
        item.properties = HasPropertyBlock() ? &propertyBlock() : nullptr;
        item.castShadows = shadowCastingMode != ShadowCastingMode::Off;
        item.receiveShadows = receiveShadows;
        out.push_back(item);
    }
}
