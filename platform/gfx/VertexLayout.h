#pragma once
// Vertex formats and attribute locations shared by meshes, the UI batcher and the shader
// prelude (locations 0 position, 1 normal, 2 uv, 3 colour; meshes add 4 tangent, 5 joints as
// integers, 6 joint weights, which skinning vertex stages read, and 7 the second uv).
#include <glm/glm.hpp>

namespace detail {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::u8vec4 color;
    glm::vec4 tangent{1, 0, 0, 1};
    glm::u16vec4 joints{0};
    glm::vec4 weights{0};
    glm::vec2 uv2{0};
};

struct UiVertex {
    glm::vec2 position;  // target pixels
    glm::vec2 uv;
    glm::u8vec4 color;
};

// Attribute pointers for the bound GL_ARRAY_BUFFER.
void SetMeshVertexLayout();
void SetUiVertexLayout();

}  // namespace detail
