#pragma once
// Builds a ModelAsset from tinygltf's model, one step per kind of thing (GltfMaterials.cpp,
// GltfMeshes.cpp, GltfNodes.cpp, GltfAnimations.cpp); each step returns what is wrong, or
// nothing.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/Texture2D.h"
#include "platform/model/GltfAccessors.h"
#include "platform/model/ModelAsset.h"

namespace gltf {

// Names taken among siblings, and per wanted name the next number to try, so that many
// siblings of one name cost one try each.
struct NameSet {
    std::set<std::string> taken;
    std::unordered_map<std::string, int> next;
};

std::string Uniquify(const std::string& wanted, NameSet& names);

class Builder {
public:
    Builder(const tg::Model& m, ModelAsset& out, LoadBudget& budget)
        : m_(m), read_(m, budget), out_(out) {}

    std::string Run();

private:
    std::string Images();
    // The texture a material slot names, decoded (and converted) once per use.
    std::shared_ptr<Texture2D> TextureFor(int index, bool metalRough, float metallic = 1,
                                          float roughness = 1);
    std::string Materials();
    std::string Meshes();
    std::string Nodes();
    std::string Skins();
    std::string Animations();

    const tg::Model& m_;
    Reader read_;
    ModelAsset& out_;
    std::vector<ImageData> decoded_;
    std::map<std::pair<int, std::string>, std::shared_ptr<Texture2D>> made_;
};

}  // namespace gltf
