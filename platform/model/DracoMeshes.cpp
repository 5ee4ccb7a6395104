/*
 * Rewrites a .glb in memory. DecodeDracoMeshes wraps Decode, which parses the JSON chunk, copies
 * the binary chunk and hands both to a Rewriter, then writes a new container around the results.
 * For a compressed primitive the Rewriter decodes the data, adds a buffer view, repoints the
 * accessor at it and appends the values. JSON and bytes must grow in step: Accessor records the
 * current end of the new chunk as the view's offset, so the matching append has to follow
 * directly. The old bytes stay at the front, which keeps the existing views valid.
 */
#include "platform/model/DracoMeshes.h"

#include <draco/compression/decode.h>

#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine/LoadBudget.h"

namespace {

using json = nlohmann::json;

constexpr const char* kDraco = "KHR_draco_mesh_compression";
constexpr uint32_t kJsonChunk = 0x4E4F534A, kBinChunk = 0x004E4942;  // "JSON", "BIN\0"
constexpr int kUnsignedShort = 5123, kUnsignedInt = 5125, kFloat = 5126;

// Copied rather than cast, since the offset need not be aligned for a uint32_t. The caller makes
// sure that four bytes exist at `at`. The bytes 4A 53 4F 4E come back as 0x4E4F534A, which is
// kJsonChunk.
uint32_t Word(std::span<const uint8_t> bytes, size_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, sizeof w);
    return w;  // little-endian, as the container and this machine are
}

void PutWord(std::vector<uint8_t>& out, uint32_t w) {
    const auto* p = reinterpret_cast<const uint8_t*>(&w);
    out.insert(out.end(), p, p + 4);
}

// `count` is in elements, not bytes: three uint32_t values add 12 bytes.
template <typename T>
void Append(std::vector<uint8_t>& bin, const T* values, size_t count) {
    const auto* p = reinterpret_cast<const uint8_t*>(values);
    bin.insert(bin.end(), p, p + count * sizeof(T));
}

// Every point's value of `a` as `width` values of T; false when draco cannot convert them.
template <typename T>
bool AppendValues(const draco::PointAttribute& a, size_t points, int width,
                  std::vector<uint8_t>& bin) {
    // Values are gathered here first, so a conversion that fails halfway leaves `bin` without a
    // partial attribute.
    std::vector<T> values(points * static_cast<size_t>(width), T{0});
    // Several points may share one stored value; mapped_index finds it, and the output repeats it
    // so that each point has its own entry. With width 3, point 2 fills values 6 to 8.
    for (draco::PointIndex p(0); p < points; ++p)
        if (!a.ConvertValue<T>(a.mapped_index(p), static_cast<int8_t>(width),
                               &values[p.value() * static_cast<size_t>(width)]))
            return false;
    Append(bin, values.data(), values.size());
    return true;
}

// Other types, matrices among them, give 0, which Primitive turns into an error.
int ComponentCount(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    return 0;
}

// Edits the document and the new chunk in place, so an error leaves both half changed. Decode
// returns at once in that case and drops them.
class Rewriter {
public:
    Rewriter(json& doc, std::span<const uint8_t> bin, std::vector<uint8_t>& out)
        : doc_(doc), bin_(bin), out_(out) {}

    // Returns error text, or empty on success. The caller has already checked that the extension
    // entry exists and that `attributes` is an object.
    std::string Primitive(json& primitive, const std::string& where) {
        const json& ext = primitive["extensions"][kDraco];
        if (!ext.contains("bufferView") || !ext["bufferView"].is_number_unsigned() ||
            !ext.contains("attributes") || !ext["attributes"].is_object())
            return where + " has a compressed part without its buffer view or attributes";
        std::span<const uint8_t> data;
        if (std::string e = View(ext["bufferView"].get<size_t>(), data); !e.empty())
            return where + "'s compressed data " + e;
        draco::DecoderBuffer buffer;
        buffer.Init(reinterpret_cast<const char*>(data.data()), data.size());
        draco::Decoder decoder;
        auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
        if (!decoded.ok())
            return where + "'s compressed data cannot be decoded (" +
                   decoded.status().error_msg_string() + ")";
        const std::unique_ptr<draco::Mesh> mesh = std::move(decoded).value();
        const size_t points = mesh->num_points();
        // Zero points must not get further: Accessor takes an element count of 0 to mean that any
        // count will do.
        if (points == 0 || mesh->num_faces() == 0) return where + "'s compressed data is empty";
        // Checked again as the model is built; here before the decoded values are copied.
        if (points > LoadBudget::kVertices || mesh->num_faces() > LoadBudget::kVertices)
            return where +
                   "'s compressed data holds more vertices or triangles than a model may (" +
                   std::to_string(LoadBudget::kVertices) + ")";

        if (primitive.contains("indices")) {
            std::vector<uint32_t> indices;
            indices.reserve(mesh->num_faces() * 3);
            // Each face gives three point numbers, so 2 faces make 6 indices, or 24 bytes. They
            // number the same points that the attributes below are written for.
            for (draco::FaceIndex f(0); f < mesh->num_faces(); ++f)
                for (draco::PointIndex p : mesh->face(f)) indices.push_back(p.value());
            // No element count is passed, so the accessor's own count is overwritten with the
            // number of indices decoded.
            if (std::string e = Accessor(primitive["indices"], indices.size(), kUnsignedInt);
                !e.empty())
                return where + " indices: " + e;
            Append(out_, indices.data(), indices.size());
        }
        // The extension maps a semantic to a draco attribute id, the primitive maps the same
        // semantic to an accessor. Attributes that the extension does not list keep their
        // accessors and their old views.
        for (const auto& [semantic, id] : ext["attributes"].items()) {
            const std::string at = where + " " + semantic;
            if (!primitive["attributes"].contains(semantic) || !id.is_number_unsigned())
                return at + ": the compressed part names an attribute the primitive lacks";
            const draco::PointAttribute* a = mesh->GetAttributeByUniqueId(id.get<uint32_t>());
            if (!a) return at + " is missing from the compressed data";
            const json& accessor = primitive["attributes"][semantic];
            const json* described = AccessorJson(accessor);
            // The width comes from the accessor's declared type, not from the compressed
            // attribute. A missing accessor gives 0 and is refused just below.
            const int width = described && described->is_object()
                                  ? ComponentCount(described->value("type", ""))
                                  : 0;
            if (width == 0 || a->num_components() < 1)
                return at + " has a type the compressed data cannot fill";
            // Joints stay integers (the skin reader wants them so); the rest read as floats.
            const bool joints = semantic.rfind("JOINTS_", 0) == 0;
            // Here the count must agree with the file: 100 points of a VEC3 pass 300 values and
            // 100 elements.
            if (std::string e = Accessor(accessor, points * static_cast<size_t>(width),
                                         joints ? kUnsignedShort : kFloat, points);
                !e.empty())
                return at + ": " + e;
            // The type written has to match the component type given to Accessor, which fixed the
            // view's length from it.
            if (!(joints ? AppendValues<uint16_t>(*a, points, width, out_)
                         : AppendValues<float>(*a, points, width, out_)))
                return at + " cannot be read from the compressed data";
        }
        // `ext` refers into this object, so it can be erased only after the last use of its
        // attributes.
        primitive["extensions"].erase(kDraco);
        if (primitive["extensions"].empty()) primitive.erase("extensions");
        return {};
    }

private:
    // The bytes of a buffer view, which must lie in the file's own binary chunk.
    std::string View(size_t index, std::span<const uint8_t>& data) const {
        if (!doc_.contains("bufferViews") || index >= doc_["bufferViews"].size())
            return "names a missing buffer view";
        const json& v = doc_["bufferViews"][index];
        const size_t offset = v.value("byteOffset", size_t{0}),
                     length = v.value("byteLength", size_t{0});
        // A missing `buffer` reads as -1 and is refused. Testing the offset first keeps the
        // subtraction from wrapping: in a chunk of 1000 bytes, offset 900 leaves 100, so a length
        // of 200 fails.
        if (v.value("buffer", -1) != 0 || offset > bin_.size() || length > bin_.size() - offset)
            return "lies outside the file's binary chunk";
        data = bin_.subspan(offset, length);
        return {};
    }

    // Null for a negative, non-integer or out-of-range index. The pointer stays good while buffer
    // views are added, because the accessor list itself does not grow.
    json* AccessorJson(const json& index) {
        if (!index.is_number_unsigned() || !doc_.contains("accessors") ||
            !doc_["accessors"].is_array() || index.get<size_t>() >= doc_["accessors"].size())
            return nullptr;
        return &doc_["accessors"][index.get<size_t>()];
    }

    // Points the accessor at a new buffer view over the next `values` values of `type`, which
    // the caller appends. `elements` is what its count must say (0: any, then it is set).
    std::string Accessor(const json& index, size_t values, int type, size_t elements = 0) {
        json* found = AccessorJson(index);
        if (!found || !found->is_object()) return "names a missing accessor";
        json& a = *found;
        if (elements && a.value("count", size_t{0}) != elements)
            return "the compressed data holds " + std::to_string(elements) +
                   " vertices, its accessor says " + std::to_string(a.value("count", size_t{0}));
        while (out_.size() % 4) out_.push_back(0);
        // If 1002 bytes were padded to 1004, 300 floats take 1200 bytes and the view covers bytes
        // 1004 to 2203.
        const size_t bytes = values * (type == kUnsignedShort ? 2 : 4);
        doc_["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", out_.size()}, {"byteLength", bytes}});
        a["bufferView"] = doc_["bufferViews"].size() - 1;
        // The view starts exactly at the data, so an offset left from the file would shift every
        // read.
        a["byteOffset"] = 0;
        a["componentType"] = type;
        // Joints are written as plain integers; a flag left at true would make ReadComponent
        // divide them by 65535.
        a["normalized"] = false;
        if (!elements) a["count"] = values;
        return {};
    }

    json& doc_;
    // Compressed bytes are read from here and not from out_, whose storage may move as it grows.
    std::span<const uint8_t> bin_;
    std::vector<uint8_t>& out_;  // the new binary chunk, the old one first
};

// Removes the extension from one of the document's name lists, and the list itself once nothing is
// left in it.
void DropName(json& doc, const char* list) {
    if (!doc.contains(list) || !doc[list].is_array()) return;
    json kept = json::array();
    for (const json& name : doc[list])
        if (name != kDraco) kept.push_back(name);
    if (kept.empty())
        doc.erase(list);
    else
        doc[list] = std::move(kept);
}

std::string Decode(std::span<const uint8_t> glb, std::vector<uint8_t>& out) {
    // A damaged container is left for the parser, which says what is wrong with it.
    if (glb.size() < 20 || Word(glb, 16) != kJsonChunk) return {};
    const uint32_t jsonLength = Word(glb, 12);
    // The size check above guarantees at least 20 bytes, so this cannot wrap.
    if (jsonLength > glb.size() - 20) return {};
    const auto* text = reinterpret_cast<const char*>(glb.data() + 20);
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object test.
    json doc = json::parse(text, text + jsonLength, nullptr, false);
    if (!doc.is_object() || !doc.contains("meshes") || !doc["meshes"].is_array()) return {};
    std::span<const uint8_t> bin;
    // Chunks start on four-byte boundaries: a JSON length of 1001 rounds up to 1004 and puts the
    // next chunk at 1024.
    const size_t binAt = 20 + ((jsonLength + 3u) & ~3u);
    if (binAt + 8 <= glb.size() && Word(glb, binAt + 4) == kBinChunk &&
        Word(glb, binAt) <= glb.size() - binAt - 8)
        bin = glb.subspan(binAt + 8, Word(glb, binAt));

    std::vector<uint8_t> newBin(bin.begin(), bin.end());
    Rewriter rewrite(doc, bin, newBin);
    bool any = false;
    for (size_t mi = 0; mi < doc["meshes"].size(); ++mi) {
        json& mesh = doc["meshes"][mi];
        if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array())
            continue;
        const std::string where =
            "mesh " + std::to_string(mi) + " ('" + mesh.value("name", "") + "')";
        for (size_t pi = 0; pi < mesh["primitives"].size(); ++pi) {
            json& p = mesh["primitives"][pi];
            if (!p.is_object() || !p.contains("extensions") || !p["extensions"].is_object() ||
                !p["extensions"].contains(kDraco))
                continue;
            if (!p.contains("attributes") || !p["attributes"].is_object())
                return where + " primitive " + std::to_string(pi) + " has no attributes";
            if (std::string e = rewrite.Primitive(p, where + " primitive " + std::to_string(pi));
                !e.empty())
                return e;
            any = true;
        }
    }
    if (!any) return {};
    DropName(doc, "extensionsRequired");
    DropName(doc, "extensionsUsed");
    while (newBin.size() % 4) newBin.push_back(0);
    // The new views name buffer 0, so that entry has to exist and state the grown length.
    if (!doc.contains("buffers") || !doc["buffers"].is_array() || doc["buffers"].empty())
        doc["buffers"] = json::array({json::object()});
    doc["buffers"][0]["byteLength"] = newBin.size();

    // Padded with spaces, which JSON ignores, where the binary chunk is padded with zeros.
    std::string newJson = doc.dump();
    while (newJson.size() % 4) newJson.push_back(' ');
    // File header, then a chunk header before each chunk: 1004 bytes of JSON and 5000 of binary
    // make 12 + 8 + 1004 + 8 + 5000 = 6032.
    const size_t total = 12 + 8 + newJson.size() + 8 + newBin.size();
    // The container stores lengths in 32 bits; past this check the casts below lose nothing.
    if (total > 0xffffffffu) return "the decoded meshes make the model too large";
    out.reserve(total);
    PutWord(out, 0x46546C67);  // "glTF"
    PutWord(out, 2);
    PutWord(out, static_cast<uint32_t>(total));
    PutWord(out, static_cast<uint32_t>(newJson.size()));
    PutWord(out, kJsonChunk);
    out.insert(out.end(), newJson.begin(), newJson.end());
    PutWord(out, static_cast<uint32_t>(newBin.size()));
    PutWord(out, kBinChunk);
    out.insert(out.end(), newBin.begin(), newBin.end());
    return {};
}

}  // namespace

// `glb` must not view the storage of `out`, which is cleared before the first byte is read. Any
// error clears it again, so a partial file is not handed back.
std::string DecodeDracoMeshes(std::span<const uint8_t> glb, std::vector<uint8_t>& out) {
    out.clear();
    try {
        std::string error = Decode(glb, out);
        if (!error.empty()) out.clear();
        return error;
    } catch (const json::exception& e) {  // a field of the wrong type
        out.clear();
        return std::string("a compressed mesh is described wrongly (") + e.what() + ")";
    }
}
