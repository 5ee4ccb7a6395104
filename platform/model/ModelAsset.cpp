/*
 * Turns a loaded model's node tables into live game objects, and plugs the model type into asset
 * loading, clip lookup and prefabs. BuildInto makes one object for each node it reaches from the
 * roots, then adds renderers in a second pass, asking MeshFor for the mesh of skinned or morphed
 * nodes. Instantiate wraps it with a new root, while the prefab builder runs it on an object that
 * exists already. Nodes, meshes, materials and skins refer to each other by index, so those
 * indices must fit the asset's vectors.
 */
#include "platform/model/ModelAsset.h"

#include "platform/anim/AnimatorController.h"
#include "platform/assets/PackAssetTypes.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

// The match is exact and case-sensitive; with duplicate names the first clip wins, and null means
// no match.
std::shared_ptr<AnimationClip> ModelAsset::FindClip(const std::string& clipName) const {
    for (const auto& c : clips)
        if (c->name == clipName) return c;
    return nullptr;
}

std::string ModelAsset::NodePath(int node) const {
    std::string path;
    // Climbs from the node to its top ancestor, putting each name in front: "Hand", then
    // "Arm/Hand", then "Body/Arm/Hand". A negative node gives an empty path.
    for (int n = node; n >= 0; n = nodes[static_cast<size_t>(n)].parent)
        path = nodes[static_cast<size_t>(n)].name + (path.empty() ? "" : "/" + path);
    return path;
}

// Bind poses are stored on the mesh, so a mesh drawn with two skins needs two copies: (2, 0) and
// (2, 1) get one each, while two nodes both using (2, 0) share theirs. The cache is mutable so
// that this const method can fill it.
std::shared_ptr<Mesh> ModelAsset::MeshFor(int mesh, int skin) const {
    const auto& base = meshes[static_cast<size_t>(mesh)].mesh;
    if (skin < 0) return base;
    const auto key = std::make_pair(mesh, skin);
    for (const auto& [k, m] : skinnedMeshes_)
        if (k == key) return m;
    auto copy = std::make_shared<Mesh>();
    copy->CopyFrom(*base);
    copy->name = base->name;
    copy->SetBindposes(skins[static_cast<size_t>(skin)].inverseBindMatrices);
    skinnedMeshes_.emplace_back(key, copy);
    return copy;
}

void ModelAsset::BuildInto(GameObject& root) const {
    std::vector<GameObject*> made(nodes.size(), nullptr);
    std::vector<std::pair<int, Transform*>> stack;
    // Pushed in reverse because the stack pops the last entry first: roots A, B go in as B, A and
    // are built as A, B. Children are pushed the same way, which keeps sibling order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, root.transform());
    while (!stack.empty()) {
        auto [index, parent] = stack.back();
        stack.pop_back();
        const ModelNode& n = nodes[static_cast<size_t>(index)];
        GameObject* go = GameObject::Create(n.name);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(n.position);
        go->transform()->SetLocalRotation(n.rotation);
        go->transform()->SetLocalScale(n.scale);
        made[static_cast<size_t>(index)] = go;
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.emplace_back(*c, go->transform());
    }
    // Renderers wait for this second pass because a skin may name joints anywhere in the tree, so
    // the objects must exist before bones are looked up. Nodes not reached from the roots are
    // still null here and are skipped.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ModelNode& n = nodes[i];
        GameObject* go = made[i];
        if (!go || n.mesh < 0) continue;
        const ModelMesh& mm = meshes[static_cast<size_t>(n.mesh)];
        std::vector<std::shared_ptr<Material>> list;
        for (int m : mm.materials) list.push_back(m >= 0 ? materials[static_cast<size_t>(m)] : defaultMaterial);
        if (list.empty()) list.push_back(defaultMaterial);
        // A mesh with blend shapes takes the skinned path even without a skin; MeshFor then
        // returns the shared mesh itself, not a copy.
        if (n.skin < 0 && mm.mesh->blendShapeCount() == 0) {
            go->AddComponent<MeshFilter>()->sharedMesh = mm.mesh;
            go->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(list));
            continue;
        }
        auto* r = go->AddComponent<SkinnedMeshRenderer>();
        r->sharedMesh = MeshFor(n.mesh, n.skin);
        r->SetSharedMaterials(std::move(list));
        // Weights on the node replace the mesh's defaults as a whole.
        r->SetMorphWeights(n.weights.empty() ? mm.weights : n.weights);
        if (n.skin >= 0) {
            const ModelSkin& s = skins[static_cast<size_t>(n.skin)];
            // A joint without an object still adds a null entry, so bone i keeps matching joint i
            // and its bind pose.
            for (int j : s.joints) r->bones.emplace_back(made[static_cast<size_t>(j)] ? made[static_cast<size_t>(j)]->transform() : nullptr);
            // Without a named skeleton node the first joint serves as root bone, so such a skin
            // must have at least one joint.
            const int top = s.skeleton >= 0 ? s.skeleton : s.joints.front();
            if (made[static_cast<size_t>(top)]) r->rootBone = made[static_cast<size_t>(top)]->transform();
        }
    }
}

GameObject* ModelAsset::Instantiate(Transform* parent) const {
    GameObject* root = GameObject::Create(name.empty() ? "Model" : name);
    // Kept inactive until the tree is complete, so components wake with their meshes, materials
    // and bones already set.
    root->SetActive(false);
    if (parent) root->transform()->SetParent(parent, false);
    BuildInto(*root);
    root->SetActive(true);
    return root;
}

namespace {

std::shared_ptr<ModelAsset> LoadModel(std::span<const uint8_t> bytes, const std::string& path, std::string& error) {
    return ModelAsset::Load(bytes, path, error);
}

std::shared_ptr<AnimationClip> FindModelClip(const std::string& file, const std::string& clip,
                                             const AnimAssetResolver& resolve, std::string& error) {
    auto asset = std::dynamic_pointer_cast<ModelAsset>(resolve(file, typeid(ModelAsset), error));
    if (!asset) {
        // The cast gives null both for a failed load and for an asset of another type; a message
        // from the resolver is kept in preference to this one.
        if (error.empty()) error = "'" + file + "' is not a model";
        return nullptr;
    }
    if (auto c = asset->FindClip(clip)) return c;
    std::string names;
    for (const auto& c : asset->clips) names += (names.empty() ? "" : ", ") + c->name;
    error = "model '" + file + "' has no clip '" + clip + "' (it has: " + (names.empty() ? "none" : names) + ")";
    return nullptr;
}

// Returns an error text; an empty string means the model was built into the object.
std::string BuildPrefabModel(GameObject& at, const std::string& path, const PrefabLoadOptions& options) {
    if (!options.assets) return "no pack to read model '" + path + "' from";
    std::string error;
    auto asset = std::dynamic_pointer_cast<ModelAsset>(options.assets(path, typeid(ModelAsset), error));
    if (!asset) return error.empty() ? "'" + path + "' is not a model" : error;
    asset->BuildInto(at);
    return {};
}

}  // namespace

void RegisterModelTypes() {
    AssetLoaders::Register<ModelAsset>(LoadModel);
    PackAssetTypes::Register<ModelAsset>({".glb"});
    AnimationClipSources::Register(".glb", FindModelClip);
    SetPrefabModelBuilder(BuildPrefabModel);
    TypeRegistry::Instance().RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}
