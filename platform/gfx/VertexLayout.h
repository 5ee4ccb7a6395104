#pragma once
// Vertex formats and attribute locations shared by meshes, the UI batcher and the shader
// prelude (locations 0 position, 1 normal, 2 uv, 3 colour).
#include <glm/glm.hpp>

namespace detail {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::u8vec4 color;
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
