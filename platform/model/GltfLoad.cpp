// Reading .glb files with tinygltf: its parser checks the container and the JSON; every
// accessor is bounds-checked before it is read (GltfAccessors.cpp), and nothing outside the file
// is opened. Compressed meshes are decoded first, and a file needing an extension we lack is
// refused by its name.
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/engine/LoadBudget.h"
#include "platform/model/DracoMeshes.h"
#include "platform/model/GlbExtensions.h"
#include "platform/model/GltfBuilder.h"
#include "platform/model/ModelAsset.h"

namespace gltf {

std::string Builder::Run() {
    if (std::string e = Images(); !e.empty()) return e;
    if (std::string e = Materials(); !e.empty()) return e;
    if (std::string e = Meshes(); !e.empty()) return e;
    if (std::string e = Nodes(); !e.empty()) return e;
    if (std::string e = Skins(); !e.empty()) return e;
    return Animations();
}

}  // namespace gltf

namespace {

namespace tg = tinygltf;

// Keeps encoded image bytes for the engine's own decoder. The parser hands over a buffer
// view's bytes unchecked, so those are left for the builder, which copies them only once it has
// checked that the view lies inside its buffer; only a data URI's decoded bytes are kept here.
bool KeepImageBytes(tg::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// The four file callbacks given to tinygltf answer without touching the disk: no file exists, a
// path is returned as it came, and reads and writes fail with a reason in the error text.
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "a .glb must be self-contained; it names the outside file '" + path + "'\n";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

std::shared_ptr<ModelAsset> LoadGlb(std::span<const uint8_t> bytes, const std::string& path,
                                    std::string& error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<ModelAsset> {
        error = "model '" + path + "': " + why;
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0)
        return fail("not a glTF binary (.glb): the file does not start with 'glTF'");
    uint32_t version = 0;
    std::memcpy(&version, bytes.data() + 4, 4);
    if (version != 2)
        return fail("glTF version " + std::to_string(version) + " is not supported (2 is)");
    if (bytes.size() > 0xffffffffu) return fail("the file is too large");

    if (std::string needed = UnsupportedRequiredExtension(bytes); !needed.empty())
        return fail("it needs the extension '" + needed + "', which is not supported");
    std::vector<uint8_t> decompressed;
    if (std::string why = DecodeDracoMeshes(bytes, decompressed); !why.empty()) return fail(why);
    if (!decompressed.empty()) bytes = decompressed;
    tg::TinyGLTF reader;
    reader.SetImageLoader(KeepImageBytes, nullptr);
    reader.SetFsCallbacks(
        tg::FsCallbacks{NoFileExists, SamePath, NoFileRead, NoFileWrite, nullptr});
    tg::Model model;
    std::string err, warn;
    const bool ok = reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                static_cast<unsigned>(bytes.size()), "");
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        return fail(err.empty() ? "the file could not be read" : err);
    }
    // Quantized attributes are read like any other normalized or integer accessor.
    for (const std::string& ext : model.extensionsRequired)
        if (ext != "KHR_mesh_quantization")
            return fail("it needs the extension '" + ext + "', which is not supported");

    LoadBudget fresh;
    LoadBudget& budget = LoadBudget::Active() ? *LoadBudget::Active() : fresh;
    auto asset = std::make_shared<ModelAsset>();
    gltf::Builder builder(model, *asset, budget);
    if (std::string why = builder.Run(); !why.empty()) return fail(why);
    return asset;
}

}  // namespace

std::shared_ptr<ModelAsset> ModelAsset::Load(std::span<const uint8_t> bytes,
                                             const std::string& path, std::string& error) {
    try {
        return LoadGlb(bytes, path, error);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    error = "model '" + path + "': there is not enough memory to load it";
    return nullptr;
}
