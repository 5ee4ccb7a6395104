/*
 * Builds a complete binary glTF file in memory. Vertex data, indices and a PNG are appended to one
 * byte buffer, and each append records a view of its offset and length in the JSON. The JSON
 * refers to all of it by index, so the order of appends decides the numbers. The header and two
 * chunks are written last, because their lengths depend on the padded JSON and buffer.
 */
#include "tests/platform/model/QuadGlb.h"

#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/gfx/Texture2D.h"

namespace {

using json = nlohmann::json;

template <typename T>
json View(std::vector<uint8_t>& bin, const std::vector<T>& values) {
    while (bin.size() % 4) bin.push_back(0);
    // Taken after the padding, so the view starts on a multiple of 4. With both uv sets the image
    // starts at 172: 48 + 48 + 32 + 32 + 12.
    const size_t at = bin.size();
    const auto* p = reinterpret_cast<const uint8_t*>(values.data());
    bin.insert(bin.end(), p, p + values.size() * sizeof(T));
    return {{"buffer", 0}, {"byteOffset", at}, {"byteLength", values.size() * sizeof(T)}};
}

void Put(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    // Copies the host's byte order, so GLB's little-endian fields need a little-endian host.
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

std::vector<uint8_t> QuadGlb(const QuadGlbOptions& o) {
    std::vector<uint8_t> bin;
    json views = json::array(), accessors = json::array();
    auto add = [&](auto values, int componentType, const char* type, size_t count) {
        views.push_back(View(bin, values));
        accessors.push_back({{"bufferView", views.size() - 1},
                             {"componentType", componentType},
                             {"count", count},
                             {"type", type}});
        // The accessor's index, which attributes and primitives store.
        return accessors.size() - 1;
    };
    const std::vector<float> positions{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    const size_t position = add(positions, 5126, "VEC3", 4);
    // glTF requires bounds on a POSITION accessor, and these must follow the positions above.
    accessors[position]["min"] = {-1, -1, 0};
    accessors[position]["max"] = {1, 1, 0};
    json attributes = {
        {"POSITION", position},
        {"NORMAL", add(std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 5126, "VEC3", 4)}};
    // Repeats one uv for all four corners, so the whole quad samples one spot. By default uv0
    // lands on the left pixel (0.25 * 2 = 0.5, its centre) and uv1 on the right (1.5).
    auto uvs = [](glm::vec2 uv) {
        std::vector<float> out;
        for (int i = 0; i < 4; ++i) out.insert(out.end(), {uv.x, uv.y});
        return out;
    };
    attributes["TEXCOORD_0"] = add(uvs(o.uv0), 5126, "VEC2", 4);
    if (o.secondUvs) attributes["TEXCOORD_1"] = add(uvs(o.uv1), 5126, "VEC2", 4);
    // Two triangles sharing the 0-2 diagonal, counter-clockwise seen from +Z.
    const size_t indices = add(std::vector<uint16_t>{0, 1, 2, 0, 2, 3}, 5123, "SCALAR", 6);

    Texture2D image(2, 1);
    image.SetPixel32(0, 0, {o.left, o.left, o.left, 255});
    image.SetPixel32(1, 0, {o.right, o.right, o.right, 255});
    // The image has a view but no accessor, so it bypasses add and its view index is kept
    // separately.
    views.push_back(View(bin, image.EncodeToPNG()));
    const size_t imageView = views.size() - 1;
    while (bin.size() % 4) bin.push_back(0);

    json material = {{"name", "Quad"},
                     {"doubleSided", true},
                     {"pbrMetallicRoughness",
                      {{"baseColorTexture", {{"index", 0}, {"texCoord", o.baseTexCoord}}},
                       {"metallicFactor", 0},
                       {"roughnessFactor", 1}}}};
    if (o.occlusionTexCoord >= 0)
        material["occlusionTexture"] = {{"index", 0}, {"texCoord", o.occlusionTexCoord}};
    if (o.emissiveTexCoord >= 0) {
        material["emissiveTexture"] = {{"index", 0}, {"texCoord", o.emissiveTexCoord}};
        // The factor multiplies the map and defaults to zero in glTF, which would leave the map
        // black.
        material["emissiveFactor"] = {1, 1, 1};
    }
    const json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "Quad"}, {"mesh", 0}}}},
        {"meshes",
         {{{"name", "Quad"},
           {"primitives", {{{"attributes", attributes}, {"indices", indices}, {"material", 0}}}}}}},
        {"materials", {material}},
        {"samplers",
         {{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", o.wrapS}, {"wrapT", o.wrapT}}}},
        {"images", {{{"bufferView", imageView}, {"mimeType", "image/png"}}}},
        {"textures", {{{"sampler", 0}, {"source", 0}}}},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers", {{{"byteLength", bin.size()}}}},
    };
    // Padded with spaces, which JSON ignores, to keep the next chunk aligned.
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::vector<uint8_t> out;
    Put(out, 0x46546C67);  // "glTF"
    Put(out, 2);
    // The whole file's length: a 12-byte header, two 8-byte chunk headers and both padded bodies.
    Put(out, static_cast<uint32_t>(28 + text.size() + bin.size()));
    Put(out, static_cast<uint32_t>(text.size()));
    Put(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    Put(out, static_cast<uint32_t>(bin.size()));
    Put(out, 0x004E4942);  // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}
