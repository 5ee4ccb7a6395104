#pragma once
// Triangle meshes: positions, normals, uvs (a second set optional), colours, tangents, skin
// weights and one index list per submesh. A skinned mesh also holds one bind pose per joint (the
// inverse of the joint's world matrix at bind time, relative to the mesh), and may hold morph
// targets. Front faces wind clockwise as seen from outside (left-handed world, +Z forward, Y up),
// so the cross product (b - a) x (c - a) of a front triangle points along its outward normal.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bounds.h"
#include "platform/gfx/GlObject.h"

// Sizes follow the usual engine primitives: unit quad facing -Z, 10x10 plane, unit cube,
// sphere of diameter 1, cylinder of height 2 and diameter 1; disc of diameter 1 facing +Y.
enum class PrimitiveType { Sphere = 0, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5, Disc = 6 };

// Up to four joints per vertex; the weights sum to one on a skinned vertex.
struct BoneWeights {
    glm::u16vec4 joints{0};
    glm::vec4 weights{0};
};

// Offsets added to the base vertices, scaled by the target's weight.
struct BlendShape {
    std::string name;
    std::vector<glm::vec3> deltaVertices;
    std::vector<glm::vec3> deltaNormals;  // empty: normals unchanged
};

// The attributes and one submesh of a mesh rebuilt every frame (particles). Swapped with the
// mesh's own, so both sides keep their buffers and a settled size allocates nothing.
struct MeshStreams {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;

    void clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
    }
};

class Mesh {
public:
    std::string name;

    void Clear();
    // Every attribute, submesh, bind pose and morph target of `other` (not its GPU buffers).
    void CopyFrom(const Mesh& other);
    void SetVertices(std::vector<glm::vec3> v);
    void SetNormals(std::vector<glm::vec3> n);
    void SetUVs(std::vector<glm::vec2> uv);
    // The second texture coordinates, which materials may pick per map (lightmaps, occlusion).
    void SetUV2(std::vector<glm::vec2> uv);
    void SetColors(std::vector<glm::vec4> c);
    // xyz along +u, w = +1 or -1: the bitangent is cross(normal, tangent.xyz) * w.
    void SetTangents(std::vector<glm::vec4> t);
    void SetBoneWeights(std::vector<BoneWeights> w);
    void SetBindposes(std::vector<glm::mat4> b) { bindposes_ = std::move(b); }
    void AddBlendShape(BlendShape shape) { blendShapes_.push_back(std::move(shape)); }
    // Grows the submesh count when needed. Indices past the vertex list are dropped at upload.
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    void SetSubMeshCount(int count);
    // Replaces the mesh's positions, normals, uvs, colours and its one submesh with `streams`,
    // which get the old ones back (to be cleared and refilled). Other attributes are dropped.
    void SwapStreams(MeshStreams& streams);

    const std::vector<glm::vec3>& vertices() const { return positions_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uv() const { return uvs_; }
    const std::vector<glm::vec2>& uv2() const { return uvs2_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<glm::vec4>& tangents() const { return tangents_; }
    const std::vector<BoneWeights>& boneWeights() const { return boneWeights_; }
    const std::vector<glm::mat4>& bindposes() const { return bindposes_; }
    const std::vector<BlendShape>& blendShapes() const { return blendShapes_; }
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    // -1 when there is no morph target of that name.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    int vertexCount() const { return static_cast<int>(positions_.size()); }

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

    // Backend: binds the vertex array (uploading when changed); false when there is nothing
    // to draw. FirstIndex/IndexCount locate a submesh in the shared index buffer.
    bool Bind() const;
    int FirstIndex(int submesh) const;
    int IndexCount(int submesh) const;

private:
    void MarkDirty() { dirty_ = true; }

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec2> uvs2_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec4> tangents_;
    std::vector<BoneWeights> boneWeights_;
    std::vector<glm::mat4> bindposes_;
    std::vector<BlendShape> blendShapes_;
    std::vector<std::vector<uint32_t>> submeshes_{1};
    Bounds bounds_;

    mutable bool dirty_ = true;
    mutable std::vector<int> firstIndex_;
    mutable std::vector<int> indexCount_;
    mutable detail::GlObject vao_;
    mutable detail::GlObject vbo_;
    mutable detail::GlObject ibo_;
};
