/*
 * Holds a mesh's attributes and index lists in main memory and copies them to GL buffers only when
 * the mesh is next bound. Changes to uploaded data set the dirty mark; Bind sees it, packs the
 * separate arrays into one vertex buffer and joins the submeshes into one index buffer. It also
 * notes where each submesh landed, which FirstIndex and IndexCount read back, so their answers
 * describe the last upload and belong after Bind.
 */
#include "platform/gfx/Mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/gfx/VertexLayout.h"

// One empty submesh stays, so index 0 remains valid. The name and the GL objects are kept, and the
// next upload reuses them.
void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    uvs2_.clear();
    colors_.clear();
    tangents_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    blendShapes_.clear();
    submeshes_.assign(1, {});
    bounds_ = {};
    MarkDirty();
}

void Mesh::CopyFrom(const Mesh& other) {
    if (&other == this) return;
    positions_ = other.positions_;
    normals_ = other.normals_;
    uvs_ = other.uvs_;
    uvs2_ = other.uvs2_;
    colors_ = other.colors_;
    tangents_ = other.tangents_;
    boneWeights_ = other.boneWeights_;
    bindposes_ = other.bindposes_;
    blendShapes_ = other.blendShapes_;
    submeshes_ = other.submeshes_;
    bounds_ = other.bounds_;
    MarkDirty();
}

// With duplicate names the first one wins.
int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

// The bounds follow the positions here, so callers need no separate RecalculateBounds.
void Mesh::SetVertices(std::vector<glm::vec3> v) {
    positions_ = std::move(v);
    RecalculateBounds();
    MarkDirty();
}

void Mesh::SetNormals(std::vector<glm::vec3> n) {
    normals_ = std::move(n);
    MarkDirty();
}

void Mesh::SetUVs(std::vector<glm::vec2> uv) {
    uvs_ = std::move(uv);
    MarkDirty();
}

void Mesh::SetUV2(std::vector<glm::vec2> uv) {
    uvs2_ = std::move(uv);
    MarkDirty();
}

void Mesh::SetColors(std::vector<glm::vec4> c) {
    colors_ = std::move(c);
    MarkDirty();
}

void Mesh::SetTangents(std::vector<glm::vec4> t) {
    tangents_ = std::move(t);
    MarkDirty();
}

void Mesh::SetBoneWeights(std::vector<BoneWeights> w) {
    boneWeights_ = std::move(w);
    MarkDirty();
}

// Replaces the submesh's list. A negative submesh is ignored; one past the end leaves empty
// submeshes in between, so asking for 3 on a fresh mesh also creates 1 and 2.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    if (submesh >= subMeshCount()) submeshes_.resize(submesh + 1);
    submeshes_[submesh] = std::move(indices);
    MarkDirty();
}

void Mesh::SwapStreams(MeshStreams& streams) {
    uvs2_.clear();
    tangents_.clear();
    boneWeights_.clear();
    bindposes_.clear();
    blendShapes_.clear();
    // Exactly one submesh must exist before the swap below takes index 0.
    submeshes_.resize(1);
    positions_.swap(streams.positions);
    normals_.swap(streams.normals);
    uvs_.swap(streams.uvs);
    colors_.swap(streams.colors);
    submeshes_[0].swap(streams.indices);
    RecalculateBounds();
    MarkDirty();
}

void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(std::max(1, count));
    MarkDirty();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    // Gives a bad index something to refer to after the call returns.
    static const std::vector<uint32_t> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return submeshes_[submesh];
}

void Mesh::RecalculateBounds() {
    // Without this, reading the first position below would be out of range.
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = positions_[0], hi = positions_[0];
    for (const auto& p : positions_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// Sums the face normals at each corner's vertex, then normalises, so triangles sharing a vertex
// shade smoothly across it.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> n(positions_.size(), glm::vec3(0));
    for (const auto& tris : submeshes_) {
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Unnormalised: larger triangles weigh more.
            glm::vec3 f = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    }
    // A vertex with no usable triangle has a zero sum, which normalising would turn into NaN; it
    // gets straight up instead.
    for (auto& v : n) v = glm::length(v) > 0 ? glm::normalize(v) : glm::vec3(0, 1, 0);
    SetNormals(std::move(n));
}

int Mesh::FirstIndex(int submesh) const {
    return submesh >= 0 && submesh < static_cast<int>(firstIndex_.size()) ? firstIndex_[submesh]
                                                                          : 0;
}

int Mesh::IndexCount(int submesh) const {
    return submesh >= 0 && submesh < static_cast<int>(indexCount_.size()) ? indexCount_[submesh]
                                                                          : 0;
}

bool Mesh::Bind() const {
    if (detail::GlGeneration() == 0 || positions_.empty()) return false;
    // New buffers are empty, so they need a full upload even if the mesh itself has not changed.
    if (!vao_.valid()) {
        vao_ = detail::GlObject::Make(detail::GlKind::VertexArray);
        vbo_ = detail::GlObject::Make(detail::GlKind::Buffer);
        ibo_ = detail::GlObject::Make(detail::GlKind::Buffer);
        dirty_ = true;
    }
    // The vertex array remembers the attribute layout and index buffer, so binding it is enough
    // when nothing changed.
    glBindVertexArray(vao_.id());
    if (!dirty_) return true;

    const size_t count = positions_.size();
    std::vector<detail::MeshVertex> verts(count);
    for (size_t i = 0; i < count; ++i) {
        auto& v = verts[i];
        v.position = positions_[i];
        v.normal = i < normals_.size() ? normals_[i] : glm::vec3(0, 1, 0);
        v.uv = i < uvs_.size() ? uvs_[i] : glm::vec2(0);
        v.uv2 = i < uvs2_.size() ? uvs2_[i] : glm::vec2(0);
        glm::vec4 c = i < colors_.size() ? glm::clamp(colors_[i], 0.0f, 1.0f) : glm::vec4(1);
        // Adding a half rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255. The clamp
        // above keeps the result within a byte.
        v.color = glm::u8vec4(c * 255.0f + 0.5f);
        // None: zero, and the shaders build a frame from the uvs instead.
        v.tangent = i < tangents_.size() ? tangents_[i] : glm::vec4(0);
        if (i < boneWeights_.size()) {
            v.joints = boneWeights_[i].joints;
            v.weights = boneWeights_[i].weights;
        }
    }
    std::vector<uint32_t> indices;
    firstIndex_.clear();
    indexCount_.clear();
    for (const auto& tris : submeshes_) {
        firstIndex_.push_back(static_cast<int>(indices.size()));
        size_t usable = tris.size() - tris.size() % 3;
        for (size_t i = 0; i < usable; i += 3) {
            // The whole triangle goes, so the indices stay in groups of three.
            if (tris[i] >= count || tris[i + 1] >= count || tris[i + 2] >= count) continue;
            indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        }
        // Submeshes of 6 and 3 indices start at 0 and 6, with counts 6 and 3.
        indexCount_.push_back(static_cast<int>(indices.size()) - firstIndex_.back());
    }

    // Attribute pointers refer to the array buffer bound when they are set, so this comes before
    // the layout.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(verts[0])),
                 verts.data(), GL_STATIC_DRAW);
    detail::SetMeshVertexLayout();
    // This binding is stored in the vertex array, which must still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    dirty_ = false;
    return true;
}
