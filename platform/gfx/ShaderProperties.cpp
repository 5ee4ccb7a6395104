/*
 * Interns property names as small ids in one table shared by all bags, and keeps each bag's values
 * in a flat list searched by id. Setting, merging and the typed lookups go through Set and Find,
 * which hold a bag to one entry per id.
 */
#include "platform/gfx/ShaderProperties.h"

#include <deque>
#include <unordered_map>

namespace {

struct NameTable {
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;  // deque: references stay valid as it grows
};

NameTable& Names() {
    static NameTable table;
    return table;
}

}  // namespace

int ShaderProperties::PropertyToID(std::string_view name) {
    auto& t = Names();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // The id is the name's index in names: the first name gets 0, the next new one 1.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(t.names.back(), id);
    return id;
}

const std::string& ShaderProperties::PropertyName(int id) {
    // Ids out of range share this one empty string, so the returned reference outlives the call.
    static const std::string none;
    auto& t = Names();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : none;
}

void ShaderProperties::Set(int id, Value value) {
    for (auto& [key, v] : values_)
        if (key == id) {
            v = std::move(value);
            return;
        }
    values_.emplace_back(id, std::move(value));
}

// The pointer leads into values_, so adding or removing an entry can leave it dangling.
const ShaderProperties::Value* ShaderProperties::Find(int id) const {
    for (const auto& [key, v] : values_)
        if (key == id) return &v;
    return nullptr;
}

const float* ShaderProperties::FindFloat(int id) const {
    const Value* v = Find(id);
    // Null both when the id is absent and when its value has another type.
    return v ? std::get_if<float>(v) : nullptr;
}

const glm::vec4* ShaderProperties::FindVector(int id) const {
    const Value* v = Find(id);
    return v ? std::get_if<glm::vec4>(v) : nullptr;
}

const glm::mat4* ShaderProperties::FindMatrix(int id) const {
    const Value* v = Find(id);
    return v ? std::get_if<glm::mat4>(v) : nullptr;
}

const ShaderProperties::TexturePtr* ShaderProperties::FindTexture(int id) const {
    const Value* v = Find(id);
    return v ? std::get_if<TexturePtr>(v) : nullptr;
}

void ShaderProperties::Remove(int id) {
    for (auto it = values_.begin(); it != values_.end(); ++it)
        if (it->first == id) {
            values_.erase(it);
            return;
        }
}

void ShaderProperties::Merge(const ShaderProperties& other) {
    for (const auto& [key, v] : other.values_) Set(key, v);
}
