// Models through the pack pipeline: the pack tool checks and packs a .glb with its controller
// and prefab; the pack loads, its prefab places the figure and the animator plays its clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/model/ModelAsset.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"
#include "tools/packtool/PackBuild.h"

namespace fs = std::filesystem;

namespace {

// Clips are named as model path, '#', clip name, and the event's argument is a path that has to be
// in the same pack. Idle loops and leaves for Wave on the trigger. Wave has no trigger of its own
// to go back: at exit time 1, the end of its one-second clip, it blends to Idle over 0.2 s.
const char* kController = R"({"parameters": [{"name": "Wave", "type": "Trigger"}],
  "layers": [{"defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "models/figure.glb#Idle", "loop": true,
     "events": [{"time": 0.1, "function": "Say", "argument": {"asset": "lines/hello.txt"}}],
     "transitions": [{"to": "Wave", "duration": 0.2, "conditions": [{"parameter": "Wave"}]}]},
    {"name": "Wave", "clip": "models/figure.glb#Wave",
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.2}]}]}]})";

// Object 3 carries "node" where the others carry "name": it makes no new object but reaches into
// the model placed by object 2 and changes the layer of the node already there. The IK bone path
// starts below Hero, the object that holds the Animator.
const char* kPrefab = R"({"objects": [
  {"id": 1, "name": "Scene"},
  {"id": 2, "parent": 1, "name": "Hero", "model": {"asset": "models/figure.glb"},
   "components": [{"type": "Animator", "fields": {"controller": {"asset": "anim/Hero.controller.json"},
                   "ikBones": {"rightHand": "Armature/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R"}}},
                  {"type": "Speaker"}]},
  {"id": 3, "parent": 2, "node": "Body", "layer": 4}]})";

// Takes an asset as its event argument, as a clip's sound cue would.
class Speaker : public Behaviour {
public:
    std::vector<std::string> heard;
    // An asset that did not resolve is recorded as "(none)", so it shows up as a wrong text in the
    // comparison and not as a crash inside the event call.
    void Say(std::shared_ptr<TextAsset> line) { heard.push_back(line ? line->text : "(none)"); }
};

// Replaces a file already at the path, which the refusal cases rely on. The stream is a temporary
// that closes at the end of its statement, so the text is on disk before the pack tool reads it.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class ModelPackTest : public EngineFixture {
protected:
    ModelPackTest() {
        // The registry is one instance for the whole process while the fixture is constructed per
        // test, so a static initializer keeps registration to a single run.
        static bool once = [] {
            RegisterRenderTypes();
            RegisterAnimTypes();
            RegisterModelTypes();
            TypeRegistry::Instance().RegisterComponent<Speaker>("Speaker");
            TypeRegistry::Instance().RegisterMethod<Speaker, std::shared_ptr<TextAsset>>("Say", &Speaker::Say);
            return true;
        }();
        (void)once;
        source = dataDir() / "packs";
        fs::create_directories(source / "scene1" / "models");
        // copy_file without options throws when the target exists, so each test needs a data
        // folder that does not hold the figure yet.
        fs::copy_file(fs::path(KESTRANI_CONTENT_DIR) / "models/figure.glb", source / "scene1/models/figure.glb");
        Write(source / "scene1/anim/Hero.controller.json", kController);
        Write(source / "scene1/Scene.prefab.json", kPrefab);
        Write(source / "scene1/lines/hello.txt", "hello");
    }
    // Runs even when an ASSERT has left the test body early, so a bundle loaded by one test is not
    // still loaded in the next.
    ~ModelPackTest() override { AssetBundle::UnloadAllAssetBundles(true); }

    fs::path source;
};

TEST_F(ModelPackTest, PackedFigurePlaysItsControllerFromThePrefab) {
    // The folder scene1 under the source becomes one pack file of the same name in the output
    // folder.
    auto built = packtool::BuildPacks(source, dataDir() / "out");
    ASSERT_TRUE(built) << built.error();
    auto bundle = AssetBundle::LoadFromFile(dataDir() / "out" / "scene1");
    ASSERT_TRUE(bundle) << bundle.error();
    EXPECT_TRUE((*bundle)->LoadAsset<ModelAsset>("figure")) << "a .glb entry is a model by its kind";
    auto prefab = (*bundle)->LoadAsset<GameObjectAsset>("Scene");
    ASSERT_TRUE(prefab);
    GameObject* scene = prefab->Instantiate();
    ASSERT_TRUE(scene);
    Transform* hero = scene->transform()->Find("Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->Find("Body")->gameObject()->layer(), 4) << "the node entry changed the model's node";
    auto* animator = hero->gameObject()->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller);
    // The prefab gives the hand as a path text. It has not been looked up right after Instantiate,
    // and one frame later the same call returns the node.
    EXPECT_EQ(animator->GetIKBone(AvatarIKGoal::RightHand), nullptr) << "bound on first use";
    RunFrames(1);
    EXPECT_EQ(animator->GetIKBone(AvatarIKGoal::RightHand), hero->Find("Armature/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // This carries Idle past its event at 0.1 s but not to the end of the two-second clip, so the
    // line is heard exactly once.
    RunFor(0.2);
    EXPECT_EQ(hero->gameObject()->GetComponent<Speaker>()->heard, std::vector<std::string>{"hello"})
        << "the event's asset argument came from the pack";
    animator->SetTrigger("Wave");
    // Half a second covers the 0.2 s blend into Wave. One more second makes 1.5 s since the
    // trigger, beyond Wave's exit at 1 s plus the 0.2 s blend back.
    RunFor(0.5);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Wave");
    RunFor(1.0);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle") << "back after its exit time";
    std::vector<DrawItem> items;
    hero->Find("Body")->gameObject()->GetComponent<SkinnedMeshRenderer>()->CollectDrawItems(items);
    // One draw item per submesh, both posed by the figure's 16 joints.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].jointMatrices.size(), 16u);
}

TEST_F(ModelPackTest, PackToolRefusesBrokenModelsAndControllersNamingMissingClips) {
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"scene1/models/broken.glb", "glTF\x02\0\0\0garbage", "models/broken.glb"},
        {"scene1/anim/Hero.controller.json",
         R"({"layers": [{"states": [{"name": "Dance", "clip": "models/figure.glb#Dance"}]}]})",
         "model 'models/figure.glb' has no clip 'Dance' (it has: Idle, Wave)"},
        {"scene1/anim/Hero.controller.json",
         R"({"layers": [{"states": [{"name": "Dance", "clip": "models/other.glb#Dance"}]}]})",
         "'models/other.glb' is not a model in the pack"},
        {"scene1/anim/Hero.controller.json", R"({"layers": [{"states": []}]})", "layer 'Base Layer' has no states"},
        {"scene1/anim/Hero.controller.json",
         R"({"layers": [{"states": [{"name": "A", "events": [{"function": "Say", "argument": {"asset": "lines/bye.txt"}}]}]}]})",
         "state 'A' event 'Say': 'lines/bye.txt' is not in the pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Either adds a broken model beside the good one or overwrites the controller, so the pack
        // has a single fault for the tool to find.
        Write(source / c.file, c.text);
        auto built = packtool::BuildPacks(source, dataDir() / "bad");
        ASSERT_FALSE(built);
        EXPECT_NE(built.error().find(c.message), std::string::npos) << built.error();
        EXPECT_FALSE(fs::exists(dataDir() / "bad" / "scene1")) << "nothing is written";
        // A broken model left behind would make the following cases fail for the wrong reason. The
        // controller is written back whichever file the case touched.
        fs::remove(source / c.file);
        Write(source / "scene1/anim/Hero.controller.json", kController);
    }
}

}  // namespace
