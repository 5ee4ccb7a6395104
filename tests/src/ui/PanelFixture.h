#pragma once
// The real main scene in the menu, its sound on the null output, with a stored record that
// carries the shipped remote configuration (so the quality tiers differ) and a content server
// that never answers. Web pages opened by the app are recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/SceneLoader.h"
#include "platform/os/OS.h"
#include "platform/ui/UiTestDriver.h"
#include "src/app/AppConfigManager.h"
#include "src/app/UXManager.h"
#include "src/main/AppTypes.h"
#include "src/storage/LocalStorageManager.h"
#include "tests/src/audio/AudioFixture.h"

class PanelFixture : public AudioFixture {
protected:
    PanelFixture() {
        RegisterAppTypes();
        EXPECT_EQ(RegisterAppScenes(KESTRANI_CONTENT_DIR), "");
        // Port 9 refuses at once: the stored configuration stays the active one.
        Vexo::Data::AppConfigManager::serverBaseUrlOverride = "http://127.0.0.1:9/";
        previousOpener = OS::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~PanelFixture() override {
        OS::SetUrlOpener(previousOpener);
        Vexo::Data::AppConfigManager::serverBaseUrlOverride.reset();
        Vexo::Data::AppConfigManager::debugPanelEnabledOverride.reset();
        SceneLoader::ClearRegistry();
    }

    // The data file the app starts from: these settings and the shipped configuration.
    void Store(const std::string& settingsJson) {
        std::ifstream in(KESTRANI_CONTENT_DIR "/server/config.json");
        std::stringstream config;
        config << in.rdbuf();
        std::ofstream(dataDir() / "data.json") << R"({"settingsData": )" << settingsJson
                                               << R"(, "serverConfig": )" << config.str() << "}";
    }
    // What the data file holds now.
    Json StoredSettings() const {
        std::ifstream in(dataDir() / "data.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        Json json = ParseJson(text.str(), error);
        EXPECT_EQ(error, "");
        return json.is_object() && json.contains("settingsData") ? json["settingsData"] : Json();
    }

    void EnterMenu() {
        ASSERT_TRUE(SceneLoader::LoadSceneNow("Main"));
        RunFrames(2);
        Vexo::UXManager::Instance()->GoToSection(Vexo::SectionType::Menu);
        // The menu's entry animation ends with its buttons usable.
        RunFor(2);
    }
    void Tap(const std::string& path) {
        ASSERT_EQ(UiTestDriver::Tap(path), "") << path;
        RunFrames(3);
    }
    // Secondary button sounds played so far.
    size_t Clicks() const {
        size_t n = 0;
        for (const std::string& e : Events(AudioEventType::Play))
            n += e.find("button_secondary") != std::string::npos;
        return n;
    }
    Vexo::Storage::SettingsData& Record() const {
        return Vexo::Storage::LocalStorageManager::Instance()->ExperienceData().settingsData;
    }

    std::vector<std::string> opened;
    OS::UrlOpener previousOpener;
};
