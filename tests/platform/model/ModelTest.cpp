// glTF models: the fixture figure (a skin, two clips) and props, placing models from prefabs,
// and bad files refused with a message that names the fault.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/Animator.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// Holds nothing but a reference, so the tests can see where one written in a prefab points after
// loading and after copying.
class Follower : public Behaviour {
public:
    Ref<Transform> target;
    template <class V>
    void Fields(V& v) {
        // The prefab text below uses this name as the key inside "fields", so the two must change
        // together.
        v("target", target);
    }
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The JSON and binary chunks of a .glb, and the file again from them.
struct Glb {
    // Tests edit this freely: Bytes() works out the chunk lengths again, so a longer or shorter
    // text still makes a well-formed file.
    Json json;
    std::vector<uint8_t> bin;

    // Needs a whole .glb with the JSON chunk first and the binary chunk right after it, as nothing
    // is checked here. The lengths are little-endian in the file and are copied as they stand, so
    // the host must be little-endian too.
    explicit Glb(const std::vector<uint8_t>& bytes) {
        uint32_t jsonLength;
        // The file header takes 12 bytes. Each chunk then has a four-byte length and a four-byte
        // type before its data, so the JSON text starts at 20.
        std::memcpy(&jsonLength, bytes.data() + 12, 4);
        std::string error;
        json = ParseJson(std::string(bytes.begin() + 20, bytes.begin() + 20 + jsonLength), error);
        // With 100 bytes of JSON the second chunk's length is at 120 and its data starts at 128.
        const size_t binAt = 20 + jsonLength;
        uint32_t binLength;
        std::memcpy(&binLength, bytes.data() + binAt, 4);
        bin.assign(bytes.begin() + static_cast<std::ptrdiff_t>(binAt + 8),
                   bytes.begin() + static_cast<std::ptrdiff_t>(binAt + 8 + binLength));
    }

    std::vector<uint8_t> Bytes() const {
        // A chunk must end on a multiple of four bytes. Spaces after JSON do not change its
        // meaning, so 101 bytes are filled up to 104. The binary part is written as it is and has
        // to have a fitting length already.
        std::string text = json.dump();
        while (text.size() % 4) text += ' ';
        // Leaves room for the file header, which holds the total length and so can be filled in
        // only at the end.
        std::vector<uint8_t> out(12);
        auto put = [&](uint32_t v) {
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            out.insert(out.end(), b, b + 4);
        };
        put(static_cast<uint32_t>(text.size()));
        // The chunk types are ASCII read as little-endian numbers: this one spells "JSON", the one
        // below "BIN" and a zero byte.
        put(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        put(static_cast<uint32_t>(bin.size()));
        put(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
        // The magic "glTF", the container version, and the length of the whole file with these 12
        // bytes included.
        const uint32_t header[3] = {0x46546C67, 2, static_cast<uint32_t>(out.size())};
        std::memcpy(out.data(), header, 12);
        return out;
    }
};

// A turn about a point instead of the origin. The matrices act from right to left: move the point
// to the origin, turn, move back. Half a turn about X at (0, 1, 0) takes (0, 2, 0) to (0, 1, 0),
// then (0, -1, 0), then (0, 0, 0). For a bone that turns in place this is its joint matrix, as
// long as its parents are at rest.
glm::mat4 Pivot(glm::vec3 at, const glm::quat& turn) {
    return glm::translate(glm::mat4(1), at) * glm::mat4_cast(turn) *
           glm::translate(glm::mat4(1), -at);
}

// Compares element by element, so a failure says which column and row differ; glm's first index is
// the column.
void ExpectMatrixNear(const glm::mat4& a, const glm::mat4& b, float tolerance = 1e-4f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], tolerance) << "column " << c << " row " << r;
}

class ModelTest : public EngineFixture {
protected:
    // The registry is shared by the whole process while a fixture is built for each test, hence
    // the static. Follower has to be registered before a prefab can name it as a component type.
    ModelTest() {
        static bool once = [] {
            RegisterRenderTypes();
            RegisterAnimTypes();
            RegisterModelTypes();
            TypeRegistry::Instance().RegisterComponent<Follower>("Follower");
            return true;
        }();
        (void)once;
    }

    // Gives null when loading fails and also when the file holds another kind of asset. The second
    // case has no error text, so the pointer needs a check of its own.
    static std::shared_ptr<ModelAsset> Load(const std::string& path) {
        std::string error;
        auto a = std::dynamic_pointer_cast<ModelAsset>(
            AssetLoaders::LoadFile(KESTRANI_CONTENT_DIR, path, typeid(ModelAsset), error));
        EXPECT_EQ(error, "");
        return a;
    }

    // The figure placed, with an animator on its root playing `clip` from a one-state controller.
    GameObject* PlaceFigure(const std::string& clip, Animator** animator) {
        auto model = Load("models/figure.glb");
        GameObject* root = model->Instantiate();
        auto controller = std::make_shared<AnimatorController>();
        controller->layers.emplace_back();
        // The only state, with no transitions, so the animator stays in this clip at whatever time
        // a test evaluates.
        controller->layers[0].states.push_back(AnimatorState{});
        controller->layers[0].states[0].name = clip;
        controller->layers[0].states[0].clip = model->FindClip(clip);
        // Looping makes a time past the end wrap round: 2.5 s into the two-second Idle is the pose
        // at 0.5 s.
        controller->layers[0].states[0].loop = true;
        *animator = root->AddComponent<Animator>();
        (*animator)->SetController(controller);
        return root;
    }
};

TEST_F(ModelTest, FigureHasItsSubmeshesMaterialsSkinAndClips) {
    auto model = Load("models/figure.glb");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& body = *model->meshes[0].mesh;
    EXPECT_EQ(body.subMeshCount(), 2);
    // There is one set of weights per vertex, in the same order, which the skinning test below
    // relies on when it uses one index for both.
    EXPECT_EQ(body.boneWeights().size(), body.vertices().size());
    ASSERT_EQ(model->materials.size(), 2u);
    const Material& skin = *model->materials[0];
    const Material& fob = *model->materials[1];
    EXPECT_EQ(skin.name, "FigureBody");
    ASSERT_TRUE(skin.GetTexture("_MainTex"));
    EXPECT_EQ(skin.GetTexture("_MainTex")->width(), 8);
    EXPECT_NEAR(skin.GetFloat("_Smoothness"), 0.2f, 1e-6);
    EXPECT_TRUE(fob.GetTexture("_EmissionMap"));
    EXPECT_EQ(fob.GetColor("_EmissionColor"), glm::vec4(0.5f, 0.9f, 1, 1));
    EXPECT_NEAR(fob.GetFloat("_Metallic"), 0.5f, 1e-6);
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints.size(), 16u);
    ASSERT_EQ(model->clips.size(), 2u);
    EXPECT_EQ(model->clips[0]->name, "Idle");
    EXPECT_FLOAT_EQ(model->clips[0]->length, 2);
    EXPECT_EQ(model->clips[1]->name, "Wave");
    EXPECT_FLOAT_EQ(model->clips[1]->length, 1);
    // Channel paths start below the model's root and leave out the root's own name, the same form
    // that Find() takes on the placed figure.
    EXPECT_EQ(model->clips[1]->channels[0].path, "Armature/Hips/Spine/Chest/UpperArm.R");

    GameObject* root = model->Instantiate();
    auto* renderer =
        root->transform()->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->bones.size(), 16u);
    EXPECT_EQ(renderer->sharedMaterials().size(), 2u);
    // Compares pointers: the renderer must refer to the placed figure's own node, not just to one
    // of the same name.
    EXPECT_EQ(renderer->rootBone.get(), root->transform()->Find("Armature/Hips"));
    std::vector<DrawItem> items;
    // Two submeshes make two draw items, and the second has to carry the full set of joint
    // matrices too.
    renderer->CollectDrawItems(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].jointMatrices.size(), 16u);
    // In the bind pose every joint matrix is the identity.
    for (const glm::mat4& m : items[0].jointMatrices) ExpectMatrixNear(m, glm::mat4(1));
}

TEST_F(ModelTest, BoneMatricesAtKnownTimes) {
    // Authored in glTF's axes; the engine mirrors X, so a turn about X keeps its angle, one about
    // Y or Z is reversed, and positions change the sign of x.
    const glm::vec3 spine(0, 1.1f, 0), head(0, 1.6f, 0), upperArmR(0.2f, 1.55f, 0);
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The expected matrix takes a vertex from the bind pose to the pose at that time. A parent's
    // movement stands to the left of the bone's own, so the head's row is the spine's turn times
    // the head's turn.
    struct Case {
        const char* clip;
        double time;
        const char* bone;
        glm::mat4 expected;
    } cases[] = {
        {"Idle", 0.5, "Armature/Hips/Spine", Pivot(spine, glm::angleAxis(glm::radians(5.0f), x))},
        // At 1 s the hips have stepped up too.
        {"Idle", 1.0, "Armature/Hips/Spine",
         glm::translate(glm::mat4(1), glm::vec3(0, 0.02f, 0)) *
             Pivot(spine, glm::angleAxis(glm::radians(10.0f), x))},
        // The head turns on a cubic spline with flat tangents: halfway in time is halfway in angle.
        {"Idle", 0.5, "Armature/Hips/Spine/Chest/Head",
         Pivot(spine, glm::angleAxis(glm::radians(5.0f), x)) *
             Pivot(head, glm::angleAxis(glm::radians(-10.0f), y))},
        // The hips bob on steps: still at the first key until the second.
        {"Idle", 0.9, "Armature/Hips", glm::mat4(1)},
        {"Idle", 1.5, "Armature/Hips", glm::translate(glm::mat4(1), glm::vec3(0, 0.02f, 0))},
        {"Idle", 2.5, "Armature/Hips/Spine",
         Pivot(spine, glm::angleAxis(glm::radians(5.0f), x))},  // loops
        {"Wave", 0.25, "Armature/Hips/Spine/Chest/UpperArm.R",
         Pivot(upperArmR, glm::angleAxis(glm::radians(50.0f), z))},
        {"Wave", 0.75, "Armature/Hips/Spine/Chest/UpperArm.R",
         Pivot(upperArmR, glm::angleAxis(glm::radians(90.0f), z))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.time) + " " + c.bone);
        Animator* animator = nullptr;
        // Each case gets a new figure, so its clip starts from zero and no pose is left over from
        // the case before.
        GameObject* root = PlaceFigure(c.clip, &animator);
        root->transform()->SetPosition({3, 0, -2});  // joint matrices are in the renderer's space
        animator->Evaluate(static_cast<float>(c.time));
        auto* renderer =
            root->transform()->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
        const auto joints = renderer->UpdateJointMatrices();
        const Transform* bone = root->transform()->Find(c.bone);
        ASSERT_TRUE(bone);
        // Joint matrices come in the order of the renderer's bones, so a bone's place in that list
        // is its index. If the bone is not there the index ends at the list's size, and the assert
        // below fails before anything is read.
        size_t index = 0;
        while (index < renderer->bones.size() && renderer->bones[index].get() != bone) ++index;
        ASSERT_LT(index, joints.size());
        ExpectMatrixNear(joints[index], c.expected);
        Destroy(root);
        // Destroy() leaves the removal to the frame, so one runs before the next figure is placed.
        RunFrames(1);
    }
}

TEST_F(ModelTest, SkinnedVerticesFollowTheirBonesAndBlendAtTheElbow) {
    Animator* animator = nullptr;
    GameObject* root = PlaceFigure("Wave", &animator);
    auto* renderer =
        root->transform()->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    const auto& mesh = *renderer->sharedMesh;
    // Has to come before the vertices and the matrices are read, so that both describe the raised
    // arm.
    animator->Evaluate(0.5f);
    const auto posed = renderer->BakeVertices();
    const auto joints = renderer->UpdateJointMatrices();
    int blended = 0;
    for (size_t i = 0; i < mesh.vertices().size(); ++i) {
        const BoneWeights& w = mesh.boneWeights()[i];
        // Skinning worked out by hand for comparison: the bind position is moved by each of the
        // four joints and the results are added by weight. With weights of 0.5 and 0.5 the vertex
        // lands midway between the places the two bones would put it.
        glm::vec3 expected(0);
        for (int k = 0; k < 4; ++k)
            expected +=
                w.weights[k] * glm::vec3(joints[w.joints[k]] * glm::vec4(mesh.vertices()[i], 1));
        EXPECT_NEAR(glm::length(posed[i] - expected), 0, 1e-4);
        // Counts vertices held by a second bone. Without any, the comparison above would pass even
        // if blending did not work.
        if (w.weights[1] > 0) ++blended;
    }
    EXPECT_GT(blended, 0) << "the fixture blends two bones at the elbows";
    // The box for culling holds the posed vertices (the raised arm is outside the bind pose's).
    const Bounds box = renderer->localBounds();
    // Checks each axis of each vertex, with a little slack for rounding.
    for (const glm::vec3& p : posed)
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(p[k], box.min()[k] - 1e-4f);
            EXPECT_LE(p[k], box.max()[k] + 1e-4f);
        }
}

TEST_F(ModelTest, PropsHaveSubmeshMaterialsConvertedMapsAndAMorphClip) {
    auto model = Load("models/props.glb");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->roots.size(), 3u);
    GameObject* root = model->Instantiate();
    auto* crate = root->transform()->Find("Crate")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(crate);
    ASSERT_EQ(crate->sharedMaterials().size(), 2u);
    const Material& side = *crate->sharedMaterials()[0];
    EXPECT_TRUE(side.GetTexture("_BumpMap"));
    EXPECT_NEAR(side.GetFloat("_BumpScale"), 0.8f, 1e-6);
    auto gloss = std::dynamic_pointer_cast<Texture2D>(side.GetTexture("_MetallicGlossMap"));
    ASSERT_TRUE(gloss);
    // Source pixel: roughness (G) 200, metallic (B) 40 -> R metallic 40, A smoothness 55.
    EXPECT_EQ(gloss->GetPixel32(0, 0), glm::u8vec4(40, 0, 0, 55));
    EXPECT_EQ(crate->sharedMaterials()[1]->GetFloat("_Cull"), 0) << "the lid is two-sided";
    EXPECT_TRUE(root->transform()->Find("Lamp/Bulb"));
    const Material& glass = *root->transform()
                                 ->Find("Lamp/Bulb")
                                 ->gameObject()
                                 ->GetComponent<MeshRenderer>()
                                 ->sharedMaterials()[0];
    EXPECT_EQ(glass.renderQueue(), 3000);

    auto* puck = root->transform()->Find("Puck")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(puck);
    EXPECT_EQ(puck->sharedMesh->blendShapeCount(), 1);
    EXPECT_EQ(puck->sharedMesh->GetBlendShapeIndex("Open"), 0) << "named from the mesh's extras";
    auto controller = std::make_shared<AnimatorController>();
    controller->layers.emplace_back();
    controller->layers[0].states.push_back(AnimatorState{});
    controller->layers[0].states[0].name = "Open";
    // The animator sits on the model's root while the shape belongs to a node below it, so the
    // clip must reach the puck by its path.
    controller->layers[0].states[0].clip = model->FindClip("PuckOpen");
    auto* animator = root->AddComponent<Animator>();
    animator->SetController(controller);
    // Read before the clip is evaluated, so it is the height with the shape closed.
    const float top = puck->BakeVertices()[8].y;  // a vertex of the +Y face
    animator->Evaluate(0.25f);
    EXPECT_NEAR(puck->GetBlendShapeWeight(0), 0.5f, 1e-5);
    // At half weight the vertex has moved by half the shape's offset: 0.03 of 0.06.
    EXPECT_NEAR(puck->BakeVertices()[8].y, top + 0.03f, 1e-5);
}

// glTF keeps occlusion in red: the crate's packed map (red 0, green 200) used as its occlusion
// too must read fully occluded, not the roughness beside it.
TEST_F(ModelTest, OcclusionIsReadFromTheRedChannel) {
    Glb glb(ReadBytes(fs::path(KESTRANI_CONTENT_DIR) / "models/props.glb"));
    // Stays at -1 if no material has a packed map; the assert after the loop catches that before
    // the value becomes an index.
    int edited = -1;
    for (size_t i = 0; i < glb.json["materials"].size(); ++i) {
        Json& m = glb.json["materials"][i];
        if (!m.contains("pbrMetallicRoughness") ||
            !m["pbrMetallicRoughness"].contains("metallicRoughnessTexture"))
            continue;
        // Points occlusion at the very texture that already holds roughness and metallic, so one
        // image is read for two purposes with different channels.
        m["occlusionTexture"] = {
            {"index", m["pbrMetallicRoughness"]["metallicRoughnessTexture"]["index"]}};
        edited = static_cast<int>(i);
        break;
    }
    ASSERT_GE(edited, 0);
    std::string error;
    auto model = ModelAsset::Load(glb.Bytes(), "props.glb", error);
    ASSERT_TRUE(model) << error;
    auto ao = std::dynamic_pointer_cast<Texture2D>(
        model->materials[static_cast<size_t>(edited)]->GetTexture("_AmbientOcclusionMap"));
    ASSERT_TRUE(ao);
    // The map has to carry red's 0 in its green channel. An image passed on unchanged would show
    // the roughness, 200, here.
    EXPECT_EQ(ao->GetPixel32(0, 0).y, 0) << "the shader's channel carries glTF's red";
}

TEST_F(ModelTest, PrefabPlacesTheModelAndAddsComponentsByNodePath) {
    // Asset paths are relative to this folder. The figure is copied in because the controller
    // names its clips as "models/figure.glb#Idle" and must find them under the same root as the
    // prefab's model.
    const fs::path root = dataDir();
    fs::create_directories(root / "models");
    fs::create_directories(root / "anim");
    fs::copy_file(fs::path(KESTRANI_CONTENT_DIR) / "models/figure.glb", root / "models/figure.glb");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the first load reads it.
    std::ofstream(root / "anim/figure.controller.json")
        << R"({"parameters": [{"name": "Wave", "type": "Trigger"}],
      "layers": [{"states": [{"name": "Idle", "clip": "models/figure.glb#Idle", "loop": true,
                              "transitions": [{"to": "Wave", "conditions": [{"parameter": "Wave"}]}]},
                             {"name": "Wave", "clip": "models/figure.glb#Wave"}]}]})";
    PrefabLoadOptions options;
    // The loader asks this function for each asset; the folder is captured by value, so the
    // function does not depend on the local variable.
    options.assets = [root](const std::string& p, std::type_index t, std::string& e) {
        return AssetLoaders::LoadFile(root.string(), p, t, e);
    };
    // Takes the objects as a comma-separated list without the brackets, which lets each case below
    // add its faulty object to the same hero.
    auto load = [&](const std::string& objects) {
        std::string error;
        return LoadObjects(ParseJson("{\"objects\": [" + objects + "]}", error), options);
    };
    const std::string hero = R"({"id": 1, "name": "Hero", "model": {"asset": "models/figure.glb"},
       "components": [{"type": "Animator", "fields": {"controller": {"asset": "anim/figure.controller.json"}}}]})";
    // Relative to the figure's root, so the same path serves in the prefab, on the placed figure
    // and on its copy.
    const std::string hand = "Armature/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R";
    // Object 2 makes nothing new: its "node" path picks a node of the model that object 1 placed.
    // Its component refers to object 3, which comes later and is also its child, so references can
    // be settled only once all the objects exist.
    PrefabLoadResult made = load(hero + R"(,
      {"id": 2, "parent": 1, "node": ")" +
                                 hand + R"(",
       "components": [{"type": "Follower", "fields": {"target": {"object": 3, "type": "Transform"}}}]},
      {"id": 3, "parent": 2, "name": "Prop", "position": [0, 0.1, 0]})");
    ASSERT_EQ(made.error, "");
    // Only the hero is a root; the other two objects lie below it.
    ASSERT_EQ(made.roots.size(), 1u);
    GameObject* placed = made.roots[0];
    Transform* handNode = placed->transform()->Find(hand);
    ASSERT_TRUE(handNode);
    auto* follower = handNode->gameObject()->GetComponent<Follower>();
    ASSERT_TRUE(follower) << "the component went onto the model's node";
    ASSERT_TRUE(follower->target);
    EXPECT_EQ(follower->target->name(), "Prop");
    EXPECT_EQ(follower->target->parent(), handNode);
    EXPECT_TRUE(handNode->gameObject()->activeInHierarchy());

    auto* animator = placed->GetComponent<Animator>();
    RunFrames(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    animator->SetTrigger("Wave");
    // Half a second is well inside the one-second wave, so the state is still Wave and the arm is
    // away from its rest rotation.
    RunFor(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Wave");
    EXPECT_NE(placed->transform()->Find("Armature/Hips/Spine/Chest/UpperArm.R")->localRotation(),
              glm::quat(1, 0, 0, 0));

    // A copy is a whole new figure: its bones and references point into the copy.
    GameObject* copy = Instantiate(placed);
    ASSERT_TRUE(copy);
    auto* copied =
        copy->transform()->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(copied);
    // A bone still pointing at the first figure would let that figure's animator move the copy's
    // skin.
    EXPECT_TRUE(copied->bones[0]->IsChildOf(copy->transform()));
    EXPECT_EQ(
        copy->transform()->Find(hand)->gameObject()->GetComponent<Follower>()->target->parent(),
        copy->transform()->Find(hand));
    // Shared data is the exception: both figures must use the same mesh object, not a second one
    // with equal contents.
    EXPECT_EQ(copied->sharedMesh, placed->transform()
                                      ->Find("Body")
                                      ->gameObject()
                                      ->GetComponent<SkinnedMeshRenderer>()
                                      ->sharedMesh);

    // In the first two rows the hero alone would load, so they show that one bad object refuses
    // the whole prefab.
    struct Bad {
        std::string objects;
        const char* message;
    } bad[] = {
        {hero + R"(, {"id": 2, "parent": 1, "node": "Armature/Nope"})",
         "object id 2: no node 'Armature/Nope' below 'Hero'"},
        {hero + R"(, {"id": 2, "node": "Armature"})", "needs a path text and a \"parent\""},
        {R"({"id": 1, "name": "X", "model": {"asset": "anim/figure.controller.json"}})",
         "object 'X': model 'anim/figure.controller.json': not a glTF binary"},
        {R"({"id": 1, "name": "X", "model": {"asset": "models/none.glb"}})",
         "'models/none.glb' cannot be read"},
        {R"({"id": 1, "name": "X", "model": "models/figure.glb"})",
         "\"model\" must be {\"asset\": \"path\"}"},
    };
    for (const auto& b : bad) {
        PrefabLoadResult r = load(b.objects);
        EXPECT_NE(r.error.find(b.message), std::string::npos) << r.error;
        // No half-made objects are handed back with an error.
        EXPECT_TRUE(r.roots.empty());
    }
}

TEST_F(ModelTest, BadGlbFilesAreRefusedWithAClearMessage) {
    const std::vector<uint8_t> good =
        ReadBytes(fs::path(KESTRANI_CONTENT_DIR) / "models/figure.glb");
    // Each call edits its own copy of the good figure and writes the lengths again, so the fault
    // put in by the edit is the only one in the file.
    auto edited = [&](const std::function<void(Json&)>& edit) {
        Glb glb(good);
        edit(glb.json);
        return glb.Bytes();
    };
    std::vector<uint8_t> v1 = good;
    // Byte 4 is the lowest byte of the version, which follows the four letters of the magic.
    v1[4] = 1;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "does not start with 'glTF'"},
        {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0}, "does not start with 'glTF'"},
        {"version 1", v1, "glTF version 1 is not supported"},
        {"cut in half",
         std::vector<uint8_t>(good.begin(),
                              good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "model 'bad.glb': "},
        {"an accessor past its buffer",
         edited([](Json& j) { j["accessors"][0]["count"] = 100000; }),
         "reaches past the end of its buffer"},
        {"an outside buffer", edited([](Json& j) {
             j["buffers"].push_back({{"uri", "../../secret.bin"}, {"byteLength", 4}});
         }),
         "secret.bin"},
        {"a required extension", edited([](Json& j) {
             // glTF wants a required extension listed among the used ones too; with both in place
             // the only thing left to refuse is the extension itself.
             j["extensionsRequired"] = {"KHR_texture_basisu"};
             j["extensionsUsed"] = {"KHR_texture_basisu"};
         }),
         "needs the extension 'KHR_texture_basisu'"},
        // Named before the file is read further: its accessors need the extension to make sense.
        {"a required extension with accessors only it can fill", edited([](Json& j) {
             j["extensionsRequired"] = {"EXT_meshopt_compression"};
             j["extensionsUsed"] = {"EXT_meshopt_compression"};
             j["accessors"][0]["bufferView"] = 999;
         }),
         "needs the extension 'EXT_meshopt_compression'"},
        {"a skin too small for its vertices", edited([](Json& j) {
             // The vertices keep the joint numbers they had with sixteen joints, so some of them
             // now point past the end of this list.
             j["skins"][0]["joints"] = {2, 3};
             j["skins"][0].erase("inverseBindMatrices");
         }),
         "of a skin with 2"},
        {"rotations of the wrong width", edited([](Json& j) {
             // The output becomes the key times, one number per key, where a rotation needs four.
             j["animations"][0]["samplers"][0]["output"] =
                 j["animations"][0]["samplers"][0]["input"];
         }),
         "animation 'Idle'"},
        {"indices that are floats", edited([](Json& j) {
             // Positions are float vectors, while indices have to be single unsigned integers.
             j["meshes"][0]["primitives"][0]["indices"] =
                 j["meshes"][0]["primitives"][0]["attributes"]["POSITION"];
         }),
         "is not a list of indices"},
        {"a node loop", edited([](Json& j) { j["nodes"][1]["children"].push_back(1); }), "node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ModelAsset::Load(c.bytes, "bad.glb", error), nullptr);
        EXPECT_NE(error.find("model 'bad.glb': "), std::string::npos) << error;
        // For the file cut in half this repeats the check above, because its row asks for no more
        // than the prefix.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The fixture is kept with the tests and not in the content folder, so the path goes up one level
// first.
fs::path DracoFixture() {
    return fs::path(KESTRANI_CONTENT_DIR) / "../tests/fixtures/models/steps_draco.glb";
}

// Scene 1's steps compressed by Debian's draco_transcoder (tools/modelgen/draco_fixture.sh) load
// as the steps themselves: the same meshes, bounds and triangle counts, every vertex of each side
// found on the other, and every triangle of the source found among the decoded ones with its
// corners in the same turn, within the quantisation step (11 bits over each mesh's extent). The
// encoder may reorder vertices and faces, and merges vertices that are alike in every attribute.
TEST_F(ModelTest, CompressedMeshesDecodeToTheirSource) {
    std::string error;
    auto source = ModelAsset::Load(
        ReadBytes(fs::path(KESTRANI_CONTENT_DIR) / "packs/scene1/models/steps.glb"), "steps.glb",
        error);
    ASSERT_TRUE(source) << error;
    auto decoded = ModelAsset::Load(ReadBytes(DracoFixture()), "steps_draco.glb", error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->meshes.size(), source->meshes.size());
    for (size_t m = 0; m < source->meshes.size(); ++m) {
        const Mesh& a = *source->meshes[m].mesh;
        const Mesh& b = *decoded->meshes[m].mesh;
        SCOPED_TRACE(a.name);
        // Merging can only lower the count, and by less than a tenth: a source of 1000 vertices
        // allows 901 to 1000.
        ASSERT_LE(b.vertexCount(), a.vertexCount());
        ASSERT_GT(b.vertexCount(), a.vertexCount() * 9 / 10);
        ASSERT_EQ(b.subMeshCount(), a.subMeshCount());
        const glm::vec3 extent = a.bounds().size();
        // Eleven bits make 2047 steps, so a thousandth of the longest side is about two of them.
        // On a mesh 2 units long a step is just under 0.001 and the tolerance is 0.002.
        const float tolerance = std::max({extent.x, extent.y, extent.z}) / 1000;
        EXPECT_LT(glm::length(b.bounds().center - a.bounds().center), tolerance);
        // The size depends on two opposite faces of the box and each may shift, hence twice the
        // tolerance.
        EXPECT_LT(glm::length(b.bounds().size() - extent), 2 * tolerance);
        EXPECT_FALSE(b.uv().empty()) << "the texture coordinates come through";
        // The first index belongs to the source and the second to the decoded mesh; swapping them
        // would compare unrelated vertices.
        auto near = [&](uint32_t i, uint32_t j) {
            return glm::length(a.vertices()[i] - b.vertices()[j]) < tolerance;
        };
        // Returns how many vertices of x have no vertex of y within the tolerance, so 0 is the
        // good result. It is run both ways, as one direction alone would not notice stray vertices
        // in the other mesh. It compares all pairs, which is affordable only for small meshes.
        auto partnered = [&](const Mesh& x, const Mesh& y) {
            int alone = 0;
            for (const glm::vec3& p : x.vertices())
                alone += std::none_of(y.vertices().begin(), y.vertices().end(),
                                      [&](glm::vec3 q) { return glm::length(p - q) < tolerance; });
            return alone;
        };
        EXPECT_EQ(partnered(a, b), 0);
        EXPECT_EQ(partnered(b, a), 0);
        for (int s = 0; s < a.subMeshCount(); ++s) {
            const auto& ta = a.GetTriangles(s);
            const auto& tb = b.GetTriangles(s);
            // With equal lengths, a decoded mesh cannot pass by holding the source's triangles and
            // some extra ones.
            ASSERT_EQ(tb.size(), ta.size());
            int unmatched = 0;
            for (size_t t = 0; t < ta.size(); t += 3) {
                bool found = false;
                // Tries the decoded triangle from each of its three starting corners: 0 1 2, then
                // 1 2 0, then 2 0 1. The reversed order 0 2 1 is not tried, so a triangle that
                // faces the other way counts as unmatched.
                for (size_t u = 0; u < tb.size() && !found; u += 3)
                    for (size_t turn = 0; turn < 3 && !found; ++turn)
                        found = near(ta[t], tb[u + turn]) &&
                                near(ta[t + 1], tb[u + (turn + 1) % 3]) &&
                                near(ta[t + 2], tb[u + (turn + 2) % 3]);
                unmatched += !found;
            }
            EXPECT_EQ(unmatched, 0) << "submesh " << s;
        }
    }
}

// Compressed data that does not decode is refused with the mesh's name, and the model with it.
TEST_F(ModelTest, BrokenCompressedDataNamesItsMesh) {
    const std::vector<uint8_t> good = ReadBytes(DracoFixture());
    // Glb reads its lengths from fixed places without checking, so an absent fixture must stop the
    // test here.
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        // Gets the whole file and not only its JSON, because the first case changes the binary
        // part.
        std::function<void(Glb&)> edit;
        const char* message;
    } cases[] = {
        {"scrambled bytes",
         [](Glb& g) {
             // Follows the file's own links: mesh 0, its first primitive, the extension's buffer
             // view number, then that view.
             const Json& v =
                 g.json["bufferViews"][g.json["meshes"][0]["primitives"][0]["extensions"]
                                             ["KHR_draco_mesh_compression"]["bufferView"]
                                                 .get<size_t>()];
             // glTF lets a view leave out its offset when it is zero.
             const size_t at = v.value("byteOffset", size_t{0});
             // Overwrites the whole view with a fixed pattern, 11, 48, 85 and so on modulo 256, so
             // each run decodes the same nonsense.
             for (size_t i = 0; i < v["byteLength"].get<size_t>(); ++i)
                 g.bin[at + i] = static_cast<uint8_t>(i * 37 + 11);
         },
         "cannot be decoded"},
        {"cut short",
         [](Glb& g) {
             // The bytes stay where they are; only the part the view covers shrinks to the first
             // 12.
             g.json["bufferViews"][g.json["meshes"][0]["primitives"][0]["extensions"]
                                         ["KHR_draco_mesh_compression"]["bufferView"]
                                             .get<size_t>()]["byteLength"] = 12;
         },
         "cannot be decoded"},
        {"a view past the binary chunk",
         [](Glb& g) {
             // About a thousand million bytes in, far beyond the end of the fixture's chunk.
             g.json["bufferViews"][g.json["meshes"][0]["primitives"][0]["extensions"]
                                         ["KHR_draco_mesh_compression"]["bufferView"]
                                             .get<size_t>()]["byteOffset"] = 1 << 30;
         },
         "lies outside the file's binary chunk"},
        {"an attribute it does not hold",
         [](Glb& g) {
             // The extension maps each attribute's name to an id inside the compressed data, and
             // the fixture has no attribute with this id.
             g.json["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]
                   ["attributes"]["NORMAL"] = 77;
         },
         "NORMAL is missing from the compressed data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Glb glb(good);
        c.edit(glb);
        std::string error;
        EXPECT_EQ(ModelAsset::Load(glb.Bytes(), "bad.glb", error), nullptr);
        // The place has to be named in full: file, mesh number, mesh name and primitive.
        EXPECT_NE(error.find("model 'bad.glb': mesh 0 ('Step') primitive 0"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(ModelTest, DamagedBytesGiveAModelOrAMessageNeverACrash) {
    for (const char* file :
         {"models/figure.glb", "models/props.glb", "../tests/fixtures/models/steps_draco.glb"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> good = ReadBytes(fs::path(KESTRANI_CONTENT_DIR) / file);
        // A fixed seed gives the same damage in each run, so a failing round can be repeated.
        uint32_t seed = 12345;
        // Unsigned arithmetic wraps, which is what this generator counts on; the new seed is also
        // the value returned.
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        int refused = 0;
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bytes = good;
            // Writes one to four random bytes. A byte may happen to get its old value, so a round
            // can leave the file unchanged.
            for (int flips = 1 + static_cast<int>(next() % 4); flips > 0; --flips) {
                // Half the damage in the JSON (where structure lives), half anywhere.
                const size_t span = round % 2 ? bytes.size() : std::min<size_t>(bytes.size(), 2000);
                bytes[next() % span] = static_cast<uint8_t>(next());
            }
            std::string error;
            auto model = ModelAsset::Load(bytes, "damaged.glb", error);
            // Either outcome is accepted, as damage to a colour or a position can still make a
            // valid model. Only a refusal has something to check: its message must name the file.
            if (!model) {
                ++refused;
                EXPECT_NE(error.find("model 'damaged.glb': "), std::string::npos) << error;
            }
        }
        // Shows that the damage does reach things the loader checks; if all 400 rounds loaded, the
        // test would prove little.
        EXPECT_GT(refused, 0);
    }
}

TEST_F(ModelTest, FixtureSceneLoadsFromTheContentFolderAndPlays) {
    SceneLoader::SetContentRoot(KESTRANI_CONTENT_DIR);
    // The name has to be registered with its file before the scene can be loaded by that name.
    SceneLoader::RegisterFile("ModelFixture",
                              std::string(KESTRANI_CONTENT_DIR) + "/scenes/ModelFixture.json");
    ASSERT_TRUE(SceneLoader::LoadSceneNow("ModelFixture"));
    GameObject* figure = FindObjectByName("Figure");
    ASSERT_TRUE(figure);
    auto* animator = figure->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    RunFrames(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // Goes through all the goals up to Count, so a goal added later needs a bone on the figure as
    // well.
    for (int g = 0; g < static_cast<int>(AvatarIKGoal::Count); ++g)
        EXPECT_TRUE(animator->GetIKBone(static_cast<AvatarIKGoal>(g)))
            << kAvatarIKGoalNames[static_cast<size_t>(g)];
    animator->SetTrigger("Wave");
    RunFor(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Wave");

    auto* props = FindObjectByName("Props")->GetComponent<Animator>();
    auto* puck = FindObjectByName("Puck")->GetComponent<SkinnedMeshRenderer>();
    // A second of running must leave the shape at zero, so the later change can come only from
    // Play().
    RunFor(1);
    EXPECT_EQ(puck->GetBlendShapeWeight(0), 0) << "held closed";
    props->Play("Open");
    RunFor(1);
    // After a second the clip has reached its end, and the shape is at full weight, which is 1
    // here.
    EXPECT_NEAR(puck->GetBlendShapeWeight(0), 1, 1e-5);
    EXPECT_FALSE(log.Contains("Animator on")) << "every clip channel found its node";
}

}  // namespace
