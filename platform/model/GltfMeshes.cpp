// Meshes: each primitive drawn adds its vertices to the mesh's one list and its triangles as a
// submesh, with its skin weights and morph offsets; the engine mesh is made from them at the end.
#include <algorithm>
#include <tuple>

#include "platform/model/GltfBuilder.h"

namespace gltf {

namespace {

// What a mesh's primitives give, in the engine's axes.
struct MeshParts {
    // Parallel lists with one entry per vertex over the primitives read so far. A primitive
    // lacking an attribute adds defaults, so that index i means the same vertex in each list.
    std::vector<glm::vec3> pos, nrm;
    std::vector<glm::vec2> uv, uv1;
    std::vector<glm::vec4> col, tan;
    std::vector<BoneWeights> skin;
    // Set as soon as one primitive supplies the attribute and not cleared again. Assemble hands
    // over only the flagged lists, so one made purely of defaults is dropped.
    bool hasNormals = false, hasUV = false, hasUV1 = false, hasColors = false, hasTangents = false,
         hasSkin = false;
    // One entry per drawn primitive, its indices counting over the mesh's whole vertex list.
    std::vector<std::vector<uint32_t>> submeshes;
    size_t targets = 0;
    std::vector<BlendShape> shapes;
};

// A primitive's attribute, `width` floats per vertex; empty when the primitive has none.
std::string Attribute(const Reader& read, const tg::Primitive& p, const char* name, int width,
                      std::vector<float>& out, size_t vertices) {
    auto it = p.attributes.find(name);
    if (it == p.attributes.end()) {
        // Callers reuse one buffer between attributes and take an empty one to mean the attribute
        // is absent, so the previous contents must go.
        out.clear();
        return {};
    }
    if (std::string e = read.Floats(it->second, width, out); !e.empty())
        return std::string(name) + ": " + e;
    // Callers index the result by vertex without further checks, so the count has to match
    // exactly: a 3-wide attribute for 100 vertices must give 300 floats.
    if (out.size() != vertices * static_cast<size_t>(width))
        return std::string(name) + " has " +
               std::to_string(out.size() / static_cast<size_t>(width)) + " entries for " +
               std::to_string(vertices) + " vertices";
    return {};
}

// Lets the caller pick a width before reading. An absent attribute or a bad accessor index gives 0
// and no error.
int AccessorWidth(const tg::Model& m, const tg::Primitive& p, const char* attribute) {
    auto it = p.attributes.find(attribute);
    if (it == p.attributes.end() || it->second < 0 ||
        static_cast<size_t>(it->second) >= m.accessors.size())
        return 0;
    return ComponentCount(m.accessors[static_cast<size_t>(it->second)].type);
}

// Positions, normals, both uv sets, colours and tangents of the primitive's `n` vertices.
std::string ReadVertices(const tg::Model& m, const Reader& read, const tg::Primitive& p, size_t n,
                         const std::string& at, MeshParts& parts) {
    std::vector<float> f;
    if (std::string e = Attribute(read, p, "POSITION", 3, f, n); !e.empty()) return at + ": " + e;
    // Meshes has already refused a primitive without POSITION, so f holds 3 * n floats here.
    for (size_t i = 0; i < n; ++i)
        parts.pos.push_back(Flip(glm::vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));

    if (std::string e = Attribute(read, p, "NORMAL", 3, f, n); !e.empty()) return at + ": " + e;
    parts.hasNormals |= !f.empty();
    // The up vector only keeps the list aligned when some other primitive has normals; if none
    // has, Assemble recalculates them all.
    for (size_t i = 0; i < n; ++i)
        parts.nrm.push_back(f.empty() ? glm::vec3(0, 1, 0)
                                      : Flip(glm::vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));
    for (auto [name, set, has] : {std::tuple{"TEXCOORD_0", &parts.uv, &parts.hasUV},
                                  std::tuple{"TEXCOORD_1", &parts.uv1, &parts.hasUV1}}) {
        if (std::string e = Attribute(read, p, name, 2, f, n); !e.empty()) return at + ": " + e;
        *has |= !f.empty();
        // glTF measures v from the top of the image, so it is turned over: 0.25 becomes 0.75.
        for (size_t i = 0; i < n; ++i)
            set->push_back(f.empty() ? glm::vec2(0) : glm::vec2(f[2 * i], 1 - f[2 * i + 1]));
    }
    const int colourWidth = AccessorWidth(m, p, "COLOR_0") == 3 ? 3 : 4;  // RGB or RGBA
    if (std::string e = Attribute(read, p, "COLOR_0", colourWidth, f, n); !e.empty())
        return at + ": " + e;
    parts.hasColors |= !f.empty();
    for (size_t i = 0; i < n; ++i) {
        // White stands in for missing colours, and an RGB colour keeps this alpha of 1.
        glm::vec4 c(1);
        for (int k = 0; k < colourWidth && !f.empty(); ++k)
            c[k] = f[i * static_cast<size_t>(colourWidth) + static_cast<size_t>(k)];
        parts.col.push_back(c);
    }
    if (std::string e = Attribute(read, p, "TANGENT", 4, f, n); !e.empty()) return at + ": " + e;
    parts.hasTangents |= !f.empty();
    // The direction is mirrored like a position. Its w, the sign of the bitangent, changes too,
    // because a mirror reverses the cross product of normal and tangent.
    for (size_t i = 0; i < n; ++i)
        parts.tan.push_back(f.empty()
                                ? glm::vec4(0)
                                : glm::vec4(-f[4 * i], f[4 * i + 1], f[4 * i + 2], -f[4 * i + 3]));
    return {};
}

// Up to four joints per vertex, their weights made to sum to one.
std::string ReadSkinWeights(const Reader& read, const tg::Primitive& p, size_t n,
                            const std::string& at, MeshParts& parts) {
    std::vector<float> joints, weights;
    if (std::string e = Attribute(read, p, "JOINTS_0", 4, joints, n); !e.empty())
        return at + ": " + e;
    if (std::string e = Attribute(read, p, "WEIGHTS_0", 4, weights, n); !e.empty())
        return at + ": " + e;
    // The loop below indexes the weights whenever there are joints, so one list without the other
    // cannot go on.
    if (joints.empty() != weights.empty()) return at + " needs both JOINTS_0 and WEIGHTS_0";
    // Floats has already converted the indices, so their stored type is looked up separately.
    // Without JOINTS_0 the lookup is given -1 and its result is ignored.
    if (const int type =
            read.ComponentType(p.attributes.count("JOINTS_0") ? p.attributes.at("JOINTS_0") : -1);
        !joints.empty() && type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        return at + ": JOINTS_0 must hold unsigned bytes or shorts";
    parts.hasSkin |= !joints.empty();
    for (size_t i = 0; i < n; ++i) {
        BoneWeights b;
        if (!joints.empty()) {
            float total = 0;
            for (int k = 0; k < 4; ++k) {
                const float j = joints[4 * i + static_cast<size_t>(k)];
                // Written so that NaN fails too. The bound keeps the cast to 16 bits in range;
                // whether the skin has such a joint is checked later, in Skins.
                if (!(j >= 0 && j <= 65535)) return at + ": a joint index is out of range";
                b.joints[k] = static_cast<uint16_t>(j);
                // Negative weights count as zero, and so does NaN, because std::max returns its
                // first argument when the comparison is false.
                b.weights[k] = std::max(0.0f, weights[4 * i + static_cast<size_t>(k)]);
                total += b.weights[k];
            }
            // Weights 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. A vertex whose weights are all zero
            // stays so, as dividing would give NaN.
            if (total > 0) b.weights /= total;
        }
        parts.skin.push_back(b);
    }
    return {};
}

// The primitive's triangles (a list, a strip or a fan) as a submesh over the mesh's vertices,
// whose first `first` came from earlier primitives.
std::string ReadTriangles(const Reader& read, const tg::Primitive& p, size_t n, size_t first,
                          const std::string& at, MeshParts& parts) {
    std::vector<uint32_t> idx;
    if (p.indices >= 0) {
        if (std::string e = read.Indices(p.indices, idx); !e.empty()) return at + ": " + e;
    } else {
        // Without an index accessor the vertices are used in stored order.
        idx.resize(n);
        for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
    }
    // Tested against this primitive's own count, before `first` is added, so an index cannot reach
    // another primitive's vertices.
    for (uint32_t i : idx)
        if (i >= n) return at + " names vertex " + std::to_string(i) + " of " + std::to_string(n);
    std::vector<uint32_t> tris;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        // Mirroring X turns counter-clockwise into the engine's winding: swap two corners.
        tris.insert(tris.end(), {static_cast<uint32_t>(first) + a, static_cast<uint32_t>(first) + c,
                                 static_cast<uint32_t>(first) + b});
    };
    if (p.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        // Strip triangles alternate in winding, so the odd ones have their first two corners
        // exchanged. Indices 0 1 2 3 give 0 1 2 and 2 1 3, before add makes its own swap.
        for (size_t i = 2; i < idx.size(); ++i)
            i % 2 ? add(idx[i - 1], idx[i - 2], idx[i]) : add(idx[i - 2], idx[i - 1], idx[i]);
    } else if (p.mode == TINYGLTF_MODE_TRIANGLE_FAN) {
        // The first index is shared by the whole fan: 0 1 2 3 gives 0 1 2 and 0 2 3.
        for (size_t i = 2; i < idx.size(); ++i) add(idx[0], idx[i - 1], idx[i]);
    } else {
        if (idx.size() % 3) return at + " has an index count that is not a multiple of 3";
        for (size_t i = 0; i + 2 < idx.size(); i += 3) add(idx[i], idx[i + 1], idx[i + 2]);
    }
    // Added even when it has no triangles, so that submesh s still pairs with entry s of the
    // mesh's materials.
    parts.submeshes.push_back(std::move(tris));
    return {};
}

// Morph targets' position and normal offsets: every primitive of a mesh has the same number,
// the first one drawn says how many.
std::string ReadMorphTargets(const Reader& read, const tg::Primitive& p, size_t n, size_t first,
                             const std::string& at, MeshParts& parts) {
    // ReadTriangles has just added this primitive's submesh, so a size of 1 marks the first one
    // drawn. Calling this before ReadTriangles would break that test.
    if (parts.submeshes.size() == 1) {
        parts.targets = p.targets.size();
        parts.shapes.resize(parts.targets);
    } else if (p.targets.size() != parts.targets) {
        return at + " has " + std::to_string(p.targets.size()) +
               " morph targets, the first primitive " + std::to_string(parts.targets);
    }
    // Charged before the offset lists grow, and multiplied in 64 bits: 50000 vertices with 20
    // targets take 1000000.
    if (std::string e = read.budget().Take(LoadBudget::MorphDeltas, uint64_t{n} * parts.targets);
        !e.empty())
        return at + ": " + e;
    std::vector<float> f;
    for (size_t t = 0; t < parts.targets; ++t) {
        for (const char* attr : {"POSITION", "NORMAL"}) {
            auto it = p.targets[t].find(attr);
            auto& deltas =
                attr[0] == 'P' ? parts.shapes[t].deltaVertices : parts.shapes[t].deltaNormals;
            // Earlier primitives account for `first` entries. Both paths below bring the list to
            // first + n, with zeros where the attribute is missing, so offsets stay in step with
            // the positions.
            deltas.resize(first, glm::vec3(0));
            if (it == p.targets[t].end()) {
                deltas.resize(first + n, glm::vec3(0));
                continue;
            }
            if (std::string e = read.Floats(it->second, 3, f); !e.empty())
                return at + " morph target: " + e;
            if (f.size() != 3 * n)
                return at + " morph target " + std::to_string(t) + " has the wrong length";
            for (size_t i = 0; i < n; ++i)
                deltas.push_back(Flip(glm::vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));
        }
    }
    return {};
}

// The engine mesh from its primitives' parts; normals made when the file has none.
std::shared_ptr<Mesh> Assemble(const tg::Mesh& gm, size_t index, MeshParts& parts) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gm.name.empty() ? "mesh" + std::to_string(index) : gm.name;
    mesh->SetVertices(std::move(parts.pos));
    if (parts.hasUV) mesh->SetUVs(std::move(parts.uv));
    if (parts.hasUV1) mesh->SetUV2(std::move(parts.uv1));
    if (parts.hasColors) mesh->SetColors(std::move(parts.col));
    if (parts.hasTangents) mesh->SetTangents(std::move(parts.tan));
    if (parts.hasSkin) mesh->SetBoneWeights(std::move(parts.skin));
    // A mesh with nothing drawn still gets one empty submesh.
    mesh->SetSubMeshCount(std::max<int>(1, static_cast<int>(parts.submeshes.size())));
    for (size_t s = 0; s < parts.submeshes.size(); ++s)
        mesh->SetTriangles(std::move(parts.submeshes[s]), static_cast<int>(s));
    // Normals wait until the triangles are set, because recalculating them needs the faces.
    if (parts.hasNormals)
        mesh->SetNormals(std::move(parts.nrm));
    else
        mesh->RecalculateNormals();
    for (size_t t = 0; t < parts.shapes.size(); ++t) {
        BlendShape& shape = parts.shapes[t];
        // Exporters keep the target names in the mesh's extras.
        const tg::Value& names = gm.extras.Get("targetNames");
        // Each target falls back on its own: with one usable name for two targets, the second is
        // called 'target1'.
        shape.name = gm.extras.Has("targetNames") && names.IsArray() && t < names.ArrayLen() &&
                             names.Get(static_cast<int>(t)).IsString()
                         ? names.Get(static_cast<int>(t)).Get<std::string>()
                         : "target" + std::to_string(t);
        // Targets without normals were filled with zeros to keep the lists aligned; a list that is
        // zero throughout is dropped here.
        if (std::all_of(shape.deltaNormals.begin(), shape.deltaNormals.end(),
                        [](glm::vec3 d) { return d == glm::vec3(0); }))
            shape.deltaNormals.clear();
        mesh->AddBlendShape(std::move(shape));
    }
    return mesh;
}

}  // namespace

// Adds one ModelMesh per glTF mesh, even if none of its primitives is drawn, because nodes name
// meshes by index. For each primitive the vertices come first, then skin weights, triangles and
// morph offsets, all appended to the same MeshParts.
std::string Builder::Meshes() {
    for (size_t mi = 0; mi < m_.meshes.size(); ++mi) {
        const tg::Mesh& gm = m_.meshes[mi];
        const std::string where = "mesh " + std::to_string(mi) + " ('" + gm.name + "')";
        ModelMesh mm;
        MeshParts parts;
        for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
            const tg::Primitive& p = gm.primitives[pi];
            const std::string at = where + " primitive " + std::to_string(pi);
            // A mode of -1 is let through, and ReadTriangles treats it as a plain list.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                p.mode != TINYGLTF_MODE_TRIANGLE_FAN && p.mode != -1)
                continue;  // points and lines are not drawn
            auto position = p.attributes.find("POSITION");
            if (position == p.attributes.end()) return at + " has no POSITION";
            // `first` must be taken before ReadVertices lengthens the list, since it is what
            // shifts this primitive's indices. After a primitive of 24 vertices, index 0 of the
            // next becomes 24.
            const size_t n = read_.Count(position->second), first = parts.pos.size();
            if (n == 0) return at + " has no vertices";
            if (std::string e = read_.budget().Take(LoadBudget::Vertices, n); !e.empty())
                return at + ": " + e;
            if (std::string e = ReadVertices(m_, read_, p, n, at, parts); !e.empty()) return e;
            if (std::string e = ReadSkinWeights(read_, p, n, at, parts); !e.empty()) return e;
            if (std::string e = ReadTriangles(read_, p, n, first, at, parts); !e.empty()) return e;
            // A material index out of range is no error: it becomes -1, like none at all.
            mm.materials.push_back(p.material >= 0 &&
                                           static_cast<size_t>(p.material) < out_.materials.size()
                                       ? p.material
                                       : -1);
            if (std::string e = ReadMorphTargets(read_, p, n, first, at, parts); !e.empty())
                return e;
        }
        for (double w : gm.weights) mm.weights.push_back(static_cast<float>(w));
        // One weight per target: with 3 targets a file's single weight of 1 becomes 1, 0, 0, and
        // surplus weights are cut off.
        mm.weights.resize(parts.targets, 0.0f);
        mm.mesh = Assemble(gm, mi, parts);
        out_.meshes.push_back(std::move(mm));
    }
    return {};
}

}  // namespace gltf
