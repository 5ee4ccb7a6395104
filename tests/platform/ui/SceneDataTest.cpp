/*
 * Loads a small menu from JSON and works it as a player would, to check that fields, assets and
 * event calls in scene data end up in live components. The fixture registers a Recorder component
 * and its methods, because the scene refers to them by name. Load() then parses the text and
 * builds the objects, and UiTestDriver finds and taps them by path. The other tests cover an asset
 * that can't be decoded and the reasons the driver gives for refusing a tap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/AssetLoaders.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/gfx/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTestDriver.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Receives the calls wired up in the scene, so the tests can see that they arrived, how often and
// with what value.
class Recorder : public Behaviour {
public:
    int plays = 0;
    std::vector<bool> switches;
    void Play() { ++plays; }
    void Switch(bool on) { switches.push_back(on); }
};

// Encodes a real image, so the loader has to decode it and the sprite's size can be traced back to
// w and h.
std::vector<uint8_t> PngBytes(int w, int h) {
    Texture2D t(w, h);
    t.Fill({255, 0, 0, 255});
    return t.EncodeToPNG();
}

// Objects refer to each other by id, with parent 0 for a root, and both controls call methods on
// object 1, the Menu that holds the Recorder. Enums are stored as numbers: image type 3 is Filled,
// fill method 0 Horizontal and alignment 4 MiddleCenter.
const char* kScene = R"({"objects": [
  {"id": 1, "name": "Menu", "parent": 0, "components": [
    {"type": "RectTransform", "fields": {}},
    {"type": "Canvas", "fields": {"sortingOrder": 2, "referenceResolution": [200, 400]}},
    {"type": "Recorder"}]},
  {"id": 2, "name": "Play", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
      "pivot": [0.5, 0], "sizeDelta": [100, 40], "anchoredPosition": [0, 20]}},
    {"type": "Image", "fields": {"color": [1, 1, 1, 0.5], "sprite": {"asset": "ui/play.png"},
      "type": 3, "fillMethod": 0, "fillAmount": 0.25}},
    {"type": "Button", "fields": {"onClick": {"calls": [{"target": {"object": 1}, "method": "Play", "argument": null}]}}}]},
  {"id": 3, "name": "Sound", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [50, 50], "anchoredPosition": [0, 50]}},
    {"type": "CanvasGroup", "fields": {"alpha": 0.5}},
    {"type": "RawImage", "fields": {"uvRect": {"x": 0.25, "width": 0.5}}},
    {"type": "Toggle", "fields": {"isOn": false, "onValueChanged": {"calls": [{"target": {"object": 1}, "method": "Switch"}]}}}]},
  {"id": 4, "name": "Title", "parent": 1, "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, 150]}},
    {"type": "Text", "fields": {"text": "Kestrani", "fontSize": 20, "alignment": 4, "raycastTarget": false}}]}
]})";

class SceneDataTest : public UiFixture {
protected:
    // The names must be registered before Load(), which looks up component types and call targets
    // by these strings.
    SceneDataTest() {
        TypeRegistry::Instance().RegisterComponent<Recorder>("Recorder");
        TypeRegistry::Instance().RegisterMethod("Play", &Recorder::Play);
        TypeRegistry::Instance().RegisterMethod("Switch", &Recorder::Switch);
    }

    PrefabLoadResult Load(std::vector<uint8_t> png) {
        PrefabLoadOptions options;
        // Serves the same bytes for whatever path is asked for. They are captured by value, so the
        // loader function owns its own copy.
        options.assets = [png](const std::string& path, std::type_index type, std::string& error) {
            return AssetLoaders::Load(type, png, path, error);
        };
        std::string error;
        return LoadObjects(ParseJson(kScene, error), options);
    }
};

TEST_F(SceneDataTest, ASceneFileBuildsWorkingControls) {
    PrefabLoadResult r = Load(PngBytes(8, 4));
    ASSERT_EQ(r.error, "");
    Frame();
    auto* recorder = r.roots.front()->GetComponent<Recorder>();

    GameObject* play = UiTestDriver::Find("Menu/Play");
    ASSERT_NE(play, nullptr);
    auto* image = play->GetComponent<Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->size(), glm::vec2(8, 4));
    EXPECT_EQ(image->sprite->path, "ui/play.png");
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->clampedFillAmount(), 0.25f);
    EXPECT_TRUE(image->mainTexture());
    // The reference resolution doubles everything on the 400 x 800 screen.
    EXPECT_EQ(image->screenRect(), (Rect{100, 40, 200, 80}));

    EXPECT_EQ(UiTestDriver::Tap("Menu/Play"), "");
    // The tap is played out over the following frames, so the click is counted only after they
    // have run.
    RunFrames(2);
    EXPECT_EQ(recorder->plays, 1);

    // The toggle's scene call receives the new value.
    EXPECT_EQ(UiTestDriver::Tap("Sound"), "");
    RunFrames(2);
    EXPECT_EQ(recorder->switches, (std::vector<bool>{true}));
    auto* raw = UiTestDriver::Find("Sound")->GetComponent<RawImage>();
    // The scene gives only x and width; y and height keep their defaults of 0 and 1.
    EXPECT_EQ(raw->uvRect, (Rect{0.25f, 0, 0.5f, 1}));
    // The group's alpha of 0.5 on the same object applies to the image's own full alpha.
    EXPECT_FLOAT_EQ(raw->effectiveColor().w, 0.5f);

    auto* title = UiTestDriver::Find("Menu/Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "Kestrani");
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_FLOAT_EQ(title->preferredWidth(), 8 * 10.0f);  // the estimate: half a size per letter
}

TEST_F(SceneDataTest, AnUnreadableSpriteNamesItsFile) {
    // Three bytes that are no image: the load fails as a whole and leaves no half-built objects in
    // the result.
    PrefabLoadResult r = Load({1, 2, 3});
    EXPECT_NE(r.error.find("ui/play.png"), std::string::npos) << r.error;
    EXPECT_TRUE(r.roots.empty());
}

TEST_F(SceneDataTest, TheDriverExplainsWhyItCannotTap) {
    ASSERT_EQ(Load(PngBytes(2, 2)).error, "");
    Frame();
    EXPECT_EQ(UiTestDriver::Tap("Menu/Nothing"), "no active UI element at 'Menu/Nothing'");
    // Title is not a raycast target and has no graphic behind it, so the ray finds nothing at all.
    EXPECT_EQ(UiTestDriver::Tap("Menu/Title"), "nothing takes pointers at the centre of 'Title'");
    RectTransform* menu = UiTestDriver::Find("Menu")->GetComponent<RectTransform>();
    // 200 x 400 units fill the screen at scale 2, and as the last child the cover lies over
    // everything else.
    MakeImage("Cover", menu, {0, 0}, {200, 400});
    EXPECT_EQ(UiTestDriver::Tap("Play"), "'Play' is covered by 'Cover'");
    // Moves the button to 500 units below the bottom edge. The cover is still there, but being off
    // screen is the reason reported.
    UiTestDriver::Find("Menu/Play")->GetComponent<RectTransform>()->SetAnchoredPosition({0, -500});
    EXPECT_EQ(UiTestDriver::Tap("Play"), "'Play' is off screen");
}

}  // namespace
