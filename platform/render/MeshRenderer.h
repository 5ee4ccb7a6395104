#pragma once
// A mesh on a scene object (MeshFilter) and the renderer that draws it with its materials:
// material i draws submesh i; materials past the last submesh draw the last one again.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/gfx/Mesh.h"
#include "platform/render/RenderFields.h"
#include "platform/render/RendererComponent.h"

class MeshFilter final : public Component {
public:
    // The mesh as assigned; scene data names it {"asset": "builtin:Cube"} or a mesh file.
    std::shared_ptr<Mesh> sharedMesh;

    // This object's own copy of the mesh, made on first access, so that edits stay here.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m);

    template <class V>
    void Fields(V& v) {
        v("mesh", sharedMesh);
    }

private:
    const Mesh* own_ = nullptr;  // sharedMesh when it is the copy made here
};

class MeshRenderer final : public RendererComponent {
public:
    Bounds localBounds() const override;
    void CollectDrawItems(std::vector<DrawItem>& out) const override;

    template <class V>
    void Fields(V& v) {
        RendererComponent::Fields(v);
    }
};
