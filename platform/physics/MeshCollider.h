#pragma once
// A triangle mesh collider: its own mesh, or the object's MeshFilter mesh when none is set.
// The triangles are copied (scaled) into a bounding volume tree when the mesh or the scale
// changes; edits made to the same mesh object later need SetMeshChanged().
#include <memory>

#include "platform/gfx/Mesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderFields.h"

class MeshCollider final : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;

    MeshCollider();
    ~MeshCollider() override;
    void SetMeshChanged() { ++meshEdits_; }

    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        v("mesh", sharedMesh);
    }

protected:
    ShapeParams Params() const override;
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) const override;

private:
    const Mesh* mesh() const;
    struct Triangles;
    mutable std::unique_ptr<Triangles> triangles_;
    int meshEdits_ = 0;
};
