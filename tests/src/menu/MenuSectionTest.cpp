// Where the menu's cards come from (built-in, cached, online), how a failed listing is
// retried, and when a ready scene is handed over.
#include "src/menu/LoadingScene.h"
#include "tests/src/menu/MenuFixture.h"

using namespace menutest;

namespace {
// Some object's name ends with the suffix the menu gives the metadata copies it made.
bool Named(const std::string& suffix) {
    for (const auto& o : Engine::Current().objects())
        if (o && o->name().size() >= suffix.size() &&
            o->name().compare(o->name().size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}
}  // namespace

TEST_F(MenuFixture,
       OfflineStartShowsBuiltInCardsRetriesEveryTwoSecondsAndAutoloadsWhenTheServerIsBack) {
    server.SetBehaviour("/Linux", Serve::Status(503));
    EnterMenu();
    ASSERT_TRUE(RunNet([&] { return cards().size() == 5; }));
    EXPECT_TRUE(log.Contains("Menu is not in cache, showing bundled menu."));
    for (ScrollViewScene* c : cards()) EXPECT_FALSE(c->isOnline()) << c->bundleInfo().name;
    EXPECT_EQ(cards()[0]->bundleInfo().name, "scene1");

    // Each failed listing is tried again 2 s later, quietly while no card waits: the app time
    // from a failure to the section's next listing (when it starts, not when the server sees it,
    // which takes wall time). Each listing still reaches the server.
    std::vector<double> failedAt, listedAt;
    const size_t requests = server.RequestsFor("/Linux").size();
    bool listing = menu()->isDownloadingMenu;
    ASSERT_TRUE(RunNet(
        [&] {
            if (Count("Failed to list AssetBundles") > static_cast<int>(failedAt.size()))
                failedAt.push_back(Time::timeAsDouble());
            if (menu()->isDownloadingMenu && !listing) listedAt.push_back(Time::timeAsDouble());
            listing = menu()->isDownloadingMenu;
            return failedAt.size() >= 4 && listedAt.size() >= 4 &&
                   server.RequestsFor("/Linux").size() >= requests + 4;
        },
        60000));
    for (size_t i = 0; i + 1 < failedAt.size(); ++i) {
        auto next = std::find_if(listedAt.begin(), listedAt.end(),
                                 [&](double t) { return t > failedAt[i]; });
        ASSERT_NE(next, listedAt.end()) << "retry " << i;
        EXPECT_GE(*next - failedAt[i], 2.0 - 1e-6) << "retry " << i;
        EXPECT_LT(*next - failedAt[i], 2.0 + 3.0 / 60) << "retry " << i;
    }
    RunFrames(2);
    EXPECT_TRUE(Popups().empty());

    // A tap on an offline card lists again at once (right after a failure, so no listing is
    // in flight); its failure is shown, once.
    const int failures = Count("Failed to list AssetBundles") + 1;
    ASSERT_TRUE(RunNet([&] { return Count("Failed to list AssetBundles") == failures; }));
    card("scene2")->LoadPack();
    EXPECT_TRUE(log.Contains("Setting to Autoload and retrying to download Menu."));
    ASSERT_TRUE(RunNet([&] { return Count("Failed to list AssetBundles") > failures; }));
    ASSERT_TRUE(RunNet([&] { return !Popups().empty(); }));
    EXPECT_EQ(Popups(),
              std::vector<std::string>{"No connection. Check your internet and try again."});

    // The server is back: the next tap lists, fetches the online metadata and the card
    // downloads its scene by itself.
    const int before = Count("Failed to list AssetBundles");
    ASSERT_TRUE(RunNet([&] { return Count("Failed to list AssetBundles") > before; }));
    server.ClearBehaviour("/Linux");
    card("scene1")->LoadPack();
    ASSERT_TRUE(RunNet([&] {
        return card("scene1")->CurrentState() == SceneCardState::IsDownloaded;
    })) <<
        [&] {
            std::string all;
            for (const LogLine& l : log.lines()) all += l.text + "\n";
            return all;
        }();
    EXPECT_TRUE(Online());
    EXPECT_TRUE(record().experience1.isDownloaded);
    EXPECT_EQ(card("scene2")->CurrentState(), SceneCardState::Inactive);
}

TEST_F(MenuFixture, CachedMenuShowsAtOnceAndTheOnlineCopyUpdatesTheSameCards) {
    LoadMain();
    // A menu pack left in the cache by an earlier run.
    bool cached = false;
    BundleManager* bundles = BundleManager::Instance();
    bundles->DownloadAssetBundle(
        Vexo::AssetBundles::BundleInfo("menu", server.Url("menu"), server.Url("Linux")), nullptr,
        nullptr, [&](std::shared_ptr<AssetBundle> pack, std::optional<std::string>) {
            if (pack) pack->Unload(false);
            cached = pack != nullptr;
        });
    ASSERT_TRUE(RunNet([&] { return cached; }));

    GoTo(SectionType::Menu);
    EXPECT_TRUE(log.Contains("Menu is already in cache so it will be loaded immediately."));
    ASSERT_TRUE(RunNet([&] { return cards().size() == 5; }));
    EXPECT_TRUE(log.Contains("Loaded Menu from memory!"));
    EXPECT_EQ(Count("Loading bundled MenuData"), 0);
    EXPECT_TRUE(Named("-cached"));
    const std::vector<ScrollViewScene*> first = cards();

    ASSERT_TRUE(RunNet([&] { return Named("-online") && Count("Found reusable Card.") == 5; }));
    EXPECT_EQ(cards(), first);
    EXPECT_EQ(Count("Created new Card."), 5);
    EXPECT_TRUE(Online());
}

TEST_F(MenuFixture, AReadySceneIsHandedOverOnceAndOnlyWhileTheMenuIsCurrent) {
    EnterMenu();
    ASSERT_TRUE(RunNet([&] { return Online(); }));
    ScrollViewScene* scene1 = card("scene1");
    scene1->LoadPack();
    ASSERT_TRUE(RunNet([&] { return scene1->CurrentState() == SceneCardState::IsDownloaded; }));
    RunFor(1.2);
    std::shared_ptr<AssetBundle> pack = scene1->currentBundle();
    ASSERT_NE(pack, nullptr);

    // Two reports in one frame: one hand-over, after the menu has faded out.
    scene1->SceneReady.Invoke(pack, Vexo::Storage::ExperienceId::Experience1);
    scene1->SceneReady.Invoke(pack, Vexo::Storage::ExperienceId::Experience1);
    EXPECT_TRUE(menu()->isLoadingScene);
    RunFor(0.9);
    EXPECT_EQ(Current(), SectionType::Menu);
    RunFor(0.2);
    EXPECT_EQ(Current(), SectionType::Education);
    EXPECT_EQ(std::count(sections.begin(), sections.end(), SectionType::Education), 1);
    EXPECT_EQ(SceneManager::Instance()->lastBundle(), pack);
    EXPECT_EQ(SceneManager::Instance()->CurrentExperience(),
              Vexo::Storage::ExperienceId::Experience1);
    EXPECT_FALSE(menu()->gameObject()->activeSelf());

    // Another section is current now: a late report changes nothing.
    const size_t changes = sections.size();
    scene1->SceneReady.Invoke(pack, Vexo::Storage::ExperienceId::Experience1);
    RunFor(1.5);
    EXPECT_EQ(sections.size(), changes);
}

TEST_F(MenuFixture, EnteringTheMenuAgainListsNothingAndShowsTheSameCards) {
    EnterMenu();
    ASSERT_TRUE(RunNet([&] { return Online(); }));
    RunFor(1.5);
    const size_t listings = server.RequestsFor("/Linux").size();
    const std::vector<ScrollViewScene*> first = cards();

    GoTo(SectionType::Education);
    GoTo(SectionType::Menu);
    RunNetFor(3);
    EXPECT_EQ(server.RequestsFor("/Linux").size(), listings);
    EXPECT_EQ(cards(), first);
    EXPECT_EQ(Count("Created new Card."), 5);
    auto* ui = menu()->menuSectionUI.get();
    EXPECT_FLOAT_EQ(ui->header->alpha, 1.0f);
    EXPECT_TRUE(ui->scrollView->scrollingEnabled());
    EXPECT_EQ(ui->currentScene(), first[0]);
}

TEST_F(MenuFixture, TheRunningAppSetsUpThePackCacheOnItsFirstFrame) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("Main"));
    RunFrames(1);
    const Cache cache = Caching::currentCacheForWriting();
    ASSERT_TRUE(cache.valid());
    EXPECT_EQ(fs::path(cache.path()).lexically_normal(),
              (dataDir() / "packs-dev").lexically_normal());
}

TEST_F(MenuFixture, TheLoaderPageDownloadsAPackAndMakesItsObjects) {
    LoadMain();
    auto* page = Make<Vexo::Kestrani::LoadingScene>([](Vexo::Kestrani::LoadingScene* p) {
        p->title = GameObject::Create("Title")->AddComponent<Text>();
        p->progressBar = GameObject::Create("Bar")->AddComponent<Slider>();
        p->downloadButton = GameObject::Create("Download")->AddComponent<Button>();
    });
    page->SetBundleInfo(
        Vexo::AssetBundles::BundleInfo("scene2", server.Url("scene2"), server.Url("Linux")));
    std::vector<GameObject*> made;
    page->DidInstantiateObjects += [&](std::vector<GameObject*> objects) { made = objects; };
    // The pack arrives a piece at a time when the test lets it, so the bar's progress is seen
    // however fast the machine is.
    server.SetBehaviour("/scene2", Serve::Paced(256));
    page->downloadButton->onClick.Invoke();
    EXPECT_FALSE(page->downloadButton->gameObject()->activeSelf());
    EXPECT_TRUE(page->progressBar->gameObject()->activeSelf());
    std::vector<float> shown;
    for (int piece = 0; piece < 64 && made.empty(); ++piece) {
        const float before = page->progressBar->value();
        server.AllowPieces(1);
        ASSERT_TRUE(RunNet([&] { return !made.empty() || page->progressBar->value() != before; }));
        shown.push_back(page->progressBar->value());
    }
    server.AllowAllPieces();
    ASSERT_TRUE(RunNet([&] { return !made.empty(); }));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.front(), 0.0f);
    EXPECT_LT(shown.front(), 1.0f);
    EXPECT_EQ(page->title->text, "Scene: scene2");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->transform()->parent(), nullptr);
    EXPECT_TRUE(page->downloadButton->gameObject()->activeSelf());
    EXPECT_FALSE(page->progressBar->gameObject()->activeSelf());
}
