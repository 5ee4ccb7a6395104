/*
 * Resolves a material's values in layers: a value set on the material comes first, then, for
 * floats and vectors, the default its shader declares, then a fixed fallback. The constructors and
 * SetShader pass through OrErrorShader, which puts the error shader in place of a null one,
 * because the getters use shader_ without checking it. Tiling and offset share one vector, so
 * their setters read it whole and write it back.
 */
#include "platform/gfx/Material.h"

namespace {
std::shared_ptr<Shader> OrErrorShader(std::shared_ptr<Shader> s) {
    return s ? s : Shader::Find("Hidden/InternalError");
}
}  // namespace

Material::Material(std::string_view shaderName)
    : shader_(OrErrorShader(Shader::Find(shaderName))) {}

Material::Material(std::shared_ptr<Shader> shader) : shader_(OrErrorShader(std::move(shader))) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = OrErrorShader(std::move(shader));
}

int Material::renderQueue() const {
    // A negative own queue means unset, so SetRenderQueue(-1) hands the choice back to the shader.
    return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue();
}

bool Material::HasProperty(std::string_view name) const {
    return HasProperty(PropertyToID(name));
}

bool Material::HasProperty(int id) const {
    return props_.Has(id) || shader_->FindProperty(id);
}

float Material::GetFloat(int id) const {
    if (const auto* v = props_.FindFloat(id)) return *v;
    // Scalar defaults are kept in the x component of the declared vector.
    if (const auto* p = shader_->FindProperty(id)) return p->defaultValue.x;
    return 0.0f;
}

glm::vec4 Material::GetVector(int id) const {
    if (const auto* v = props_.FindVector(id)) return *v;
    if (const auto* p = shader_->FindProperty(id)) return p->defaultValue;
    return glm::vec4(0);
}

glm::mat4 Material::GetMatrix(std::string_view name) const {
    const auto* v = props_.FindMatrix(PropertyToID(name));
    return v ? *v : glm::mat4(1);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const auto* v = props_.FindTexture(PropertyToID(name));
    return v ? *v : nullptr;
}

glm::vec4 Material::ScaleOffset(std::string_view name) const {
    const auto* v = props_.FindVector(PropertyToID(std::string(name) + "_ST"));
    // Unset tiling reads as scale 1, offset 0. The shader's declared default is not consulted
    // here, unlike in GetVector.
    return v ? *v : glm::vec4(1, 1, 0, 0);
}

void Material::SetTextureScale(std::string_view name, glm::vec2 scale) {
    glm::vec4 st = ScaleOffset(name);
    // Keeps the stored offset: scale (2, 3) on an unset texture stores (2, 3, 0, 0).
    props_.SetVector(PropertyToID(std::string(name) + "_ST"), glm::vec4(scale, st.z, st.w));
}

void Material::SetTextureOffset(std::string_view name, glm::vec2 offset) {
    glm::vec4 st = ScaleOffset(name);
    props_.SetVector(PropertyToID(std::string(name) + "_ST"), glm::vec4(st.x, st.y, offset));
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
    return glm::vec2(ScaleOffset(name));
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    glm::vec4 st = ScaleOffset(name);
    return {st.z, st.w};
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Replaces the whole bag, so values set only on this material are lost; shader and render
    // queue stay.
    props_ = other.props_;
}
