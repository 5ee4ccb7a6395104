#pragma once
// A named shader plus a bag of property values. Copying a material copies its values: a
// renderer's own instance is a copy of the shared material, and edits to it stay its own.
// Textures are shared between copies (they are resources, not values).
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/Shader.h"
#include "platform/gfx/ShaderProperties.h"

class Texture;

class Material {
public:
    // Unknown shader names fall back to the magenta error shader ("Hidden/InternalError").
    explicit Material(std::string_view shaderName);
    explicit Material(std::shared_ptr<Shader> shader);

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);
    // The material's own queue, or the shader's when none was set (-1).
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    // True when the shader declares the property or a value was set.
    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const;

    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    void SetFloat(int id, float v) { props_.SetFloat(id, v); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    void SetColor(std::string_view name, glm::vec4 v) { SetVector(name, v); }
    void SetVector(std::string_view name, glm::vec4 v) { SetVector(PropertyToID(name), v); }
    void SetVector(int id, glm::vec4 v) { props_.SetVector(id, v); }
    void SetMatrix(std::string_view name, const glm::mat4& m) {
        props_.SetMatrix(PropertyToID(name), m);
    }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(PropertyToID(name), std::move(t));
    }
    void SetTexture(int id, std::shared_ptr<Texture> t) { props_.SetTexture(id, std::move(t)); }
    void SetFloatArray(std::string_view name, std::vector<float> v) {
        props_.SetFloatArray(PropertyToID(name), std::move(v));
    }
    void SetVectorArray(std::string_view name, std::vector<glm::vec4> v) {
        props_.SetVectorArray(PropertyToID(name), std::move(v));
    }

    // Unset values read as the shader's declared default, else zero (identity for matrices).
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    glm::vec4 GetColor(std::string_view name) const { return GetVector(name); }
    glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
    glm::vec4 GetVector(int id) const;
    glm::mat4 GetMatrix(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    // Tiling and offset of a texture property (its <name>_ST vector).
    void SetTextureScale(std::string_view name, glm::vec2 scale);
    void SetTextureOffset(std::string_view name, glm::vec2 offset);
    glm::vec2 GetTextureScale(std::string_view name) const;
    glm::vec2 GetTextureOffset(std::string_view name) const;

    // "_Color" and "_MainTex", the properties most shaders share.
    glm::vec4 color() const { return GetColor("_Color"); }
    void SetColor(glm::vec4 c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void CopyPropertiesFromMaterial(const Material& other);
    const ShaderProperties& properties() const { return props_; }

private:
    static int PropertyToID(std::string_view name) { return ShaderProperties::PropertyToID(name); }
    glm::vec4 ScaleOffset(std::string_view name) const;

    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    ShaderProperties props_;
};
