#pragma once
// A bag of shader values by property name: what a material carries, and what the global shader
// values are. Names are interned to small ids (PropertyToID) so lookups compare integers.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class Texture;

class ShaderProperties {
public:
    using TexturePtr = std::shared_ptr<Texture>;
    using Value = std::variant<float, glm::vec4, glm::mat4, TexturePtr, std::vector<float>,
                               std::vector<glm::vec4>>;

    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    void Set(int id, Value value);
    void SetFloat(int id, float v) { Set(id, v); }
    void SetVector(int id, glm::vec4 v) { Set(id, v); }
    void SetMatrix(int id, const glm::mat4& m) { Set(id, m); }
    void SetTexture(int id, TexturePtr t) { Set(id, std::move(t)); }
    void SetFloatArray(int id, std::vector<float> v) { Set(id, std::move(v)); }
    void SetVectorArray(int id, std::vector<glm::vec4> v) { Set(id, std::move(v)); }

    const Value* Find(int id) const;
    const float* FindFloat(int id) const;
    const glm::vec4* FindVector(int id) const;
    const glm::mat4* FindMatrix(int id) const;
    const TexturePtr* FindTexture(int id) const;

    bool Has(int id) const { return Find(id) != nullptr; }
    void Remove(int id);
    void Clear() { values_.clear(); }
    bool empty() const { return values_.empty(); }
    // Copies every value of `other` over this bag's.
    void Merge(const ShaderProperties& other);
    const std::vector<std::pair<int, Value>>& values() const { return values_; }

private:
    std::vector<std::pair<int, Value>> values_;
};
