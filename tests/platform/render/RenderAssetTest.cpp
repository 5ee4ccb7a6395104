// Textures, materials, shaders, meshes, cube maps and render textures named from scene data
// and read through the document's assets, as scene files and packs read them.
#include <filesystem>
#include <fstream>

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Prefab.h"
#include "platform/render/ReflectionProbe.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

// Tests write asset files into the test's data folder, then build a scene from JSON that names
// them, so each file goes through the real loaders. An asset path is relative to that folder.
class RenderAssetTest : public RenderFixture {
protected:
    void Write(const std::string& path, const std::string& text) {
        auto full = dataDir() / path;
        std::filesystem::create_directories(full.parent_path());
        // Binary mode keeps PNG bytes unchanged where text mode would translate line ends. The
        // stream is a temporary, so the file is closed by the end of the statement and can be
        // loaded at once.
        std::ofstream(full, std::ios::binary) << text;
    }
    // Each entry fills one column from top to bottom, so the picture is as wide as the list is
    // long. Six entries at height 1 make a strip of six single pixels.
    void WritePicture(const std::string& path, const std::vector<glm::u8vec4>& columns,
                      int height = 4) {
        Texture2D t(static_cast<int>(columns.size()), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < t.width(); ++x) t.SetPixel32(x, y, columns[x]);
        auto png = t.EncodeToPNG();
        Write(path, std::string(png.begin(), png.end()));
    }
    // Builds objects from JSON with assets read from the test's folder; the error text.
    std::string Load(const std::string& objects) {
        std::string error;
        Json doc = ParseJson("{\"objects\": [" + objects + "]}", error);
        // The prefix tells a slip in the test's own JSON from an error of the loader under test.
        // An empty result means the load succeeded.
        if (!error.empty()) return "test JSON: " + error;
        PrefabLoadOptions options;
        const std::string root = dataDir().string();
        // The root is captured by value, so the callback does not depend on the local string. The
        // type index passes on which kind of asset the field expects.
        options.assets = [root](const std::string& p, std::type_index t, std::string& e) {
            return AssetLoaders::LoadFile(root, p, t, e);
        };
        return LoadObjects(doc, options).error;
    }
    // The material is pasted in as raw JSON, so pass a whole reference object and not a bare path.
    // The id is 2 so that the quad can stand beside the camera, which has 1.
    static std::string Quad(const std::string& material) {
        return R"({"id": 2, "name": "Quad", "components": [
            {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:Quad"}}},
            {"type": "MeshRenderer", "fields": {"materials": [)" +
               material + "]}}]}";
    }
    // From z = -3 with a 40 degree field of view, the camera sees about 3 * tan(20) = 1.09 units
    // up and down at the origin. The unit quad there reaches 0.5, so it covers the centre pixel
    // (32, 32).
    static constexpr const char* kCamera = R"({"id": 1, "name": "Camera", "tag": "MainCamera",
        "position": [0, 0, -3], "components": [{"type": "Camera", "fields": {"clearFlags": 2,
        "backgroundColor": [0, 0, 0, 1], "fieldOfView": 40, "nearClipPlane": 0.1}}]})";
};

// Follows the whole chain of names: the scene names a material file, which names a shader and a
// texture file, while the mesh comes from the built-in set.
TEST_F(RenderAssetTest, SceneDataDrawsAMaterialWithItsTextureOnABuiltinMesh) {
    WritePicture("textures/leaf.png", {{128, 255, 64, 255}});
    Write(
        "materials/leaf.mat.json",
        R"({"shader": "Unlit/Texture", "properties": {"_Color": [1, 0.5, 1], "_MainTex": {"asset": "textures/leaf.png"}}})");
    ASSERT_EQ(Load(std::string(kCamera) + "," + Quad(R"({"asset": "materials/leaf.mat.json"})")),
              "");
    auto* renderer = FindObjectOfType<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    std::shared_ptr<Material> m = renderer->sharedMaterial();
    EXPECT_EQ(m->shader()->name(), "Unlit/Texture");
    EXPECT_EQ(m->color(), glm::vec4(1, 0.5f, 1, 1)) << "three numbers make an opaque colour";
    ASSERT_NE(m->mainTexture(), nullptr);
    EXPECT_EQ(m->mainTexture()->width(), 1);
    EXPECT_EQ(renderer->GetComponent<MeshFilter>()->sharedMesh->name, "Quad");

    // Everything above holds without graphics; only the picture needs a renderer.
    if (!SharedRenderer()) return;
    RunFrames(1);
    // The texture is multiplied by the colour: green is 255 * 0.5 = 127.5, about 128, while red
    // and blue keep their 128 and 64. The tolerance takes up the rounding.
    EXPECT_TRUE(Near(Px(ScreenPixels(), 32, 32), {128, 128, 64, 255}, 2));
}

TEST_F(RenderAssetTest, PackShadersLoadByPathAndRegisterByName) {
    REQUIRE_RENDERER();
    Write("shaders/half.shader",
          "@shader Test/PackHalf\n@property _Color color 1 1 1 1\n"
          "@vertex\nvoid main() { gl_Position = k_ObjectToClip(a_Position); }\n"
          "@fragment\nuniform vec4 _Color;\nvoid main() { k_Target = vec4(_Color.rgb * 0.5, 1.0); "
          "}\n");
    Write("materials/half.mat.json",
          R"({"shader": "Test/PackHalf", "shaderAsset": {"asset": "shaders/half.shader"},
        "properties": {"_Color": [1, 1, 1, 1]}})");
    ASSERT_EQ(Load(std::string(kCamera) + "," + Quad(R"({"asset": "materials/half.mat.json"})")),
              "");
    // The name is found only because loading the material pulled in its shaderAsset; nothing here
    // registers the shader directly.
    EXPECT_NE(Shader::Find("Test/PackHalf"), nullptr);
    RunFrames(1);
    EXPECT_TRUE(Near(Px(ScreenPixels(), 32, 32), {128, 128, 128, 255}, 1));
}

// The camera's target and the material's texture must be the same object, not two equal ones, or
// the quad would show a texture that the camera never draws into.
TEST_F(RenderAssetTest, OneRenderTextureFileIsOneObjectWhereverItIsNamed) {
    Write("targets/feed.rendertexture.json", R"({"width": 32, "height": 16, "depth": 0})");
    Write(
        "materials/feed.mat.json",
        R"({"shader": "Unlit/Texture", "properties": {"_MainTex": {"asset": "targets/feed.rendertexture.json"}}})");
    ASSERT_EQ(Load(R"({"id": 1, "name": "Feed", "components": [{"type": "Camera", "fields":
        {"targetTexture": {"asset": "targets/feed.rendertexture.json"}}}]},)" +
                   Quad(R"({"asset": "materials/feed.mat.json"})")),
              "");
    auto* cam = FindObjectOfType<Camera>();
    ASSERT_NE(cam->targetTexture, nullptr);
    EXPECT_EQ(cam->targetTexture->width(), 32);
    EXPECT_EQ(cam->targetTexture->depth(), 0);
    // Compares pointers, so a second load of the same file would fail here even with the same size
    // and depth.
    EXPECT_EQ(FindObjectOfType<MeshRenderer>()->sharedMaterial()->mainTexture(),
              cam->targetTexture);
}

TEST_F(RenderAssetTest, CubeMapsAndMeshFilesLoad) {
    // Six columns of height 1 give six faces of one pixel each, side by side. Column 3, yellow, is
    // read back below as NegativeY and column 5, magenta, as NegativeZ.
    WritePicture("cubes/sky.cubemap.png",
                 {{255, 0, 0, 255},
                  {0, 255, 0, 255},
                  {0, 0, 255, 255},
                  {255, 255, 0, 255},
                  {0, 255, 255, 255},
                  {255, 0, 255, 255}},
                 1);
    // The file leaves out normals and bounds, so the loader has to supply both.
    Write("meshes/tri.mesh.json",
          R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "submeshes": [[0, 1, 2]]})");
    ASSERT_EQ(Load(R"({"id": 1, "name": "Probe", "components": [
        {"type": "ReflectionProbe", "fields": {"mode": 2, "customBakedTexture": {"asset": "cubes/sky.cubemap.png"}}},
        {"type": "MeshFilter", "fields": {"mesh": {"asset": "meshes/tri.mesh.json"}}}]})"),
              "");
    auto* probe = FindObjectOfType<ReflectionProbe>();
    ASSERT_NE(probe->texture(), nullptr);
    EXPECT_EQ(probe->texture()->width(), 1);
    EXPECT_EQ(probe->texture()->GetPixel32(CubemapFace::NegativeY, 0, 0),
              glm::u8vec4(255, 255, 0, 255));
    EXPECT_EQ(probe->texture()->GetPixel32(CubemapFace::NegativeZ, 0, 0),
              glm::u8vec4(255, 0, 255, 255));
    auto mesh = FindObjectOfType<MeshFilter>()->sharedMesh;
    EXPECT_EQ(mesh->vertexCount(), 3);
    EXPECT_NEAR(glm::length(mesh->normals()[0]), 1.0f, 1e-5f)
        << "normals made when the file has none";
    // The largest x comes from the third vertex and the largest y from the second, so the corner
    // (1, 1, 0) is not itself a vertex.
    EXPECT_EQ(mesh->bounds().max(), glm::vec3(1, 1, 0));
}

TEST_F(RenderAssetTest, BadAssetsFailTheLoadWithTheirPathAndLeaveNothingBehind) {
    struct Case {
        const char* what;
        // Written before the load. The list is empty where the reference itself is at fault and no
        // file is needed.
        std::vector<std::pair<std::string, std::string>> files;
        std::string material;  // the quad's material reference
        // Text that must appear somewhere in the error, usually the path or property to blame; the
        // rest of the message is free to change.
        const char* fragment;
    };
    const std::string matRef = R"({"asset": "materials/m.mat.json"})";
    // Both number cases are valid JSON and fit a double, but a float ends near 3.4e38, so 1e300
    // and -1e39 must be refused rather than turned into infinity. The colour case has one bad
    // channel between two good ones.
    const std::vector<Case> cases = {
        {"missing texture",
         {{"materials/m.mat.json", R"({"shader": "Unlit/Texture", "properties":
            {"_MainTex": {"asset": "textures/missing.png"}}})"}},
         matRef,
         "textures/missing.png"},
        {"material not JSON",
         {{"materials/m.mat.json", "{shader"}},
         matRef,
         "material 'materials/m.mat.json'"},
        {"material without a shader",
         {{"materials/m.mat.json", "{}"}},
         matRef,
         "expected {\"shader\""},
        {"property of the wrong kind",
         {{"materials/m.mat.json", R"({"shader": "Lit", "properties": {"_Color": "red"}})"}},
         matRef,
         "property '_Color'"},
        {"number beyond a float",
         {{"materials/m.mat.json", R"({"shader": "Lit", "properties": {"_Metallic": 1e300}})"}},
         matRef,
         "property '_Metallic' is out of a float's range"},
        {"colour beyond a float",
         {{"materials/m.mat.json",
           R"({"shader": "Lit", "properties": {"_Color": [1, -1e39, 0]}})"}},
         matRef,
         "property '_Color' is out of a float's range"},
        {"texture that is no picture",
         {{"materials/m.mat.json", R"({"shader": "Unlit/Texture", "properties":
            {"_MainTex": {"asset": "textures/not.png"}}})"},
          {"textures/not.png", "hello"}},
         matRef,
         "texture 'textures/not.png'"},
        {"shader that does not compile",
         {{"materials/m.mat.json", R"({"shader": "Test/Broken", "shaderAsset":
            {"asset": "shaders/broken.shader"}})"},
          {"shaders/broken.shader",
           "@shader Test/Broken\n@vertex\nvoid main() { gl_Position = nope; }\n@fragment\nvoid "
           "main() { k_Target = vec4(1.0); }\n"}},
         matRef,
         "shader 'shaders/broken.shader'"},
        {"no such built-in", {}, R"({"asset": "builtin:Teapot"})", "'builtin:Teapot'"},
        {"path leaving the folder", {}, R"({"asset": "../outside.mat.json"})", "must stay inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compiling a shader needs a graphics context, so this case is passed over without one
        // while the others still run.
        if (std::string(c.what) == "shader that does not compile" && !SharedRenderer()) continue;
        // The cases reuse the path materials/m.mat.json with different contents, so a file cached
        // by an earlier case must not answer for this one.
        AssetLoaders::ClearFileCache();
        for (const auto& [path, text] : c.files) Write(path, text);
        GraphicsLogQuiet quiet;
        // The camera ahead of the quad is valid in every case, so the empty object list below also
        // shows that good objects are not kept when a later one fails.
        std::string error = Load(std::string(kCamera) + "," + Quad(c.material));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_TRUE(engine->objects().empty()) << "a failed load builds nothing";
    }

    AssetLoaders::ClearFileCache();
    // The size is fine and only the depth is wrong, so the error has to come from the depth check.
    Write("targets/t.rendertexture.json", R"({"width": 32, "height": 32, "depth": 12})");
    // Two columns at the default height of 4 make a 2 by 4 picture, which cannot be cut into six
    // square faces.
    WritePicture("cubes/c.cubemap.png", {{0, 0, 0, 255}, {0, 0, 0, 255}});
    EXPECT_NE(Load(R"({"id": 1, "components": [{"type": "Camera", "fields":
        {"targetTexture": {"asset": "targets/t.rendertexture.json"}}}]})")
                  .find("depth must be 0, 16, 24 or 32"),
              std::string::npos);
    EXPECT_NE(Load(R"({"id": 1, "components": [{"type": "ReflectionProbe", "fields":
        {"customBakedTexture": {"asset": "cubes/c.cubemap.png"}}}]})")
                  .find("six square faces"),
              std::string::npos);
}

}  // namespace
