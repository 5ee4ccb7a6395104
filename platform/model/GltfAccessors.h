#pragma once
// The model loader's reading of tinygltf's model: accessors read into floats and indices, each
// bounds-checked against its buffer before a byte is read, and the change of axes from glTF's
// to the engine's.
#include <tiny_gltf.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/LoadBudget.h"

namespace gltf {

namespace tg = tinygltf;

// glTF -> engine axes: mirror X.
glm::vec3 Flip(glm::vec3 v);
glm::quat Flip(glm::quat q);
glm::mat4 Flip(const glm::mat4& m);

bool Finite(std::initializer_list<double> values);
bool Finite(const std::vector<double>& values);

// Values per element of an accessor type (TINYGLTF_TYPE_*); 0 for an unknown one.
int ComponentCount(int type);

class Reader {
public:
    Reader(const tg::Model& m, LoadBudget& budget) : m_(m), budget_(budget) {}

    // `width` floats per element; error text or empty.
    std::string Floats(int index, int width, std::vector<float>& out) const;
    std::string Indices(int index, std::vector<uint32_t>& out) const;

    size_t Count(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_.accessors.size()
                   ? m_.accessors[static_cast<size_t>(index)].count
                   : 0;
    }
    int ComponentType(int index) const {
        return index >= 0 && static_cast<size_t>(index) < m_.accessors.size()
                   ? m_.accessors[static_cast<size_t>(index)].componentType
                   : -1;
    }
    LoadBudget& budget() const { return budget_; }

private:
    const unsigned char* ViewBytes(int view, size_t offset, size_t bytes) const;
    std::string Sparse(int index, const tg::Accessor& a, int width, std::vector<float>& out) const;
    std::string Locate(int index, const tg::Accessor*& a, const unsigned char*& base,
                       size_t& stride) const;

    const tg::Model& m_;
    LoadBudget& budget_;
};

}  // namespace gltf
