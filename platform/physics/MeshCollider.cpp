/*
 * Turns a mesh into a Bullet triangle tree. Params reduces the mesh to its pointer, edit counter
 * and vertex count, which the base class compares to decide on a rebuild. MakeShape then copies
 * the scaled vertices and the usable indices into a Triangles block, builds the shape over it and
 * stores the block in triangles_.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"

// The scaled copy of the triangles Bullet reads (it keeps pointers into these arrays).
struct MeshCollider::Triangles {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
};

// Defined here, where Triangles is a complete type, because unique_ptr needs that to destroy it.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

const Mesh* MeshCollider::mesh() const {
    if (sharedMesh) return sharedMesh.get();
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

Collider::ShapeParams MeshCollider::Params() const {
    ShapeParams p;
    p.source = mesh();
    // The counter is what turns SetMeshChanged into a difference the next RefreshShape notices.
    p.values[0] = static_cast<float>(meshEdits_);
    p.values[1] = p.source ? static_cast<float>(mesh()->vertexCount()) : 0;
    return p;
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const ShapeParams& p) const {
    const Mesh* m = static_cast<const Mesh*>(p.source);
    if (!m || m->vertexCount() == 0) return nullptr;
    auto tris = std::make_unique<Triangles>();
    for (const glm::vec3& v : m->vertices())
        for (int i = 0; i < 3; ++i) tris->vertices.push_back(v[i] * p.scale[i]);
    const int count = m->vertexCount();
    for (int s = 0; s < m->subMeshCount(); ++s) {
        const auto& list = m->GetTriangles(s);
        // An incomplete triangle at the end is left out: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            if (list[i] >= static_cast<uint32_t>(count) ||
                list[i + 1] >= static_cast<uint32_t>(count) ||
                list[i + 2] >= static_cast<uint32_t>(count))
                continue;  // as the renderer does: indices past the vertices are dropped
            for (int k = 0; k < 3; ++k) tris->indices.push_back(static_cast<int>(list[i + k]));
        }
    }
    // On null the base class puts an empty shape in place.
    if (tris->indices.empty()) return nullptr;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(tris->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(tris->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = count;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(tris->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    // PHY_INTEGER must match the int elements of `indices`, as the strides match its packed
    // triples.
    tris->array.addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(&tris->array, true);
    triangles_ = std::move(tris);  // the old shape is gone by the time this one is used
    return shape;
}
