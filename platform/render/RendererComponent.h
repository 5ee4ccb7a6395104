#pragma once
// Base of everything that draws into the scene (mesh renderers now, others later). A renderer
// draws while it is enabled and its object active; the scene renderer collects it each frame.
//
// Materials: sharedMaterials are the materials as assigned (often shared with other
// renderers). material()/materials() give the renderer's own instances: on first access each
// slot's material is copied, the copy takes the slot, and later edits touch only this
// renderer. sharedMaterial() then returns that copy too, as the usual engines do.
// (The class is not called Renderer because the gfx backend owns that name.)
#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Bounds.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderFrame.h"
#include "platform/gfx/ShaderProperties.h"
#include "platform/render/RenderFields.h"

enum class ShadowCastingMode { Off = 0, On = 1 };

class RendererComponent : public Behaviour {
public:
    int sortingOrder = 0;
    // Whether it darkens what lies behind it from the main light, and whether it shows the
    // shadows falling on it.
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);

    // The renderer's own copy of its first material (none without a material).
    std::shared_ptr<Material> material();
    // Assigning counts as the renderer's own: material() will not copy it again.
    void SetMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);

    // Values that override the materials' for this renderer only, without instancing them.
    void SetPropertyBlock(const ShaderProperties& block);
    const ShaderProperties& propertyBlock() const { return block_; }
    bool HasPropertyBlock() const { return !block_.empty(); }

    // Box around the drawn geometry, in world space and in the object's own space.
    Bounds bounds() const;
    virtual Bounds localBounds() const = 0;

    // Appends this frame's draws; nothing when there is nothing to draw.
    virtual void CollectDrawItems(std::vector<DrawItem>& out) const = 0;

    // Renderers that are enabled on active objects, in the order they became so.
    static const std::vector<RendererComponent*>& active();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("materials", materials_);
        v("sortingOrder", sortingOrder);
        v("shadowCastingMode", shadowCastingMode);
        v("receiveShadows", receiveShadows);
    }

protected:
    // Appends one item of `mesh` per material slot (extra slots draw the last submesh again),
    // with what every renderer gives them; returns the index of the first.
    size_t CollectMeshItems(const Mesh& mesh, std::vector<DrawItem>& out) const;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> own_;  // per slot: the material is this renderer's instance
    ShaderProperties block_;
};
