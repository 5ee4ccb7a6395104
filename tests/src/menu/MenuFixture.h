/*
 * Prepares the process-wide settings the menu depends on, then lets a test load the scene, jump to
 * a section and read back cards, pop-ups, log lines and stored progress. The constructor starts
 * the server and points the app at it, and LoadMain must come after that and before any helper
 * that looks up the menu or its cards. The server address, URL opener, free space, camera
 * permission and cache hooks outlive a single test, so the destructor puts each of them back. An
 * override added to one needs its counterpart in the other.
 */
#pragma once
// The real main scene against a content server on loopback that serves the built packs and
// misbehaves on demand; the flow is sent straight to the section a test is about.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Caching.h"
#include "platform/assets/PackWriter.h"
#include "platform/engine/SceneLoader.h"
#include "platform/http/WebRequestSystem.h"
#include "platform/os/CameraPermission.h"
#include "platform/os/FreeSpace.h"
#include "platform/os/OS.h"
#include "src/app/AppConfigManager.h"
#include "src/app/PopupController.h"
#include "src/app/UXManager.h"
#include "src/bundles/BundleManager.h"
#include "src/main/AppTypes.h"
#include "src/menu/MenuSectionController.h"
#include "src/menu/SceneManager.h"
#include "src/storage/LocalStorageManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HostileModels.h"
#include "tools/testserver/TestServer.h"

namespace menutest {

namespace fs = std::filesystem;
using Vexo::SectionType;
using Vexo::UXManager;
using Vexo::AssetBundles::BundleManager;
using Vexo::Kestrani::MenuSectionController;
using Vexo::Kestrani::SceneCardState;
using Vexo::Kestrani::SceneManager;
using Vexo::Kestrani::ScrollViewScene;
using Serve = TestServer::Behaviour;

class MenuFixture : public EngineFixture {
protected:
    MenuFixture() {
        detail::CachingTestHooks::Reset();
        // The folder is made before the server starts, and the base URL is read only after the
        // start, when the server has an address to give.
        fs::create_directories(served());
        EXPECT_TRUE(server.Start()) << server.error();
        Vexo::Data::AppConfigManager::serverBaseUrlOverride = server.baseUrl();
        RegisterAppTypes();
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
        // Stands in for the system opener, so a tapped link reports success without leaving the
        // test. The old one is kept for the destructor.
        previousOpener = OS::SetUrlOpener([](const std::string&) { return true; });
        CameraPermission::Forget();
        // A fixed figure, so downloads do not depend on how full the machine's disk is.
        FreeSpace::SetOverride(100000);
    }
    ~MenuFixture() override {
        // The handler captures this fixture, so it must be removed before the fixture is gone. The
        // flow is empty when a test never loaded the main scene.
        if (UXManager* ux = flow.get()) ux->SectionChanged -= changed;
        server.Stop();
        AssetBundle::UnloadAllAssetBundles(false);
        SceneLoader::ClearRegistry();
        OS::SetUrlOpener(previousOpener);
        Vexo::Data::AppConfigManager::serverBaseUrlOverride.reset();
        FreeSpace::SetOverride(std::nullopt);
        CameraPermission::Forget();
        detail::CachingTestHooks::Reset();
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(served(), ec);
    }

    // Loads the main scene and lets its services wake.
    void LoadMain() {
        ASSERT_TRUE(SceneLoader::LoadSceneNow("Main"));
        flow = UXManager::Existing();
        ASSERT_TRUE(flow);
        // Subscribed once the scene has loaded, so sections holds only the changes from here on,
        // in order.
        changed = flow->SectionChanged.Add([this](SectionType s) { sections.push_back(s); });
        RunFrames(2);
        // Short enough that a stalled download ends within the test.
        Vexo::Data::AppConfigManager::Instance()->devConfig.downloadRequestTimeout = 1;
    }
    void GoTo(SectionType section) { UXManager::Instance()->GoToSection(section); }
    SectionType Current() const { return UXManager::Instance()->CurrentSection(); }

    void EnterMenu() {
        LoadMain();
        GoTo(SectionType::Menu);
    }
    // The clock ends the wait; the large limit only has to be big enough not to end it first.
    void RunNetFor(double seconds) {
        const double end = Time::timeAsDouble() + seconds;
        EXPECT_TRUE(RunNet([&] { return Time::timeAsDouble() >= end; }, 100000));
    }

    MenuSectionController* menu() const { return FindObjectOfType<MenuSectionController>(true); }
    std::vector<ScrollViewScene*> cards() const { return menu()->Cards(); }
    // Gives null when no card carries the id. Like cards(), it needs the main scene loaded, since
    // menu() is used unchecked.
    ScrollViewScene* card(const std::string& bundleId) const {
        for (ScrollViewScene* c : cards())
            if (c->bundleInfo().name == bundleId) return c;
        return nullptr;
    }
    bool Online() const {
        auto all = cards();
        // The count matters because all_of is true for an empty list, which would pass a menu
        // without cards as online.
        return all.size() == 5 &&
               std::all_of(all.begin(), all.end(), [](auto* c) { return c->isOnline(); });
    }
    bool Shown(Component* c) const { return c && c->gameObject()->activeInHierarchy(); }
    Vexo::Storage::ExperienceData& record() const {
        return Vexo::Storage::LocalStorageManager::Instance()->ExperienceData();
    }

    // The texts of the pop-ups showing now (the template waits hidden).
    std::vector<std::string> Popups() const {
        // A pop-up without a label adds an empty string, so the size of the list still equals the
        // number of pop-ups showing.
        std::vector<std::string> texts;
        for (const auto& o : engine->objects())
            if (o && o->activeInHierarchy())
                if (auto* p = o->GetComponent<Vexo::PopupController>())
                    texts.push_back(p->ui && p->ui->label ? p->ui->label->text : std::string());
        return texts;
    }
    int Count(const std::string& text) const { return log.Count(text); }
    bool CachedOnDisk(const std::string& pack) const {
        std::error_code ec;
        const fs::path folder = dataDir() / "packs-dev" / pack;
        // An empty folder does not count as cached.
        return fs::exists(folder, ec) && !fs::is_empty(folder, ec);
    }

    // Serves another version of a scene pack (and a manifest naming it) from the test's folder.
    void PublishSceneVersion(const std::string& pack, const std::string& marker) {
        // The marker is pasted in unescaped, so it must not contain quotes or backslashes. With
        // "v2" the pack holds one object named v2, which a test can look for.
        const std::string prefab = R"({"objects": [{"id": 1, "name": ")" + marker + R"("}]})";
        PublishScenePack(pack, {{"Scene.prefab.json", {prefab.begin(), prefab.end()}}});
    }
    // The same with the pack's entries given.
    void PublishScenePack(const std::string& pack, const hostile::Entries& entries) {
        EXPECT_EQ(hostile::Publish(served(), fs::path(KESTRANI_BUILD_CONTENT_DIR) / "server", pack,
                                   entries),
                  "");
    }

    fs::path served() const {
        // A sibling of the data folder, so served files stay apart from what the app stores: a
        // data folder "run1" gives "run1-served". The server member below calls this while it is
        // constructed, which works because the base class is complete by then.
        return dataDir().parent_path() / (dataDir().filename().string() + "-served");
    }

    TestServer server{{served(), fs::path(KESTRANI_BUILD_CONTENT_DIR) / "server"}};
    OS::UrlOpener previousOpener;
    Ref<UXManager> flow;  // the main scene's section flow, once loaded
    Delegate<SectionType> changed;
    std::vector<SectionType> sections;
};

}  // namespace menutest
