// A scene card's states, its free-space check and what a failed download leaves behind.
#include "platform/engine/LoadBudget.h"
#include "platform/ui/UiSystem.h"
#include "src/menu/DataManager.h"
#include "tests/src/menu/MenuFixture.h"

using namespace menutest;

namespace {

// Fixture for the card tests: it brings the menu to a known point through real frames and network
// traffic, then reads the card's state, its buttons, the pop-ups and the record. The helpers use
// ASSERT, which in gtest leaves only the helper it stands in, so the calling test still runs on
// after such a failure.
class SceneCards : public MenuFixture {
protected:
    // The menu with its online cards, scene 1 the current card.
    void OnlineMenu() {
        EnterMenu();
        ASSERT_TRUE(RunNet([&] { return Online(); }));
        RunFor(1.5);  // past the entry animations
    }
    // Scene 1 fetched once, as by an earlier visit.
    void DownloadScene1() {
        // The state turns to IsDownloaded before the view button appears, which takes about
        // another second. The 1.2 s wait lets callers check the buttons at once.
        ScrollViewScene* c = card("scene1");
        c->LoadPack();
        ASSERT_TRUE(RunNet([&] { return c->CurrentState() == SceneCardState::IsDownloaded; }));
        RunFor(1.2);
    }
    // Pages count from zero: page 0 makes scene1 the current card and page 1 sets it aside for
    // scene2. The two frames let the cards react before their state is read.
    void ShowPage(int page) {
        menu()->scrollViewContainer->GoToScreen(page, false);
        RunFrames(2);
    }
    // Both buttons must match exactly, so Buttons(c, false, false) demands that neither is shown.
    bool Buttons(ScrollViewScene* c, bool download, bool view) {
        return Shown(c->downloadButton.get()) == download && Shown(c->viewButton.get()) == view;
    }
    // A download of a never-downloaded scene that fails with `popup` and leaves nothing.
    void ExpectFailedDownload(ScrollViewScene* c, const std::string& popup) {
        // The wait ends as soon as the state is anything but IsDownloading, and the checks after
        // it tell which state that was. The longer limit leaves room for a transfer that ends only
        // by timing out.
        c->LoadPack();
        ASSERT_TRUE(
            RunNet([&] { return c->CurrentState() != SceneCardState::IsDownloading; }, 200000));
        RunFrames(3);
        // The whole list is compared, so a pop-up left from an earlier failure breaks this check.
        // Callers that loop let the last pop-up go before the next round.
        EXPECT_EQ(Popups(), std::vector<std::string>{popup});
        EXPECT_EQ(c->CurrentState(), SceneCardState::NotDownloaded);
        EXPECT_TRUE(Buttons(c, true, false));
        EXPECT_FALSE(Shown(c->progressBar.get()));
        EXPECT_FALSE(BundleManager::Instance()->IsBundleInCache(c->bundleInfo()));
        EXPECT_FALSE(CachedOnDisk(c->bundleInfo().name));
        // The record looked at is experience1 whichever card is passed in, so the helper fits
        // scene1 and would need a further parameter for another scene.
        EXPECT_FALSE(record().experience1.isDownloaded);
    }
};

}  // namespace

// Walks scene1 through NotDownloaded, IsDownloaded, Inactive, IsAvailable, back to NotDownloaded
// and finally NotAvailable. Each step starts from the state the one before it left, so the order
// matters.
TEST_F(SceneCards, StatesFollowTheLockTheStoredProgressAndTheCache) {
    OnlineMenu();
    ScrollViewScene* scene1 = card("scene1");
    ScrollViewScene* scene2 = card("scene2");
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::NotDownloaded);
    EXPECT_TRUE(Buttons(scene1, true, false));
    EXPECT_TRUE(Shown(scene1->newContentBadge.get()));
    EXPECT_EQ(scene1->titleLabel->text, "SIGNAL IN THE SNOW");
    EXPECT_EQ(scene2->CurrentState(), SceneCardState::Inactive);
    EXPECT_TRUE(Buttons(scene2, false, false));

    DownloadScene1();
    EXPECT_TRUE(Buttons(scene1, false, true));
    ShowPage(1);
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::Inactive);
    // The cross-fade runs over several frames; 0.6 s is enough for it to reach its end value,
    // which is then compared exactly.
    RunFor(0.6);
    EXPECT_FLOAT_EQ(scene1->xFadeAmount(), 1.0f);  // the second picture on a card set aside
    EXPECT_FLOAT_EQ(scene2->xFadeAmount(), 0.0f);
    ShowPage(0);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(scene1->xFadeAmount(), 0.0f);
    EXPECT_FLOAT_EQ(scene2->xFadeAmount(), 1.0f);
    // A card that comes back to the front with its pack recorded and cached is IsAvailable, not
    // IsDownloaded, which is the state right after a download. By now the new-content badge is
    // gone too.
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::IsAvailable);
    EXPECT_TRUE(Buttons(scene1, false, true));
    EXPECT_FALSE(Shown(scene1->newContentBadge.get()));

    // Downloaded in the record but gone from the cache: back to downloading.
    BundleManager::Instance()->ClearCache();
    // Emptying the cache does not by itself move the card; setting it active makes it work out its
    // state again.
    scene1->SetSceneCardActive(true);
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::NotDownloaded);

    // A locked scene shows neither button, whatever the cache and the record say.
    Vexo::Kestrani::MenuData* data = menu()->bundledMenuMetadata.get();
    // The record is set to downloaded once more so that the lock is up against a scene that
    // otherwise counts as fetched.
    record().experience1.isDownloaded = true;
    Vexo::AssetBundles::BundleInfo info = scene1->bundleInfo();
    // The lock is set on a copy of the item. Setting it on the one returned by ItemForId would
    // change the bundled metadata, which is also passed to SetBundleInfo below.
    info.menuData = std::make_shared<Vexo::Kestrani::MenuDataItem>(*data->ItemForId("scene1"));
    info.menuData->isLocked = true;
    scene1->SetBundleInfo(info, &record().experience1, true, data->ItemForId("scene1"), false);
    scene1->SetSceneCardActive(true);
    RunFrames(3);
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::NotAvailable);
    EXPECT_TRUE(Buttons(scene1, false, false));
    EXPECT_EQ(scene1->titleLabel->text, "COMING SOON");
    RunFor(0.6);
    EXPECT_FLOAT_EQ(scene1->xFadeAmount(), 1.0f);
}

// Follows one download through two page changes and on to the hand-over. Leaving the page must
// neither stop the transfer nor turn the card Inactive, and the end of a first download must not
// open the scene without a further tap.
TEST_F(SceneCards, DownloadingSurvivesPageChangesAndAFirstDownloadOpensOnTheNextTap) {
    OnlineMenu();
    // The test lets the pack's pieces go, so the download is still running across the page changes.
    server.SetBehaviour("/scene1", Serve::Paced(16384));
    // One piece is let through, so the transfer has begun but cannot finish until the rest is
    // released.
    server.AllowPieces(1);
    ScrollViewScene* scene1 = card("scene1");
    scene1->LoadPack();
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::IsDownloading);
    scene1->LoadPack();  // a second tap while downloading is ignored
    // The state changes within the tap itself, but the bar appears only after some frames, so it
    // is waited for.
    ASSERT_TRUE(RunNet([&] { return Shown(scene1->progressBar.get()); }));
    ShowPage(1);
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::IsDownloading);
    // The title colour still follows the page while the download runs: black on a card set aside,
    // red on the current one.
    EXPECT_EQ(scene1->titleLabel->color, glm::vec4(0, 0, 0, 1));
    ShowPage(0);
    EXPECT_EQ(scene1->CurrentState(), SceneCardState::IsDownloading);
    EXPECT_TRUE(Shown(scene1->progressBar.get()));
    EXPECT_EQ(scene1->titleLabel->color, glm::vec4(0.76f, 0, 0.14f, 1));
    server.ClearBehaviour("/scene1");
    server.AllowAllPieces();

    // The handler is added before the download can end, so a hand-over made on completion would be
    // counted and caught by the check for zero below.
    int ready = 0;
    scene1->SceneReady +=
        [&](std::shared_ptr<AssetBundle>, Vexo::Storage::ExperienceId) { ++ready; };
    ASSERT_TRUE(
        RunNet([&] { return scene1->CurrentState() == SceneCardState::IsDownloaded; }, 200000));
    // One request proves that the second tap started no second transfer.
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 1u);
    // Order at the end of a download: the bar goes first, the view button is still hidden at that
    // moment, and it appears within the next 1.1 s.
    ASSERT_TRUE(RunNet([&] { return !Shown(scene1->progressBar.get()); }));
    EXPECT_FALSE(Shown(scene1->viewButton.get()));
    RunFor(1.1);
    EXPECT_TRUE(Shown(scene1->viewButton.get()));
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(record().experience1.isDownloaded);

    scene1->LoadPack();  // the view button
    ASSERT_TRUE(RunNet([&] { return ready == 1; }));
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 1u);
}

// An update differs from a first download: a single tap announces it, fetches it and also hands
// the scene over, with no second tap.
TEST_F(SceneCards, ANewerVersionOfADownloadedSceneIsAnnouncedFetchedAndOpened) {
    OnlineMenu();
    DownloadScene1();
    ShowPage(1);
    ShowPage(0);
    ASSERT_EQ(card("scene1")->CurrentState(), SceneCardState::IsAvailable);
    // As after a restart: the pack is only in the cache, and the server has a newer one.
    card("scene1")->currentBundle()->Unload(false);
    PublishSceneVersion("scene1", "Scene1Revised");

    int ready = 0;
    ScrollViewScene* scene1 = card("scene1");
    scene1->SceneReady +=
        [&](std::shared_ptr<AssetBundle>, Vexo::Storage::ExperienceId) { ++ready; };
    scene1->LoadPack();
    ASSERT_TRUE(RunNet([&] { return ready == 1; }));
    // Two requests in all: the first download and the update.
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 2u);
    RunFrames(3);
    EXPECT_EQ(Popups(), std::vector<std::string>{"Downloading an update for this scene."});
}

// Each pack here arrives whole but is refused when it is opened or built. To the card that must
// look like any failed download, with nothing cached, recorded, loaded or handed over, and the
// same card must still be able to fetch a good pack afterwards.
TEST_F(SceneCards, APackThatCannotBeBuiltIsAFailedDownloadThatLeavesNothingBehind) {
    auto text = [](const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); };
    // Every object names the one before it as its parent, so object 1000 hangs 999 steps below
    // object 1.
    std::string chain = R"({"objects": [{"id": 1, "name": "Scene"})";
    for (int i = 2; i <= 1000; ++i)
        chain +=
            R"(, {"id": )" + std::to_string(i) + R"(, "parent": )" + std::to_string(i - 1) + "}";
    chain += "]}";
    const std::vector<uint8_t> pastItsBuffer =
        hostile::Model("an image 52428800 bytes past its buffer");
    // An empty sample would make the model case fail for some other reason than the one it is
    // meant to show.
    ASSERT_FALSE(pastItsBuffer.empty());
    const std::vector<uint8_t> placesIt =
        text(R"({"objects": [{"id": 1, "name": "Scene", "model": {"asset": "models/bad.glb"}}]})");
    // One refused pack: its files, and a piece of the log text that only this defect produces.
    struct Case {
        const char* name;
        hostile::Entries entries;
        const char* logged;  // the refusal's reason, in the log
    };
    // The filler alone is one byte over the budget, so that case stays just past the limit if the
    // budget changes. The picture claims 16384 x 16384 = 268435456 pixels.
    const std::vector<Case> cases = {
        {"a model read past its buffer",
         {{"Scene.prefab.json", placesIt}, {"models/bad.glb", pastItsBuffer}},
         "model 'models/bad.glb': image 0 reaches past the end of its buffer"},
        {"a prefab a thousand deep",
         {{"Scene.prefab.json", text(chain)}},
         "levels deep, the limit"},
        {"an unknown component",
         {{"Scene.prefab.json",
           text(R"({"objects": [{"id": 1, "components": [{"type": "NoSuchThing"}]}]})")}},
         "unknown component type 'NoSuchThing'"},
        // Small on the wire, more than the budget once unpacked: refused before it is read.
        {"content beyond the budget",
         {{"Scene.prefab.json", text(R"({"objects": [{"id": 1}]})")},
          {"filler.bin", std::vector<uint8_t>(LoadBudget::kUnpackedBytes + 1, 0)}},
         "bytes of content, more than the loading budget"},
        {"a picture of 16384x16384",
         {{"Scene.prefab.json", text(R"({"objects": [{"id": 1, "components": [{"type": "Image",
                "fields": {"sprite": {"asset": "big.png"}}}]}]})")},
          {"big.png", hostile::PngClaiming(16384, 16384)}},
         "it needs more decoded pixels than the loading budget"},
    };
    OnlineMenu();
    ScrollViewScene* scene1 = card("scene1");
    // Subscribed once for all cases, so the count has to stay at zero through the whole loop.
    int ready = 0;
    scene1->SceneReady +=
        [&](std::shared_ptr<AssetBundle>, Vexo::Storage::ExperienceId) { ++ready; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round publishes under the same name, so each pack replaces the one before it and
        // meets a card that has already failed.
        PublishScenePack("scene1", c.entries);
        ExpectFailedDownload(scene1,
                             "This scene could not be opened. Try downloading it again later.");
        EXPECT_TRUE(log.Contains(std::string("Refused pack 'scene1'"))) << c.logged;
        // The reason differs from case to case, which ties the refusal to this case's defect and
        // not merely to the pack's name.
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        // A refused pack must not stay among the loaded ones either.
        for (const auto& loaded : AssetBundle::GetAllLoadedAssetBundles())
            EXPECT_NE(loaded->name(), "scene1");
        EXPECT_EQ(Current(), SectionType::Menu);
        EXPECT_EQ(ready, 0);
        RunFor(5);  // the pop-up goes
        ASSERT_TRUE(Popups().empty());
    }
    // A sound version after them downloads as usual.
    PublishSceneVersion("scene1", "Scene1Mended");
    scene1->LoadPack();
    ASSERT_TRUE(RunNet([&] { return scene1->CurrentState() == SceneCardState::IsDownloaded; }));
    EXPECT_TRUE(CachedOnDisk("scene1"));
    EXPECT_TRUE(record().experience1.isDownloaded);
}

// Cards stand side by side in the carousel's order; where they meet, the earlier one is drawn
// (and tapped) above the later.
TEST_F(SceneCards, EarlierCardsAreDrawnAboveLaterOnes) {
    OnlineMenu();
    RunFrames(2);
    // The list is in drawing order: a graphic at a higher index is painted over those before it.
    const std::vector<Graphic*> drawn = UiSystem::CollectGraphics();
    // Keeps overwriting the index, so it ends with the card's topmost graphic, or -1 if the card
    // has none.
    auto lastOf = [&](ScrollViewScene* c) {
        int at = -1;
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i]->transform()->IsChildOf(c->transform())) at = static_cast<int>(i);
        return at;
    };
    // Stops at the card's lowest graphic, again -1 if there is none.
    auto firstOf = [&](ScrollViewScene* c) {
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i]->transform()->IsChildOf(c->transform())) return static_cast<int>(i);
        return -1;
    };
    ScrollViewScene *first = card("scene1"), *second = card("scene2");
    ASSERT_TRUE(first && second);
    // scene1 comes first among the siblings, so plain hierarchy order would paint it underneath.
    // This makes sure the test really meets the reversed order.
    ASSERT_LT(first->transform()->GetSiblingIndex(), second->transform()->GetSiblingIndex());
    ASSERT_GE(firstOf(first), 0);
    // Lowest of the first against highest of the second: if scene2's graphics take places 3 to 7,
    // scene1's must all start at 8 or later.
    EXPECT_GT(firstOf(first), lastOf(second)) << "the first card over the second";
}

// One tap on scene1: the free space the phone reports, whether the pack is already cached, and
// whether the tap may go ahead.
struct DiskCase {
    int64_t freeMb;
    bool cached;
    bool downloads;
    bool userFacingErrors = true;  // off: raw error texts, but a key has none
};

class DiskCheck : public SceneCards, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskCheck, NeverBlocksACachedPack) {
    const DiskCase c = GetParam();
    OnlineMenu();
    // The page change and back turns the card from IsDownloaded to IsAvailable, as on a later
    // visit.
    if (c.cached) {
        DownloadScene1();
        ShowPage(1);
        ShowPage(0);
        RunFor(5);  // no pop-up left over
    }
    const SceneCardState before = card("scene1")->CurrentState();
    Vexo::Kestrani::DataManager::Instance()->ShowUserFacingErrors = c.userFacingErrors;
    // Set only after the first download, which a low figure would have blocked.
    FreeSpace::SetOverride(c.freeMb);
    card("scene1")->LoadPack();
    // Read before any frame has run, so the check must decide within the tap. A cached pack passes
    // through IsDownloading as well.
    EXPECT_EQ(card("scene1")->CurrentState(), c.downloads ? SceneCardState::IsDownloading : before);
    RunFrames(3);
    if (c.downloads)
        EXPECT_TRUE(Popups().empty());
    else
        EXPECT_EQ(Popups(),
                  std::vector<std::string>{
                      "Not enough free space on your phone. Free up some space and try again."});
    // The text holds the amount, and both refused cases use 299. A refused case with another
    // figure needs this line changed too.
    EXPECT_EQ(log.Contains("Not enough free disk space: 299MB."), !c.downloads);
}

// 299 and 300 sit on either side of the limit; 299 with a cached pack shows that the limit then
// does not apply. The last entry turns user-facing errors off and still expects the same wording.
INSTANTIATE_TEST_SUITE_P(FreeSpace, DiskCheck,
                         ::testing::Values(DiskCase{299, false, false}, DiskCase{300, false, true},
                                           DiskCase{299, true, true},
                                           DiskCase{299, false, false, false}),
                         [](const auto& info) {
                             // Gives names such as 299MbNotCachedRawErrors. Without the last part
                             // the first and fourth cases would share a name, which gtest does not
                             // accept.
                             return std::to_string(info.param.freeMb) +
                                    (info.param.cached ? "MbCached" : "MbNotCached") +
                                    (info.param.userFacingErrors ? "" : "RawErrors");
                         });

// Faults on the way, unlike the refused packs above: all four end in the same connection message,
// including a complete body whose hash does not match.
TEST_F(SceneCards, AFailedDownloadShowsOnePopupCachesNothingAndRestoresTheCard) {
    struct Case {
        const char* fault;
        Serve serve;
    };
    const std::vector<Case> cases = {
        {"stall", Serve::StallAfter(200)},
        {"reset", Serve::DropAfter(200)},
        {"404", Serve::Status(404)},
        {"wrong hash", Serve::Generated(4096)},
    };
    OnlineMenu();
    ScrollViewScene* scene1 = card("scene1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        server.SetBehaviour("/scene1", c.serve);
        ExpectFailedDownload(scene1, "No connection. Check your internet and try again.");
        RunFor(5);  // the pop-up goes
        ASSERT_TRUE(Popups().empty());
    }
    // Nothing was spoiled for the next try.
    server.ClearBehaviour("/scene1");
    // The same card, with no restart or page change, must now succeed, so no failed attempt may
    // leave a state or partial data that blocks it.
    scene1->LoadPack();
    ASSERT_TRUE(RunNet([&] { return scene1->CurrentState() == SceneCardState::IsDownloaded; }));
    EXPECT_TRUE(CachedOnDisk("scene1"));
}
