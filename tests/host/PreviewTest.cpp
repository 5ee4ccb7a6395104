// `kestrani --preview PACK`: a pack's scene alone on the stage, screenshots by script, and
// clear refusals of packs that cannot be shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/Options.h"
#include "host/Preview.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/PackWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/Input.h"
#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, made before the test and removed after it, also when the
// test fails. The folder's name joins the process id and the test's name, so neither parallel
// processes nor tests within one process meet in it.
class Preview : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("kestrani-preview-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a pack with the given prefab as its scene and returns the full path of the file. The
    // clay material is packed each time, so a prefab may refer to clay.mat.json without adding it.
    // The checks are EXPECT and not ASSERT because GoogleTest's fatal checks can't be used in a
    // function that returns a value.
    std::string WritePack(const std::string& name, const std::string& prefab) {
        PackWriter pack(name);
        EXPECT_TRUE(pack.Add("Scene.prefab.json", prefab).ok());
        EXPECT_TRUE(pack.Add("clay.mat.json",
                             R"({"shader": "Lit", "properties": {"_Color": [0.85, 0.4, 0.35, 1]}})")
                        .ok());
        auto written = pack.WriteFile(dir / name);
        EXPECT_TRUE(written.ok()) << written.error();
        return (dir / name).string();
    }
    // Each call overwrites the same script.txt, so a script is good only until the next call in
    // the same test. The stream is a temporary, closed at the end of its statement, so the text is
    // on disk before the path is handed out.
    std::string Script(const std::string& text) {
        const fs::path path = dir / "script.txt";
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST(PreviewOption, TakesAPack) {
    ParseResult r = ParseOptions({"--preview", "scene1"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.preview, "scene1");
    EXPECT_NE(ParseOptions({"--preview"}).error, "");
}

TEST_F(Preview, ShowsThePacksSceneOnTheStageAndTakesScreenshots) {
    // Only the child carries a MeshRenderer; the parent just holds the place. That is why the log
    // line checked below must count exactly one renderer.
    const std::string pack = WritePack("blocks", R"({"objects": [
        {"id": 1, "name": "Blocks"},
        {"id": 2, "name": "Block", "parent": 1, "position": [0, 0.3, 0], "components": [
          {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:Cube"}}},
          {"type": "MeshRenderer", "fields": {"materials": [{"asset": "clay.mat.json"}]}}]}]})");
    const std::string shot = (dir / "shot.png").string();
    // 90x195 is a twelfth of 1080x2340 in each direction: the same tall shape with far fewer
    // pixels to draw.
    RunOutcome run = Kestrani("--headless --render --fast --verbose --screen 90x195 --data-dir " +
                              dir.string() + " --preview " + pack + " --script " +
                              Script("wait 0.2\nscreenshot " + shot + "\n"));
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("Showing pack blocks: 1 prefab(s), 1 renderer(s)"), std::string::npos)
        << run.out;
    std::string error;
    auto png = Texture2D::LoadFromFile(shot, &error);
    // A missing image skips the test instead of failing it, since a machine may have no graphics
    // to draw with. The exit code and the log line have already been checked by then.
    if (!png) GTEST_SKIP() << "no screenshot (no graphics here?): " << run.out;
    ASSERT_EQ(png->width(), 90);
    // The block fills the middle of the framed view; the stage's sky is around it.
    const glm::ivec4 middle(png->GetPixel32(45, 97)), corner(png->GetPixel32(2, 2));
    // The clay material has 0.85 red against 0.35 blue, about 127 steps apart on a scale of 255.
    // Asking for only 40 leaves room for what the light does to the colour.
    EXPECT_GT(middle.x, middle.z + 40) << "clay red in the middle";
    EXPECT_GT(corner.z, corner.x) << "pale blue sky in the corner";
}

// Any model shows: a block 100 m across or 2 mm, standing anywhere, fills the middle of the
// view; and it is seen from its front (+Z, as glTF faces), its red face and not its blue back.
TEST_F(Preview, FramesAModelOfAnySizeFromItsFront) {
    struct Case {
        const char* name;
        float size;
        float height;
    };
    // The columns are the name, the size and the height at which the model stands. The tiny block
    // is also lifted 3 m, so a camera that looked at the origin would miss it.
    for (const Case c : {Case{"a metre", 1, 0}, Case{"a hundred metres", 100, 40},
                         Case{"two millimetres", 0.002f, 3}}) {
        SCOPED_TRACE(c.name);
        // std::to_string writes six decimals, which is enough even for the smallest case: the size
        // 0.002 gives a slab of 0.000200 and an offset of 0.000600. A size some hundred times
        // smaller would start to be written as zero.
        const std::string s = std::to_string(c.size), h = std::to_string(c.height);
        // The model is two thin plates, each a tenth of the size thick and 0.3 sizes from the
        // middle. For the 100 m case that puts the red one at z = 30 and the blue one at z = -30,
        // so whichever is nearer the camera hides the other.
        const std::string slab = std::to_string(c.size * 0.1f), off = std::to_string(c.size * 0.3f);
        PackWriter writer("faces");
        ASSERT_TRUE(writer
                        .Add("clay.mat.json",
                             R"({"shader": "Lit", "properties": {"_Color": [0.85, 0.4, 0.35, 1]}})")
                        .ok());
        // Blue outweighs red here, 0.9 to 0.2, the reverse of the clay. A camera on the wrong side
        // would therefore fail the colour check rather than pass by luck.
        ASSERT_TRUE(writer
                        .Add("ink.mat.json",
                             R"({"shader": "Lit", "properties": {"_Color": [0.2, 0.3, 0.9, 1]}})")
                        .ok());
        ASSERT_TRUE(writer
                        .Add("Scene.prefab.json", R"({"objects": [
            {"id": 1, "name": "Faces", "position": [0, )" +
                                                      h + R"(, 0]},
            {"id": 2, "name": "Front", "parent": 1, "position": [0, 0, )" +
                                                      off + R"(], "scale": [)" + s + ", " + s +
                                                      ", " + slab + R"(], "components": [
              {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:Cube"}}},
              {"type": "MeshRenderer", "fields": {"materials": [{"asset": "clay.mat.json"}]}}]},
            {"id": 3, "name": "Back", "parent": 1, "position": [0, 0, -)" +
                                                      off + R"(], "scale": [)" + s + ", " + s +
                                                      ", " + slab + R"(], "components": [
              {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:Cube"}}},
              {"type": "MeshRenderer", "fields": {"materials": [{"asset": "ink.mat.json"}]}}]}]})")
                        .ok());
        ASSERT_TRUE(writer.WriteFile(dir / "faces").ok());
        const std::string shot = (dir / "faces.png").string();
        RunOutcome run = Kestrani("--headless --render --fast --screen 90x195 --data-dir " +
                                  dir.string() + " --preview " + (dir / "faces").string() +
                                  " --script " + Script("wait 0.2\nscreenshot " + shot + "\n"));
        ASSERT_EQ(run.code, 0) << run.out;
        std::string error;
        auto png = Texture2D::LoadFromFile(shot, &error);
        if (!png) GTEST_SKIP() << "no screenshot (no graphics here?): " << run.out;
        const glm::ivec4 middle(png->GetPixel32(45, 97));
        EXPECT_GT(middle.x, middle.z + 40) << "the red front in the middle";
        // The next case writes to the same file name. Without this, a run that took no screenshot
        // would be judged by the picture of the case before.
        fs::remove(shot);
    }
}

// The scene's flow manager takes day or night from the phone's clock, which --clock pins
// (night starts at 19:00 and ends at 05:00), and the lighting puts that look in force.
TEST_F(Preview, TheClockOptionPicksTheSceneOneLook) {
    // The times come in pairs one minute apart, on both sides of each change, so a limit that is
    // off by a minute or counts the wrong side as inside shows up at once.
    for (auto [clock, look] : {std::pair{"04:59", "night"}, std::pair{"05:00", "day"},
                               std::pair{"18:59", "day"}, std::pair{"19:00", "night"}}) {
        RunOutcome run = Kestrani("--headless --fast --seconds 0.1 --verbose --data-dir " +
                                  dir.string() + " --clock " + clock + " --preview scene1");
        ASSERT_EQ(run.code, 0) << run.out;
        // The look is a C string, and wrapping "day" in std::string makes this compare the text
        // and not two pointers. This line of the log tells what the lighting applied; the next
        // check reads what was chosen, so a choice that never reaches the lighting fails here.
        EXPECT_NE(run.out.find(std::string("the look in force: ") +
                               (look == std::string("day") ? "Day" : "Night")),
                  std::string::npos)
            << clock;
        EXPECT_NE(run.out.find(std::string("SetDayTimeConfig:: ") +
                               (look == std::string("day") ? "Day" : "Night")),
                  std::string::npos)
            << clock;
    }
}

TEST_F(Preview, PacksThatCannotBeShownAreRefusedWithTheReason) {
    std::ofstream(dir / "broken") << "not a zip";
    // The single object has no components, so the pack opens and loads but draws nothing. It is
    // used after the refusals as the case that must pass.
    const std::string empty = WritePack("nothing", R"({"objects": [{"id": 1, "name": "Empty"}]})");
    struct Case {
        std::string pack;
        const char* fragment;
    };
    // The four refusals have different causes: a file that is there but is no pack, a plain name
    // that matches nothing, a path that leads to no file and can't be a name because of its
    // slashes, and a path that leads to a folder.
    const Case cases[] = {
        {(dir / "broken").string(), "does not open"},
        {"no-such-pack", "no pack named no-such-pack"},
        {"../../etc", "no pack file ../../etc, and it is no pack name"},
        {dir.string(), "is a folder"},
    };
    for (const Case& c : cases) {
        RunOutcome run = Kestrani("--headless --fast --seconds 0.1 --data-dir " + dir.string() +
                                  " --preview " + c.pack);
        // 2 is the code for an option that can't be used, as opposed to 1 for a script step that
        // fails during the run.
        EXPECT_EQ(run.code, 2) << c.pack << ": " << run.out;
        EXPECT_NE(run.out.find(c.fragment), std::string::npos) << run.out;
    }
    // A scene with nothing to draw still shows the stage.
    EXPECT_EQ(Kestrani("--headless --fast --seconds 0.1 --data-dir " + dir.string() +
                       " --preview " + empty)
                  .code,
              0);
}

TEST_F(Preview, DraggingOrbitsTheCameraAndRPutsItBack) {
    const std::string pack = WritePack("orbit", R"({"objects": [
        {"id": 1, "name": "Block", "position": [0, 0.5, 0], "components": [
          {"type": "MeshFilter", "fields": {"mesh": {"asset": "builtin:Cube"}}},
          {"type": "MeshRenderer", "fields": {"materials": [{"asset": "clay.mat.json"}]}}]}]})");
    // This test runs the engine inside its own process instead of starting the app, because it
    // needs to read the camera between frames. Time moves only when the test advances this clock.
    ManualClock clock;
    Engine engine(clock);
    // The types are registered before the pack is opened, whose prefab names MeshFilter and
    // MeshRenderer.
    RegisterRenderTypes();
    engine.screen().width = 90;
    engine.screen().height = 195;
    ASSERT_EQ(StartPreview(pack, dir.string()), "");
    // The clock moves before the frame runs, so each frame sees a thirtieth of a second gone by,
    // however long the test really takes.
    auto frame = [&] {
        clock.Advance(1.0 / 30);
        engine.Frame();
    };
    frame();
    Transform* camera = Camera::main()->transform();
    // Home is a copy taken after the first frame, so it stays put while the camera moves. The
    // target is the middle of the block, as given by the prefab's position.
    const glm::vec3 home = camera->position(), target(0, 0.5f, 0);
    // Only the vertical part of the direction is compared: it shows that the camera is tilted
    // towards the middle of the block.
    EXPECT_NEAR(camera->forward().y, glm::normalize(target - home).y, 1e-3f)
        << "looking at the block";

    // The finger goes from x = 30 to x = 70 at an unchanged y, 40 of the screen's 90 pixels. Each
    // phase gets a frame of its own, so the press, the move and the release are seen one after the
    // other.
    InputSystem::InjectTouch(0, TouchPhase::Began, {30, 100});
    frame();
    InputSystem::InjectTouch(0, TouchPhase::Moved, {70, 100});
    frame();
    InputSystem::InjectTouch(0, TouchPhase::Ended, {70, 100});
    frame();
    const glm::vec3 turned = camera->position();
    EXPECT_GT(glm::distance(turned, home), 0.3f) << "a sideways drag goes round the block";
    // The same height and the same distance to the block together mean the camera went round it on
    // a level circle, without zooming or tilting.
    EXPECT_NEAR(turned.y, home.y, 1e-3f);
    EXPECT_NEAR(glm::distance(turned, target), glm::distance(home, target), 1e-3f);

    // The key is pressed for one frame and released for the next, so it does not stay held in the
    // input state.
    InputSystem::InjectKey(KeyCode::R, true);
    frame();
    InputSystem::InjectKey(KeyCode::R, false);
    frame();
    EXPECT_LT(glm::distance(camera->position(), home), 1e-3f);
    // The loaded bundles belong to the whole process, not to this engine. Since the pack was
    // opened in the test's own process, it has to be let go here, before the folder it came from
    // is removed.
    AssetBundle::UnloadAllAssetBundles(true);
}

}  // namespace
