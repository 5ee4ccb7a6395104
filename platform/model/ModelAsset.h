#pragma once
// A glTF 2.0 binary model (".glb"), read whole at load time: meshes (one engine mesh per glTF
// mesh, one submesh per primitive), lit materials, textures, the node tree, skins and clips.
// glTF is right-handed with counter-clockwise front faces; the engine is left-handed with
// clockwise ones, so X is mirrored (positions, normals, tangents, rotations, bind poses and
// clips alike), which also turns the winding the engine's way, and v runs up (v' = 1 - v).
//
// Materials use the "Lit" shader with these properties:
//   "_Color", "_BaseColor"        base colour factor          "_MainTex"      base colour map
//   "_Metallic", "_Smoothness"    metallic, 1 - roughness     "_Glossiness"   = _Smoothness
//   "_MetallicGlossMap"           R metallic, A smoothness (factors applied), from glTF's B and G
//   "_BumpMap", "_BumpScale"      normal map                  "_AmbientOcclusionMap",
//   "_OcclusionStrength"
//   "_EmissionMap", "_EmissionColor"                          "_Cull" (0 two-sided, 2 back)
//   "_Surface" (1 blended, queue 3000), "_AlphaClip" and "_Cutoff" (masked, queue 2450)
//   "_MainTexUV", "_MetallicGlossUV", "_BumpUV", "_OcclusionUV", "_EmissionUV": 1 where that
//   map reads the second uv set (TEXCOORD_1, the mesh's uv2)
// A texture keeps its sampler's wrap along u and v and its filter.
//
// Meshes compressed with KHR_draco_mesh_compression are decoded first (DracoMeshes.h).
//
// Placing the model builds one object per node under a root, named as the nodes are (siblings
// with the same name get " (1)", " (2)"...): MeshFilter + MeshRenderer for plain meshes,
// SkinnedMeshRenderer for skinned or morphed ones. Clip channels name nodes by their path below
// that root, so an Animator on the root plays them. Main thread only.
//
// Loading draws on the loading budget (LoadBudget: vertices, morph targets, pictures, numbers
// read) before it allocates, and refuses NaN or infinite values, signed indices, node trees
// deeper or larger than its limits, and running out of memory, each with the part named.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Asset.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Texture2D.h"

class GameObject;
class Transform;

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int mesh = -1;
    int skin = -1;
    std::vector<float> weights;  // morph weights of this node's mesh
};

struct ModelMesh {
    std::shared_ptr<Mesh> mesh;  // bind poses of the skin it is drawn with, when skinned
    std::vector<int> materials;  // per submesh; -1: the default material
    std::vector<float> weights;  // default morph weights
};

struct ModelSkin {
    std::string name;
    std::vector<int> joints;  // nodes
    std::vector<glm::mat4> inverseBindMatrices;
    int skeleton = -1;
};

class ModelAsset final : public Asset {
public:
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // the scene's top nodes
    std::vector<ModelMesh> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture2D>> textures;
    std::vector<ModelSkin> skins;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<Material> defaultMaterial;

    // Reads .glb bytes; null with a message naming the file and the fault.
    static std::shared_ptr<ModelAsset> Load(std::span<const uint8_t> bytes, const std::string& path,
                                            std::string& error);

    std::shared_ptr<AnimationClip> FindClip(const std::string& name) const;
    // Path of a node below the model's root, "Armature/Hips".
    std::string NodePath(int node) const;

    // Builds the node objects under `root` (they wake with it).
    void BuildInto(GameObject& root) const;
    // A new root object named after the model, under `parent`, awake.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    // The mesh of a node drawn with a skin: a copy holding that skin's bind poses.
    std::shared_ptr<Mesh> MeshFor(int mesh, int skin) const;
    mutable std::vector<std::pair<std::pair<int, int>, std::shared_ptr<Mesh>>> skinnedMeshes_;
};

// The loader, the ".glb" pack kind, "file.glb#clip" clip paths, prefab "model" placement and
// the SkinnedMeshRenderer component type.
void RegisterModelTypes();
