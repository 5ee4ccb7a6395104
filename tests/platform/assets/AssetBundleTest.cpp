/*
 * Exercises asset packs from loading to unloading: lookup by name and type, asynchronous loads,
 * prefab instances, references between assets, and error texts. The tests build pack bytes with
 * Pack or PackWriter, open most of them through the fixture's Load, and then ask the bundle for
 * assets. Asynchronous requests are carried forward by RunFrames, which also completes the
 * destruction of objects. Loaded packs are kept in a process-wide list that allows one pack per
 * name, so the fixture empties it after each test.
 */
#include "platform/assets/AssetBundle.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/AssetBundleRequest.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/PackAssetTypes.h"
#include "platform/assets/PackWriter.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/AssetLoaders.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/platform/assets/TestFiles.h"
#include "tests/support/EngineFixture.h"

using namespace assets_test;

namespace {

// A prefab component holding what packs hand out: an asset and a reference inside its tree.
class CardView : public Behaviour {
public:
    // Written in prefab JSON as {"asset": path}, and looked up in the pack the prefab came from.
    std::shared_ptr<TextAsset> label;
    // Written in prefab JSON as {"object": id}, and bound to the object with that id in the same
    // instance.
    Ref<GameObject> target;
    float speed = 0;
    // Counts Awake calls over all instances. Being static it outlives a test, so the fixture
    // constructor sets it back to zero.
    static inline int awakened = 0;
    void Awake() override { ++awakened; }

    // Shows each field to a visitor. The strings are the keys under "fields" in the prefab JSON,
    // and the member's type decides which JSON values fit: "speed": "fast" is refused as a wrong
    // type.
    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("target", target);
        v("speed", speed);
    }
};

// A made-up asset type, registered the way other libraries add theirs.
class Swatch : public Asset {
public:
    // Holds the entry's bytes unchanged, for example "#ff0000".
    std::string colour;
};

// A component that refers to another prefab, used to build nested errors and reference cycles.
class Spawner : public Component {
public:
    std::shared_ptr<GameObjectAsset> prefab;
    template <class V>
    void Fields(V& v) {
        v("prefab", prefab);
    }
};

// Its field has an asset type whose loader is registered inside a single test. The fixture
// constructor registers this component earlier, so component registration must not depend on that
// loader being present.
class Palette : public Component {
public:
    std::shared_ptr<Swatch> swatch;
    template <class V>
    void Fields(V& v) {
        v("swatch", swatch);
    }
};

// The ids tie the tree together: object 2 names object 1 as its parent, so Card is the root and
// Face its child, and the target field of Card points down at Face.
const char* kCardPrefab = R"({"objects": [
  {"id": 1, "name": "Card", "position": [1, 2, 3],
   "components": [{"type": "CardView", "fields": {
       "label": {"asset": "text/label.txt"}, "target": {"object": 2}, "speed": 2.5}}]},
  {"id": 2, "name": "Face", "parent": 1}]})";

// Builds pack bytes from path and content pairs. If writing fails, the failure is recorded and an
// empty vector comes back, so that no failed result is dereferenced.
std::vector<std::uint8_t> Pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    PackWriter writer("test");
    for (const auto& [path, text] : entries) EXPECT_TRUE(writer.Add(path, text));
    auto bytes = writer.Write();
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// The entries are listed out of path order, so tests that expect sorted names can't pass on
// insertion order. The blob has no zero byte, which would end the string literal early and lose
// the bytes after it.
std::vector<std::uint8_t> CardPack() {
    return Pack({{"prefabs/Card.prefab.json", kCardPrefab},
                 {"text/label.txt", "Scene one"},
                 {"data/blob.bin", "\x01\x02\x03"}});
}

class AssetBundleTest : public EngineFixture {
protected:
    // Runs for every test, so the same types are registered repeatedly under the same names.
    AssetBundleTest() {
        TypeRegistry::Instance().RegisterComponent<CardView>("CardView");
        TypeRegistry::Instance().RegisterComponent<Palette>("Palette");
        TypeRegistry::Instance().RegisterComponent<Spawner>("Spawner");
        CardView::awakened = 0;
    }
    // A pack left loaded would make the next test that loads the same name fail. This destructor
    // runs before that of EngineFixture, so the packs go while the base fixture still exists.
    ~AssetBundleTest() override { AssetBundle::UnloadAllAssetBundles(false); }

    // Records a test failure and returns null when the pack is refused. Tests that expect a
    // refusal therefore call LoadFromMemory or LoadFromFile directly.
    std::shared_ptr<AssetBundle> Load(std::string name, std::vector<std::uint8_t> bytes) {
        auto bundle = AssetBundle::LoadFromMemory(std::move(name), std::move(bytes));
        EXPECT_TRUE(bundle) << bundle.error();
        return bundle ? *bundle : nullptr;
    }

    // Skips null slots and objects already marked for destruction, so something built and
    // destroyed within the same frame counts as gone without running another frame.
    std::size_t LiveObjects() const {
        std::size_t count = 0;
        for (const auto& go : engine->objects()) count += go && !go->destroyPending();
        return count;
    }
};

TEST_F(AssetBundleTest, LoadsAllAssetsOverLaterFrames) {
    auto bundle = Load("cards", CardPack());
    auto request = bundle->LoadAllAssetsAsync();
    int completions = 0;
    // Set before the first frame, so the callback is in place when the request completes. The
    // count is read again after further frames to show that it fires once.
    request->SetCompletedCallback([&](const AssetBundleRequest&) { ++completions; });
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);

    // One frame is enough because the three small entries come nowhere near a frame's share of
    // bytes.
    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->error(), "");
    // Path order, each entry as its own type.
    ASSERT_EQ(request->allAssets().size(), 3u);
    // Index 0 is data/blob.bin, index 1 prefabs/Card.prefab.json and index 2 text/label.txt.
    EXPECT_NE(std::dynamic_pointer_cast<BinaryAsset>(request->allAssets()[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<GameObjectAsset>(request->allAssets()[1]), nullptr);
    auto label = std::dynamic_pointer_cast<TextAsset>(request->allAssets()[2]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Scene one");
    EXPECT_EQ(label->name, "label");
    EXPECT_EQ(label->path, "text/label.txt");

    // Only the prefabs, when asked for them; the same objects as before.
    auto prefabs = bundle->LoadAllAssetsAsync<GameObjectAsset>();
    RunFrames(1);
    ASSERT_EQ(prefabs->allAssets().size(), 1u);
    // asset() gives the first element of allAssets(), here the only prefab.
    EXPECT_EQ(prefabs->asset(), request->allAssets()[1]);
    // Checking the prefabs built nothing that stayed, and woke nothing.
    EXPECT_EQ(LiveObjects(), 0u);
    EXPECT_EQ(CardView::awakened, 0);
    RunFrames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(AssetBundleTest, LargePacksLoadByShareOfBytesPerFrame) {
    // Each entry takes 5/8 of a frame's share. The first leaves 3/8 unused, so the second may
    // start and brings the total to 10/8; the third has to wait. Two of four entries per frame
    // give a progress of 0.5 and then 1.0.
    const std::size_t size = AssetLoadSystem::kBytesPerFrame * 5 / 8;
    PackWriter writer("big");
    for (const char* path : {"a.png", "b.png", "c.png", "d.png"}) {
        ASSERT_TRUE(writer.Add(path, NoiseBytes(size, 7)));
    }
    auto bundle = Load("big", *writer.Write());
    auto request = bundle->LoadAllAssetsAsync<BinaryAsset>();
    std::vector<float> progress;
    // The limit of ten frames ends the loop if the request gets stuck, and the comparison below
    // then fails instead of the test hanging.
    while (!request->isDone() && progress.size() < 10) {
        RunFrames(1);
        progress.push_back(request->progress());
    }
    // Two entries fit a frame's share (the second one starts inside it).
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(request->allAssets().size(), 4u);
}

TEST_F(AssetBundleTest, AssetsAreFoundByPathPathWithoutSuffixOrName) {
    auto bundle = Load("cards", CardPack());
    // The short name is the file name without its folder and without the whole ".prefab.json"
    // suffix.
    auto prefab = bundle->LoadAsset<GameObjectAsset>("Card");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(bundle->LoadAsset<GameObjectAsset>("prefabs/Card"), prefab);
    EXPECT_EQ(bundle->LoadAsset<GameObjectAsset>("prefabs/Card.prefab.json"), prefab);
    // Asking for the base type accepts an asset of whatever type the entry has.
    EXPECT_EQ(bundle->LoadAsset("Card", typeid(Asset)), prefab);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("label")->text, "Scene one");
    EXPECT_EQ(bundle->LoadAsset<BinaryAsset>("blob")->bytes.size(), 3u);
    // Any entry reads as bytes by its path; a name of another type finds nothing.
    EXPECT_EQ(bundle->LoadAsset<BinaryAsset>("text/label.txt")->bytes.size(), 9u);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Card"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<GameObjectAsset>("Missing"), nullptr);
    EXPECT_TRUE(bundle->Contains("label"));
    EXPECT_FALSE(bundle->Contains("Missing"));
    EXPECT_EQ(
        bundle->GetAllAssetNames(),
        (std::vector<std::string>{"data/blob.bin", "prefabs/Card.prefab.json", "text/label.txt"}));
}

TEST_F(AssetBundleTest, InstancesGetTheirReferencesAndShareThePacksAssets) {
    auto bundle = Load("cards", CardPack());
    auto prefab = bundle->LoadAsset<GameObjectAsset>("Card");
    ASSERT_NE(prefab, nullptr);
    GameObject* parent = GameObject::Create("Holder");
    parent->transform()->SetPosition({10, 0, 0});

    // Without a position the prefab's stored one is taken relative to the parent: (10, 0, 0) + (1,
    // 2, 3) = (11, 2, 3).
    GameObject* stored = prefab->Instantiate(parent->transform());
    // An explicit position is in world space even with a parent, so the result is (0, 5, 0) and
    // not (10, 5, 0). glm::quat takes w first, which makes this the identity rotation.
    GameObject* placed = prefab->Instantiate({0, 5, 0}, glm::quat(1, 0, 0, 0), parent->transform());
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(stored->name(), "Card(Clone)");
    EXPECT_EQ(stored->transform()->position(), glm::vec3(11, 2, 3));
    EXPECT_EQ(placed->transform()->position(), glm::vec3(0, 5, 0));
    // Each instance has one CardView, and Awake has run by the time Instantiate returns, with no
    // frame in between.
    EXPECT_EQ(CardView::awakened, 2);

    auto* first = stored->GetComponent<CardView>();
    auto* second = placed->GetComponent<CardView>();
    EXPECT_EQ(first->speed, 2.5f);
    // The object reference must lead to this instance's own Face. A reference shared between
    // instances would pass one of these two checks at most.
    EXPECT_EQ(first->target.get(), stored->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(second->target.get(), placed->transform()->GetChild(0)->gameObject());
    // One asset object per entry, whoever asks for it.
    EXPECT_EQ(first->label, second->label);
    EXPECT_EQ(first->label, bundle->LoadAsset<TextAsset>("label"));
}

TEST_F(AssetBundleTest, UnloadWithObjectsDestroysInstancesWithoutKeepsThem) {
    auto cards = Load("cards", CardPack());
    auto kept = Load("kept", CardPack());
    auto cardPrefab = cards->LoadAsset<GameObjectAsset>("Card");
    auto keptPrefab = kept->LoadAsset<GameObjectAsset>("Card");
    // Ref turns empty once its object is destroyed, so these can be tested after the objects are
    // gone, where raw pointers would dangle.
    Ref<GameObject> doomed = cardPrefab->Instantiate();
    Ref<GameObject> survivor = keptPrefab->Instantiate();
    Ref<GameObject> unrelated = GameObject::Create("Unrelated");

    // The packs leave the loaded list at once, but the instances are checked only after a frame
    // has run, when their destruction has been carried out.
    cards->Unload(true);
    kept->Unload(false);
    EXPECT_FALSE(cards->isLoaded());
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    RunFrames(1);
    EXPECT_FALSE(doomed);
    EXPECT_TRUE(survivor);
    EXPECT_TRUE(unrelated);
    // The component still holds its label although the pack it came from is closed.
    EXPECT_NE(survivor->GetComponent<CardView>()->label, nullptr);

    // A prefab kept past Unload(false) still builds, with its assets; one whose pack went
    // with its objects does not.
    GameObject* again = keptPrefab->Instantiate();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<CardView>()->label->text, "Scene one");
    // The failure is a null result plus a log line naming the pack and the prefab. The caller's
    // shared pointer keeps the prefab object alive, but it can no longer build.
    EXPECT_EQ(cardPrefab->Instantiate(), nullptr);
    EXPECT_TRUE(log.Contains("pack 'cards' prefab 'Card': the pack was unloaded"));
    EXPECT_EQ(cards->LoadAsset<TextAsset>("label"), nullptr);
    // Objects made after Unload(false) belong to no pack.
    kept->Unload(true);
    RunFrames(1);
    EXPECT_TRUE(survivor);
}

TEST_F(AssetBundleTest, OnePackOfANameAtATime) {
    auto first = Load("menu", CardPack());
    auto duplicate = AssetBundle::LoadFromMemory("menu", CardPack());
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error(),
              "pack 'menu': cannot be loaded because a pack of that name is loaded already; "
              "unload it first");
    TempFolder folder;
    // A pack loaded from a file takes the file name as its name, so this one collides with "menu"
    // although the first came from memory.
    WriteFile(folder / "menu", CardPack());
    EXPECT_FALSE(AssetBundle::LoadFromFile(folder / "menu"));
    ASSERT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles()[0], first);

    // Unloading frees the name even though first still points to the old bundle.
    first->Unload(false);
    auto again = AssetBundle::LoadFromFile(folder / "menu");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ((*again)->name(), "menu");
    EXPECT_FALSE(AssetBundle::LoadFromMemory("junk", Bytes("not a zip")));
}

TEST_F(AssetBundleTest, BadPrefabsFailTheLoadNamingPackObjectAndField) {
    struct Case {
        const char* prefab;
        const char* error;
    };
    // Each error text is the beginning of the expected message, since a JSON parser may add detail
    // after it. In the Spawner case the messages are chained: the outer prefab, object and field
    // come first, then the complete error of the prefab it refers to.
    const Case cases[] = {
        {R"({"objects": [{"id": 1, "name": "Root", "components": [{"type": "Nope"}]}]})",
         "pack 'bad' prefab 'Broken': object 'Root': unknown component type 'Nope'"},
        {R"({"objects": [{"id": 1, "name": "Root", "components": [
            {"type": "CardView", "fields": {"speed": "fast"}}]}]})",
         "pack 'bad' prefab 'Broken': object 'Root' component CardView: field 'speed': wrong type"},
        {R"({"objects": [{"id": 1, "name": "Root"}, {"id": 2, "name": "Child", "parent": 1,
            "components": [{"type": "CardView", "fields": {"label": {"asset": "gone.txt"}}}]}]})",
         "pack 'bad' prefab 'Broken': object 'Child' component CardView: field 'label': asset "
         "'gone.txt' is not in pack 'bad'"},
        {R"({"objects": [{"id": 1, "name": "A"}, {"id": 2, "name": "B"}]})",
         "pack 'bad' prefab 'Broken': a prefab has exactly one root object, this one has 2"},
        {R"({"objects": [{"id": 1, "name": "Root", "components": [
            {"type": "Spawner", "fields": {"prefab": {"asset": "Faulty.prefab.json"}}}]}]})",
         "pack 'bad' prefab 'Broken': object 'Root' component Spawner: field 'prefab': pack "
         "'bad' prefab 'Faulty': object 'Root': unknown component type 'Nope'"},
        {"{\"objects\": [", "pack 'bad' prefab 'Broken': not valid JSON"},
    };
    for (const Case& c : cases) {
        // Broken changes with the case, Faulty has the same unknown component each time, and Good
        // is the one prefab that must load.
        auto bundle = Load(
            "bad",
            Pack({{"Broken.prefab.json", c.prefab},
                  {"Faulty.prefab.json",
                   R"({"objects": [{"id": 1, "name": "Root", "components": [{"type": "Nope"}]}]})"},
                  {"Good.prefab.json", R"({"objects": [{"id": 1}]})"}}));
        auto loaded = bundle->TryLoadAsset<GameObjectAsset>("Broken");
        ASSERT_FALSE(loaded) << c.prefab;
        EXPECT_EQ(loaded.error().substr(0, std::string(c.error).size()), c.error) << c.prefab;
        // Checking a prefab may fail after part of its tree was built, as with the Child case, and
        // no part of it may remain.
        EXPECT_EQ(LiveObjects(), 0u) << c.prefab;

        auto request = bundle->LoadAllAssetsAsync();
        RunFrames(1);
        // Two or three entries are tried after the first failure or before it, yet the request
        // keeps the error of Broken, which precedes Faulty in path order. Good is still delivered,
        // so one bad entry does not stop the others.
        EXPECT_EQ(request->error(), loaded.error());
        ASSERT_EQ(request->allAssets().size(), 1u);
        // The only object in Good has no name, so the asset's name comes from the file.
        EXPECT_EQ(request->asset()->name, "Good");
        // Frees the name "bad" for the next case.
        bundle->Unload(true);
    }
}

TEST_F(AssetBundleTest, PrefabsMayReferToThemselvesAndToEachOther) {
    // A refers to B and B back to A, while Self refers to itself. A load that followed each
    // reference afresh would never end, so an asset already being loaded has to be reused.
    auto bundle = Load("loop", Pack({{"A.prefab.json", R"({"objects": [{"id": 1, "components": [
                                         {"type": "Spawner", "fields": {"prefab": {"asset": "B.prefab.json"}}}]}]})"},
                                     {"B.prefab.json", R"({"objects": [{"id": 1, "components": [
                                         {"type": "Spawner", "fields": {"prefab": {"asset": "A.prefab.json"}}}]}]})"},
                                     {"Self.prefab.json", R"({"objects": [{"id": 1, "components": [
                                         {"type": "Spawner", "fields": {"prefab": {"asset": "Self.prefab.json"}}}]}]})"}}));
    auto self = bundle->LoadAsset<GameObjectAsset>("Self");
    ASSERT_NE(self, nullptr);
    // The reference must be the very same asset object, not a second copy of the prefab.
    EXPECT_EQ(self->Instantiate()->GetComponent<Spawner>()->prefab, self);
    auto a = bundle->LoadAsset<GameObjectAsset>("A");
    auto b = bundle->LoadAsset<GameObjectAsset>("B");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Instantiate()->GetComponent<Spawner>()->prefab, b);
    EXPECT_EQ(b->Instantiate()->GetComponent<Spawner>()->prefab, a);
}

TEST_F(AssetBundleTest, OtherLibrariesAddAssetTypes) {
    // First of two registrations: this one turns bytes into a Swatch. A loader reports failure by
    // returning null and putting the reason in error, which ends up in the log behind the pack and
    // entry names.
    AssetLoaders::Register<Swatch>([](std::span<const std::uint8_t> bytes, const std::string&,
                                      std::string& error) -> std::shared_ptr<Swatch> {
        if (bytes.empty()) {
            error = "an empty swatch";
            return nullptr;
        }
        auto swatch = std::make_shared<Swatch>();
        swatch->colour.assign(bytes.begin(), bytes.end());
        return swatch;
    });
    // Second registration: entries ending in .swatch now count as this type, so they are found by
    // short name and by LoadAllAssets.
    PackAssetTypes::Register<Swatch>({".swatch"});
    auto bundle = Load("paint", Pack({{"colours/red.swatch", "#ff0000"},
                                      {"colours/none.swatch", ""},
                                      {"Brush.prefab.json", R"({"objects": [{"id": 1,
                                          "components": [{"type": "Palette", "fields": {
                                          "swatch": {"asset": "colours/red.swatch"}}}]}]})"}}));
    EXPECT_EQ(bundle->LoadAsset<Swatch>("red")->colour, "#ff0000");
    GameObject* brush = bundle->LoadAsset<GameObjectAsset>("Brush")->Instantiate();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->GetComponent<Palette>()->swatch, bundle->LoadAsset<Swatch>("red"));

    // The empty swatch is skipped and logged while red is still returned, hence one asset from two
    // entries.
    auto all = bundle->LoadAllAssets(typeid(Swatch));
    EXPECT_EQ(all.size(), 1u);
    EXPECT_TRUE(log.Contains("pack 'paint': entry 'colours/none.swatch': an empty swatch"));
}

TEST_F(AssetBundleTest, UnloadingDuringAnAsyncLoadEndsItWithAnError) {
    auto bundle = Load("cards", CardPack());
    auto request = bundle->LoadAllAssetsAsync();
    // No frame has run yet, so the request has not loaded an entry. It must still finish, or code
    // waiting for it would hang, and it does so on the next frame with an error and no assets.
    bundle->Unload(false);
    RunFrames(1);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "pack 'cards': was unloaded before its assets were loaded");
    EXPECT_TRUE(request->allAssets().empty());
}

TEST_F(AssetBundleTest, TheManifestIsAnAssetOfItsPack) {
    AssetBundleManifest manifest;
    // scene2 is added before menu so that the order check can tell insertion order from sorted
    // order.
    ASSERT_TRUE(manifest.Add("scene2", Hash128(1, 2)));
    ASSERT_TRUE(manifest.Add("menu", Hash128(3, 4)));
    PackWriter writer("Linux");
    ASSERT_TRUE(manifest.WriteTo(writer));
    auto bundle = Load("Linux", *writer.Write());
    auto loaded = bundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kObjectName);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetAllAssetBundles(), (std::vector<std::string>{"scene2", "menu"}));
    EXPECT_EQ(loaded->GetAssetBundleHash("menu"), Hash128(3, 4));
    // Other JSON stays text.
    auto other = Load(
        "notes", Pack({{"AssetBundleManifest.txt", "x"}, {"x/AssetBundleManifest.json", "{}"}}));
    EXPECT_EQ(other->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kObjectName), nullptr);
    EXPECT_NE(other->LoadAsset<TextAsset>("x/AssetBundleManifest.json"), nullptr);
}

}  // namespace
