// The node tree (transforms, parents, unique names among siblings) and the skins on it.
#include <algorithm>

#include <glm/gtx/matrix_decompose.hpp>

#include "platform/model/GltfBuilder.h"

namespace gltf {

// Builds the node tree in out_.nodes, then the skins whose joints index into it. Nodes converts
// transforms and links children to parents, proves that the links form trees of limited depth,
// picks the roots, and only then names the nodes family by family through Uniquify. Skins ends by
// checking the vertices' joints, so the meshes must be built before it runs. Uniquify returns a
// free name unchanged and numbers a taken one: three siblings 'Arm' become 'Arm', 'Arm (1)' and
// 'Arm (2)'.
std::string Uniquify(const std::string& wanted, NameSet& names) {
    if (names.taken.insert(wanted).second) return wanted;
    // A reference, so counting up is remembered in the NameSet for the next duplicate. The loop
    // goes on while the numbered name is itself taken: if 'Arm (1)' is already there, a second
    // 'Arm' becomes 'Arm (2)'.
    int& i = names.next.try_emplace(wanted, 1).first->second;
    std::string name;
    do name = wanted + " (" + std::to_string(i++) + ")";
    while (!names.taken.insert(name).second);
    return name;
}

std::string Builder::Nodes() {
    const size_t count = m_.nodes.size();
    if (count > LoadBudget::kMaxObjects)
        return "it has " + std::to_string(count) + " nodes, more than the limit of " +
               std::to_string(LoadBudget::kMaxObjects);
    // Sized once at the start, so a node can set the parent of a child that comes later, and
    // pointers to the child lists stay valid during naming.
    out_.nodes.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const tg::Node& g = m_.nodes[i];
        ModelNode& n = out_.nodes[i];
        if (!Finite(g.matrix) || !Finite(g.translation) || !Finite(g.rotation) ||
            !Finite(g.scale) || !Finite(g.weights))
            return "node " + std::to_string(i) + " ('" + g.name +
                   "') has a transform or weight that is not finite";
        n.mesh = g.mesh >= 0 && static_cast<size_t>(g.mesh) < out_.meshes.size() ? g.mesh : -1;
        if (g.mesh >= 0 && n.mesh < 0) return "node " + std::to_string(i) + " names a missing mesh";
        // Skins later indexes out_.skins with this value and relies on the range check that
        // follows. A negative value means no skin.
        n.skin = g.skin;
        if (g.skin >= 0 && static_cast<size_t>(g.skin) >= m_.skins.size())
            return "node " + std::to_string(i) + " names a missing skin";
        for (double w : g.weights) n.weights.push_back(static_cast<float>(w));
        if (g.matrix.size() == 16) {
            glm::mat4 m;
            // Both glTF and glm store matrices by column, so k / 4 is the column and k % 4 the
            // row: element 13, the y translation, goes to m[3][1].
            for (int k = 0; k < 16; ++k)
                m[k / 4][k % 4] = static_cast<float>(g.matrix[static_cast<size_t>(k)]);
            glm::vec3 skew;
            glm::vec4 perspective;
            glm::quat r;
            // The matrix is mirrored first, so position, rotation and scale all come out in the
            // engine's axes and need no further flip.
            if (!glm::decompose(Flip(m), n.scale, r, n.position, skew, perspective))
                return "node " + std::to_string(i) + " ('" + g.name +
                       "') has a matrix that cannot be decomposed";
            n.rotation = glm::normalize(r);
        } else {
            if (g.translation.size() == 3)
                n.position = Flip(glm::vec3(g.translation[0], g.translation[1], g.translation[2]));
            // glm's constructor takes w first, while glTF stores x, y, z, w.
            if (g.rotation.size() == 4)
                n.rotation = Flip(glm::normalize(glm::quat(
                    static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                    static_cast<float>(g.rotation[1]), static_cast<float>(g.rotation[2]))));
            // Scale factors act along the node's own axes, which a mirror in X leaves unchanged.
            if (g.scale.size() == 3) n.scale = glm::vec3(g.scale[0], g.scale[1], g.scale[2]);
        }
        // Large finite doubles turn infinite as floats; a zero quaternion normalises to NaN.
        if (!Finite({n.position.x, n.position.y, n.position.z, n.scale.x, n.scale.y, n.scale.z,
                     n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w}))
            return "node " + std::to_string(i) + " ('" + g.name +
                   "') has a transform that is not finite";
        for (int c : g.children) {
            if (c < 0 || static_cast<size_t>(c) >= count)
                return "node " + std::to_string(i) + " names a missing child";
            // A parent already set means a second claim, even when one node lists the same child
            // twice.
            if (out_.nodes[static_cast<size_t>(c)].parent >= 0)
                return "node " + std::to_string(c) + " has two parents";
            out_.nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            n.children.push_back(c);
        }
    }
    // Depths from the top nodes down, level by level: a node never reached sits in a loop
    // (a child naming its ancestor); a chain deeper than the limit is refused.
    std::vector<int> depth(count, -1), level;
    for (size_t i = 0; i < count; ++i)
        if (out_.nodes[i].parent < 0) depth[i] = 0, level.push_back(static_cast<int>(i));
    // Each node has at most one parent by now, so the walk meets it at most once and ends even
    // when there are loops, which no top node leads into.
    for (int d = 1; !level.empty(); ++d) {
        std::vector<int> below;
        for (int p : level)
            for (int c : out_.nodes[static_cast<size_t>(p)].children) {
                depth[static_cast<size_t>(c)] = d;
                below.push_back(c);
            }
        if (!below.empty() && d > LoadBudget::kMaxDepth)
            return "node " + std::to_string(below.front()) + " lies more than " +
                   std::to_string(LoadBudget::kMaxDepth) + " levels deep, the limit";
        level = std::move(below);
    }
    for (size_t i = 0; i < count; ++i)
        if (depth[i] < 0) return "node " + std::to_string(i) + " is its own ancestor";
    // The default scene if one is named, otherwise the first. With no usable scene, each node
    // without a parent becomes a root.
    const int scene = m_.defaultScene >= 0 ? m_.defaultScene : (m_.scenes.empty() ? -1 : 0);
    if (scene >= 0 && static_cast<size_t>(scene) < m_.scenes.size()) {
        for (int r : m_.scenes[static_cast<size_t>(scene)].nodes) {
            if (r < 0 || static_cast<size_t>(r) >= count ||
                out_.nodes[static_cast<size_t>(r)].parent >= 0)
                return "the scene names node " + std::to_string(r) +
                       ", which is missing or not a root";
            out_.roots.push_back(r);
        }
    } else {
        for (size_t i = 0; i < count; ++i)
            if (out_.nodes[i].parent < 0) out_.roots.push_back(static_cast<int>(i));
    }
    // Names: unique among siblings, so that paths find one node. One family at a time.
    std::vector<const std::vector<int>*> families{&out_.roots};
    // The list grows while it is being walked, so it is indexed rather than iterated.
    for (size_t f = 0; f < families.size(); ++f) {
        NameSet names;
        for (int node : *families[f]) {
            const tg::Node& g = m_.nodes[static_cast<size_t>(node)];
            std::string wanted = g.name.empty() ? "node" + std::to_string(node) : g.name;
            // Done before the name is made unique, because it can create duplicates: siblings
            // 'a/b' and 'a_b' become 'a_b' and 'a_b (1)'.
            std::replace(wanted.begin(), wanted.end(), '/', '_');
            out_.nodes[static_cast<size_t>(node)].name = Uniquify(wanted, names);
            if (!out_.nodes[static_cast<size_t>(node)].children.empty())
                families.push_back(&out_.nodes[static_cast<size_t>(node)].children);
        }
    }
    return {};
}

// Joints keep the file's order, because a vertex names a joint by its place in this list and not
// by node index. Inverse bind matrices follow the same order.
std::string Builder::Skins() {
    for (size_t si = 0; si < m_.skins.size(); ++si) {
        const tg::Skin& g = m_.skins[si];
        const std::string where = "skin " + std::to_string(si);
        ModelSkin s;
        s.name = g.name;
        s.skeleton = g.skeleton;
        for (int j : g.joints) {
            if (j < 0 || static_cast<size_t>(j) >= out_.nodes.size())
                return where + " names a missing joint";
            s.joints.push_back(j);
        }
        if (s.joints.empty()) return where + " has no joints";
        // A skin without matrices keeps the identity for each joint.
        s.inverseBindMatrices.assign(s.joints.size(), glm::mat4(1));
        if (g.inverseBindMatrices >= 0) {
            std::vector<float> f;
            if (std::string e = read_.Floats(g.inverseBindMatrices, 16, f); !e.empty())
                return where + ": " + e;
            if (f.size() != 16 * s.joints.size())
                return where + " has one inverse bind matrix per joint too few or many";
            for (size_t j = 0; j < s.joints.size(); ++j) {
                glm::mat4 m;
                for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = f[16 * j + static_cast<size_t>(k)];
                // Mirrored like the vertices and nodes, so that all three agree on the axes.
                s.inverseBindMatrices[j] = Flip(m);
            }
        }
        out_.skins.push_back(std::move(s));
    }
    // Every skinned vertex must name a joint its skin has.
    for (const ModelNode& n : out_.nodes) {
        // The same mesh is tested again for each node that uses it, since another node may pair it
        // with a smaller skin.
        if (n.mesh < 0 || n.skin < 0) continue;
        const size_t joints = out_.skins[static_cast<size_t>(n.skin)].joints.size();
        // A joint with zero weight may hold any index, as it does not move the vertex.
        for (const BoneWeights& b : out_.meshes[static_cast<size_t>(n.mesh)].mesh->boneWeights())
            for (int k = 0; k < 4; ++k)
                if (b.weights[k] > 0 && b.joints[k] >= joints)
                    return "mesh " + std::to_string(n.mesh) + " names joint " +
                           std::to_string(b.joints[k]) + " of a skin with " +
                           std::to_string(joints);
    }
    return {};
}

}  // namespace gltf
