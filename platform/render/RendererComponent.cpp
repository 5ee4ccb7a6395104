/*
 * Holds a renderer's material slots and turns a mesh into draw items, one per filled slot. own_
 * runs parallel to materials_ and marks the slots whose material counts as this renderer's own:
 * the shared setters clear marks, and materials() copies unmarked materials before handing them
 * out. The registry holds enabled renderers as raw pointers from OnEnable() to OnDisable().
 */
#include "platform/render/RendererComponent.h"

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/gfx/Mesh.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/detail/RenderRegistry.h"

std::shared_ptr<Material> RendererComponent::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.resize(1);
    materials_.front() = std::move(m);
    // Brings own_ to the same length before it is indexed; the marks of the other slots are kept.
    own_.resize(materials_.size());
    own_.front() = false;
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    own_.assign(materials_.size(), false);
}

std::shared_ptr<Material> RendererComponent::material() {
    if (materials_.empty()) return nullptr;
    // Goes through materials(), so every shared slot is copied, not just the first.
    return materials().front();
}

void RendererComponent::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(std::move(m));
    // material() will now return this very object instead of a copy.
    own_.front() = true;
}

const std::vector<std::shared_ptr<Material>>& RendererComponent::materials() {
    own_.resize(materials_.size());
    for (size_t i = 0; i < materials_.size(); ++i) {
        // Slots already owned are skipped, so repeated calls return the same copies and edits
        // last. Empty slots stay empty, which keeps slot numbers matched to submeshes.
        if (own_[i] || !materials_[i]) continue;
        auto copy = std::make_shared<Material>(*materials_[i]);
        copy->name = materials_[i]->name + " (Instance)";
        materials_[i] = std::move(copy);
        own_[i] = true;
    }
    return materials_;
}

void RendererComponent::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials_ = std::move(list);
    own_.assign(materials_.size(), true);
}

// Returns the index in `out` of the first item added, or the old size if none was, so a caller can
// find its own items.
size_t RendererComponent::CollectMeshItems(const Mesh& mesh, std::vector<DrawItem>& out) const {
    const size_t first = out.size();
    // Without a submesh the min() below would give -1.
    if (mesh.subMeshCount() == 0) return first;
    const glm::mat4 world = transform()->localToWorldMatrix();
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!materials_[i]) continue;
        DrawItem item;
        // Items borrow the mesh, material and property block by pointer, so these must outlive the
        // items.
        item.mesh = &mesh;
        // With 2 submeshes and 3 materials, slots 0, 1 and 2 draw submeshes 0, 1 and 1.
        item.submesh = std::min(static_cast<int>(i), mesh.subMeshCount() - 1);
        item.material = materials_[i].get();
        item.localToWorld = world;
        item.layer = gameObject()->layer();
        item.sortingOrder = sortingOrder;
        item.properties = HasPropertyBlock() ? &block_ : nullptr;
        item.castShadows = shadowCastingMode != ShadowCastingMode::Off;
        item.receiveShadows = receiveShadows;
        out.push_back(item);
    }
    return first;
}

void RendererComponent::SetPropertyBlock(const ShaderProperties& block) {
    block_ = block;
}

Bounds RendererComponent::bounds() const {
    // Worked out from the current transform on each call, so nothing goes stale when the object
    // moves.
    return localBounds().Transformed(transform()->localToWorldMatrix());
}

const std::vector<RendererComponent*>& RendererComponent::active() {
    return detail::RenderRegistry::Find().renderers;
}

void RendererComponent::OnEnable() {
    detail::RenderRegistry::Get().renderers.push_back(this);
    SceneRenderer::EnsureHooked();
}

void RendererComponent::OnDisable() {
    std::erase(detail::RenderRegistry::Get().renderers, this);
}
