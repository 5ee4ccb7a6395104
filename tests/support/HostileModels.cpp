/*
 * Builds small binary glTF models in memory that are malformed or ask for far too much, each
 * paired with a piece of the message expected for it, and publishes asset packs into a served
 * folder. A Glb holds a JSON document and one binary buffer that grow together: adding data
 * returns an index, which the next part of the document refers to, and Bytes() packs both into a
 * file. The cases start from a valid model and then spoil one thing, so the order in which parts
 * are added fixes the indices in the messages. Publish() stands apart and rewrites the manifest to
 * match the pack it wrote.
 */
#include "tests/support/HostileModels.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/PackWriter.h"
#include "platform/engine/LoadBudget.h"
#include "platform/gfx/ImageCodec.h"

namespace hostile {

namespace {

constexpr int kByte = 5120, kShort = 5122, kFloat = 5126;

// Copies the floats as they lie in memory. glTF data is little-endian, so this relies on a
// little-endian machine, as do the chunk lengths in Bytes().
std::vector<uint8_t> FloatBytes(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts from all ones and is inverted
// at the end.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

void PutBigEndian(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// A triangle whose primitive gets `key` = the accessor `make` adds (made first: adding to the
// document may move its parts).
Glb TriangleWith(const char* key, const std::function<int(Glb&)>& make) {
    Glb g;
    g.Triangle();
    const int accessor = make(g);
    Json& primitive = g.json["meshes"][0]["primitives"][0];
    if (std::string(key) == "indices")
        primitive["indices"] = accessor;
    else
        primitive["attributes"][key] = accessor;
    return g;
}

// A chain of `depth` nodes, each the only child of the one before.
std::vector<uint8_t> Chain(int depth) {
    Glb g;
    Json nodes = Json::array();
    for (int i = 0; i < depth; ++i) {
        Json n{{"name", "n"}};
        // The last node gets no child, as its index would be out of range: a depth of 3 gives 0 ->
        // 1 -> 2.
        if (i + 1 < depth) n["children"] = {i + 1};
        nodes.push_back(std::move(n));
    }
    g.json["nodes"] = std::move(nodes);
    g.json["scenes"] = {{{"nodes", {0}}}};
    return g.Bytes();
}

}  // namespace

Glb::Glb() {
    json["asset"]["version"] = "2.0";
}

// Pads the buffer before adding, not after, so each view starts on a multiple of four while its
// length stays exact: after 36 bytes of positions and 3 index bytes, the next view starts at 40.
// The offset has to be read before the bytes are appended.
int Glb::View(const std::vector<uint8_t>& bytes) {
    while (bin.size() % 4) bin.push_back(0);
    json["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes.size()}});
    bin.insert(bin.end(), bytes.begin(), bytes.end());
    return static_cast<int>(json["bufferViews"].size()) - 1;
}

// A negative view leaves bufferView out, and glTF then reads the values as zeros. The count is not
// checked against the view, so a case can claim more than the file holds.
int Glb::Accessor(int view, int componentType, const char* type, size_t count) {
    Json a{{"componentType", componentType}, {"type", type}, {"count", count}};
    if (view >= 0) a["bufferView"] = view;
    json["accessors"].push_back(std::move(a));
    return static_cast<int>(json["accessors"].size()) - 1;
}

int Glb::Floats(const std::vector<float>& values, const char* type) {
    const size_t width = std::string(type) == "SCALAR" ? 1
                         : std::string(type) == "VEC2" ? 2
                         : std::string(type) == "VEC3" ? 3
                         : std::string(type) == "VEC4" ? 4
                                                       : 16;
    return Accessor(View(FloatBytes(values)), kFloat, type, values.size() / width);
}

// Adds a mesh and a node that uses it. On a new Glb these are accessor 0, mesh 0 and node 0
// ('tri'), the names that the expected messages below rely on.
int Glb::Triangle() {
    const int position = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    json["meshes"].push_back(
        {{"name", "tri"}, {"primitives", {{{"attributes", {{"POSITION", position}}}}}}});
    const int mesh = static_cast<int>(json["meshes"].size()) - 1;
    json["nodes"].push_back({{"name", "tri"}, {"mesh", mesh}});
    return mesh;
}

std::vector<uint8_t> Glb::Bytes() const {
    Json doc = json;
    // A buffer length set by the case is kept; otherwise the true one is filled in on the copy, so
    // the Glb itself stays as it was. Without views there is no buffer and no binary chunk.
    if (doc.contains("bufferViews") && !doc.contains("buffers"))
        doc["buffers"] = {{{"byteLength", bin.size()}}};
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::vector<uint8_t> data = bin;
    while (data.size() % 4) data.push_back(0);
    // Room for the header, which is filled in last because it holds the length of the whole file.
    std::vector<uint8_t> out(12);
    auto put = [&](uint32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    };
    put(static_cast<uint32_t>(text.size()));
    put(0x4E4F534A);  // JSON
    out.insert(out.end(), text.begin(), text.end());
    if (doc.contains("buffers")) {
        put(static_cast<uint32_t>(data.size()));
        put(0x004E4942);  // BIN
        out.insert(out.end(), data.begin(), data.end());
    }
    const uint32_t header[3] = {0x46546C67, 2, static_cast<uint32_t>(out.size())};
    std::memcpy(out.data(), header, 12);
    return out;
}

// A real 1x1 image whose header is rewritten to claim another size, while the pixel data stays
// that of one pixel. Asking for 1 by 1 gives back a valid image.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
    const uint8_t pixel[4] = {1, 2, 3, 255};
    std::string error;
    std::vector<uint8_t> png = ImageCodec::EncodePng(pixel, 1, 1, true, &error);
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
    PutBigEndian(&png[16], width);
    PutBigEndian(&png[20], height);
    // The checksum covers the chunk's type and its data, 4 + 13 = 17 bytes from offset 12, and so
    // lies at 12 + 17 = 29. It is redone so that the file is refused for its size and not for a
    // damaged header.
    PutBigEndian(&png[29], Crc32(&png[12], 17));
    return png;
}

// The whole list is built anew on each call. Names have to differ, as Model() returns the first
// match.
std::vector<Case> Models() {
    std::vector<Case> cases;
    auto add = [&](std::string name, std::vector<uint8_t> bytes, std::string message) {
        cases.push_back({std::move(name), std::move(bytes), std::move(message)});
    };

    // Images whose buffer view reaches past the end of its buffer, by a little and by a lot.
    for (const uint64_t past : {uint64_t{1}, uint64_t{50} << 20, uint64_t{2} << 30}) {
        Glb g;
        g.Triangle();
        const std::vector<uint8_t> png = PngClaiming(1, 1);
        const int view = g.View(png);
        // The image is the last view, so its true end is the end of the buffer. The declared
        // buffer length leaves out the padding that Bytes() adds to the chunk, so a view one byte
        // too long may still end inside the file; only a check against the declared length finds
        // it.
        g.json["bufferViews"][view]["byteLength"] = png.size() + past;
        g.json["images"] = {{{"bufferView", view}, {"mimeType", "image/png"}}};
        g.json["buffers"] = {{{"byteLength", g.bin.size()}}};
        add("an image " + std::to_string(past) + " bytes past its buffer", g.Bytes(),
            "image 0 reaches past the end of its buffer");
    }
    {
        Glb g;
        g.Triangle();
        // At four bytes a pixel this would decode to 1 GiB, so the size has to be judged from the
        // header before decoding.
        const int view = g.View(PngClaiming(16384, 16384));
        g.json["images"] = {{{"bufferView", view}, {"mimeType", "image/png"}}};
        g.json["buffers"] = {{{"byteLength", g.bin.size()}}};
        add("a small PNG of 16384x16384", g.Bytes(), "decoded pixels");
    }

    // Numbers that are not numbers, and indices that are negative.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (const float bad : {nan, inf}) {
        Glb g;
        const int position = g.Floats({0, 0, 0, 1, bad, 0, 0, 1, 0}, "VEC3");
        g.json["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", position}}}}}}});
        g.json["nodes"].push_back({{"mesh", 0}});
        add(std::string("a position of ") + (std::isnan(bad) ? "NaN" : "infinity"), g.Bytes(),
            "accessor 0 holds a value that is not finite");
    }
    // Three vertices with four joints each, stored as floats, which joint indices may not be. That
    // is why even the harmless index 0 is refused.
    auto skinned = [&](float joint) {
        Glb g = TriangleWith("JOINTS_0", [&](Glb& t) {
            return t.Floats({joint, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "VEC4");
        });
        const int weights = g.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
        g.json["meshes"][0]["primitives"][0]["attributes"]["WEIGHTS_0"] = weights;
        return g.Bytes();
    };
    add("a joint index of NaN", skinned(nan), "JOINTS_0");
    add("joint indices as floats", skinned(0), "JOINTS_0 must hold unsigned bytes or shorts");
    add("signed byte indices",
        TriangleWith("indices",
                     [](Glb& g) {
                         // The last byte is -1 when read as signed; the shorts below likewise hold
                         // 0, 1 and -1, low byte first.
                         return g.Accessor(g.View({0, 1, 0xff}), kByte, "SCALAR", 3);
                     })
            .Bytes(),
        "is not a list of indices (unsigned");
    add("signed short indices",
        TriangleWith("indices",
                     [](Glb& g) {
                         return g.Accessor(g.View({0, 0, 1, 0, 0xff, 0xff}), kShort, "SCALAR", 3);
                     })
            .Bytes(),
        "is not a list of indices (unsigned");
    {
        Glb g;
        g.Triangle();
        g.json["nodes"][0]["translation"] = {1e39, 0, 0};  // finite as a double only
        add("a translation beyond float", g.Bytes(), "node 0 ('tri') has a transform");
    }
    {
        Glb g;
        g.Triangle();
        g.json["nodes"][0]["matrix"] = Json::array();
        for (int k = 0; k < 16; ++k) g.json["nodes"][0]["matrix"].push_back(0);
        add("a matrix of zeros", g.Bytes(),
            "node 0 ('tri') has a matrix that cannot be decomposed");
    }
    {
        Glb g;
        g.Triangle();
        // Matrices are stored by columns, so the thirteenth number is the x translation. The rest
        // is the identity, which leaves the value beyond float as the only thing wrong.
        g.json["nodes"][0]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1e39, 0, 0, 1};
        add("a matrix beyond float", g.Bytes(), "node 0 ('tri')");
    }
    {
        Glb g;
        g.Triangle();
        std::vector<float> ibm(16, 0);
        ibm[0] = nan;
        const int matrices = g.Floats(ibm, "MAT4");
        g.json["skins"] = {{{"joints", {0}}, {"inverseBindMatrices", matrices}}};
        add("an inverse bind matrix of NaN", g.Bytes(), "skin 0: accessor");
    }

    // Tiny files asking for huge memory: accessors without a buffer view read as zeros.
    {
        Glb g;
        const int many = g.Accessor(-1, kFloat, "VEC3", LoadBudget::kVertices + 2);
        g.json["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", many}}}}}}});
        g.json["nodes"].push_back({{"mesh", 0}});
        add("a mesh of two more vertices than the budget", g.Bytes(),
            "vertices than the loading budget");
    }
    {
        Glb g;
        // One such mesh fits the budget and two do not, so the vertices have to be summed over the
        // meshes, and mesh 1 is the first to be refused. All forty share one accessor, which keeps
        // the file small.
        const int half = g.Accessor(-1, kFloat, "VEC3", LoadBudget::kVertices / 2 + 2);
        for (int m = 0; m < 40; ++m) {
            g.json["meshes"].push_back({{"primitives", {{{"attributes", {{"POSITION", half}}}}}}});
            g.json["nodes"].push_back({{"mesh", m}});
        }
        add("forty meshes of half the vertex budget", g.Bytes(),
            "mesh 1 ('') primitive 0: it needs more vertices");
    }
    {
        Glb g;
        const int position = g.Accessor(-1, kFloat, "VEC3", 3000);
        Json targets = Json::array();
        // The targets share one accessor of 3000 vertices, yet together they need 3 million.
        for (int t = 0; t < 1000; ++t) targets.push_back({{"POSITION", position}});
        g.json["meshes"].push_back(
            {{"primitives", {{{"attributes", {{"POSITION", position}}}, {"targets", targets}}}}});
        g.json["nodes"].push_back({{"mesh", 0}});
        add("a thousand morph targets", g.Bytes(), "morph target vertices than the loading budget");
    }
    {
        Glb g;
        g.Triangle();
        // Each channel reads a quarter of a million keys of four numbers.
        const int times = g.Accessor(-1, kFloat, "SCALAR", 250'000);
        const int values = g.Accessor(-1, kFloat, "VEC3", 250'000);
        Json channels = Json::array(), samplers = Json::array();
        // Each channel needs 250,000 x (1 time + 3 scale values) = 1 million values. The `<=` adds
        // one channel beyond the whole millions in the budget, so the total is above it whatever
        // its value: 3.5 million would give 4 channels.
        for (uint64_t c = 0; c <= LoadBudget::kModelValues / 1'000'000; ++c) {
            samplers.push_back({{"input", times}, {"output", values}});
            channels.push_back({{"sampler", c}, {"target", {{"node", 0}, {"path", "scale"}}}});
        }
        g.json["animations"] = {{{"name", "long"}, {"channels", channels}, {"samplers", samplers}}};
        add("a clip of too many keys", g.Bytes(), "model values than the loading budget");
    }

    {
        // 2^60 matrices of 16 numbers: the count times the width wraps round to zero.
        Glb g;
        g.Triangle();
        // The view holds a single matrix of 64 bytes. A size that wrapped to zero would seem to
        // fit in it, so the overflow has to be noticed before the size is compared.
        const int matrices =
            g.Accessor(g.View(std::vector<uint8_t>(64, 0)), kFloat, "MAT4", size_t{1} << 60);
        g.json["skins"] = {{{"joints", {0}}, {"inverseBindMatrices", matrices}}};
        add("a count that wraps round", g.Bytes(), "is too large");
    }

    // Depth and width.
    add("a chain of 50000 nodes", Chain(50'000), "levels deep, the limit");
    {
        Glb g;
        Json nodes = Json::array(), top{{"name", "top"}, {"children", Json::array()}};
        // The tree is only two levels deep, so the number of nodes is what gets refused: 50,001
        // children and their parent. The chain above has exactly 50,000 nodes and is left to the
        // depth limit.
        for (int i = 1; i <= 50'001; ++i) top["children"].push_back(i);
        nodes.push_back(top);
        for (int i = 1; i <= 50'001; ++i) nodes.push_back({{"name", "n"}});
        g.json["nodes"] = std::move(nodes);
        add("50001 siblings", g.Bytes(), "50002 nodes, more than the limit of 50000");
    }
    return cases;
}

// An unknown name gives an empty file, not an error. Moving the bytes out is fine because the list
// is dropped on return.
std::vector<uint8_t> Model(const std::string& name) {
    for (Case& c : Models())
        if (c.name == name) return std::move(c.bytes);
    return {};
}

// Returns an empty string on success and otherwise the error text. The `served` folder must exist,
// as opening a file for writing does not create it. A failure after the pack is written leaves the
// new pack beside the old manifest.
std::string Publish(const std::filesystem::path& served, const std::filesystem::path& built,
                    const std::string& pack, const Entries& entries) {
    auto write = [](const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    PackWriter writer(pack);
    for (const auto& [path, content] : entries)
        if (auto added = writer.Add(path, content); !added) return added.error();
    auto bytes = writer.Write();
    if (!bytes) return bytes.error();
    write(served / pack, *bytes);
    // The built manifest with this pack's entry replaced.
    auto listed = AssetBundle::LoadFromFile(built / "Linux", "Linux-published");
    if (!listed) return listed.error();
    auto old = (*listed)->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kObjectName);
    AssetBundleManifest manifest;
    std::string error;
    // Only packs already in the built manifest are listed, so `pack` has to be one of them. Its
    // hash is taken from the very bytes written above; the others keep theirs. Without an old
    // manifest the loop has nothing to do, and the bundle is still unloaded before that error is
    // returned. A failed Add does not stop the loop, and the last such error is returned at the
    // end.
    for (const std::string& name : old ? old->GetAllAssetBundles() : std::vector<std::string>{})
        if (auto added = manifest.Add(
                name, name == pack ? Hash128::Compute(*bytes) : old->GetAssetBundleHash(name));
            !added)
            error = added.error();
    (*listed)->Unload(false);
    if (!old) return "no manifest in " + (built / "Linux").string();
    PackWriter mw("Linux");
    if (auto wrote = manifest.WriteTo(mw); !wrote) return wrote.error();
    auto m = mw.Write();
    if (!m) return m.error();
    write(served / "Linux", *m);
    return error;
}

}  // namespace hostile
