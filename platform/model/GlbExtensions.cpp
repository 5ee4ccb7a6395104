#include "platform/model/GlbExtensions.h"

#include <cstring>

#include <nlohmann/json.hpp>

namespace {
// Quantized attributes are read like any other normalized or integer accessor; compressed
// meshes are decoded before parsing.
bool Supported(const std::string& extension) {
    return extension == "KHR_mesh_quantization" || extension == "KHR_draco_mesh_compression";
}

uint32_t Word(std::span<const uint8_t> bytes, size_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, sizeof w);
    return w;  // little-endian, as the container and this machine are
}
}  // namespace

std::string UnsupportedRequiredExtension(std::span<const uint8_t> glb) {
    constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
    if (glb.size() < 20 || Word(glb, 16) != kJsonChunk) return {};
    const uint32_t length = Word(glb, 12);
    if (length > glb.size() - 20) return {};
    const auto* begin = reinterpret_cast<const char*>(glb.data() + 20);
    const nlohmann::json doc = nlohmann::json::parse(begin, begin + length, nullptr, false);
    if (!doc.is_object() || !doc.contains("extensionsRequired") ||
        !doc["extensionsRequired"].is_array())
        return {};
    for (const auto& name : doc["extensionsRequired"])
        if (name.is_string() && !Supported(name.get<std::string>())) return name.get<std::string>();
    return {};
}
