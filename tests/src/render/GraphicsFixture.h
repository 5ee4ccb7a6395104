#pragma once
// The services the graphics manager reads, woken in the main scene's order: the app
// configuration (pointed at a loopback server over a temporary folder), the stored record with
// a chosen remote configuration and quality, the network and configuration services, then the
// graphics manager itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/WebRequestSystem.h"
#include "platform/render/DisplaySettings.h"
#include "src/app/AppConfigManager.h"
#include "src/app/UXManager.h"
#include "src/net/NetworkManager.h"
#include "src/net/ServerConfigManager.h"
#include "src/render/GraphicsManager.h"
#include "src/storage/LocalStorageManager.h"
#include "tests/support/EngineFixture.h"
#include "tools/testserver/TestServer.h"

class GraphicsFixture : public EngineFixture {
protected:
    using GraphicsManager = Vexo::EngineGraphics::GraphicsManager;
    using ServerConfig = Vexo::Data::ServerConfig;
    using ARQuality = Vexo::Storage::ARQuality;

    GraphicsFixture() {
        std::filesystem::create_directories(served);
        WebRequestSystem::Pump();
    }
    ~GraphicsFixture() override {
        server.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(served, ignored);
    }

    void MakeAppConfig(Vexo::Data::AppVersion version = Vexo::Data::AppVersion::FIVE) {
        Make<Vexo::Data::AppConfigManager>([&](auto* config) {
            config->devConfig.serverBaseUrl = server.baseUrl();
            config->devConfig.loggingEnabled = true;
            config->devConfig.version = version;
        });
    }

    // Everything up to the graphics manager's wake; its first frame is the caller's.
    void Wake(const ServerConfig& stored, ARQuality quality = ARQuality::MEDIUM,
              const std::function<void(GraphicsManager*)>& setup = {}) {
        if (!server.IsRunning()) {
            ASSERT_TRUE(server.Start()) << server.error();
        }
        MakeAppConfig();
        storage = Vexo::Storage::LocalStorageManager::Instance();
        storage->ExperienceData().serverConfig = stored;
        storage->ExperienceData().settingsData.quality = quality;
        Make<Vexo::Networking::NetworkManager>();
        configs = Make<Vexo::Data::ServerConfigManager>();
        // The section flow the graphics follow; it never enters a section of its own here.
        sections = GameObject::Create("UXManager")->AddComponent<Vexo::UXManager>();
        sections->SetEnabled(false);
        graphics = Make<GraphicsManager>([&](GraphicsManager* g) {
            g->logLevel = GraphicsManager::LogLevel::Debug;
            if (setup) setup(g);
        });
    }

    // Ends the world and starts an empty one (same clock, data folder and server).
    void FreshWorld() {
        engine.reset();
        engine = std::make_unique<Engine>(clock);
        engine->facts().persistentDataPath = dataDir().string();
    }

    void Serve(const std::string& path, const std::string& content) const {
        std::ofstream(served / path, std::ios::binary) << content;
    }

    // The graphics manager's own lines, without the prefix.
    std::vector<std::string> GraphicsLines() const {
        const std::string prefix = "[GraphicsManager] ";
        std::vector<std::string> out;
        for (const LogLine& line : log.lines())
            if (line.text.starts_with(prefix)) out.push_back(line.text.substr(prefix.size()));
        return out;
    }

    static std::string FolderName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return "kestrani-render-" + std::to_string(::getpid()) + "-" + name;
    }

    std::filesystem::path served = std::filesystem::temp_directory_path() / FolderName();
    TestServer server{{served}};
    Vexo::Storage::LocalStorageManager* storage = nullptr;
    Vexo::Data::ServerConfigManager* configs = nullptr;
    Vexo::UXManager* sections = nullptr;
    GraphicsManager* graphics = nullptr;
};
