/*
 * Gives each network test its own world, a loopback server and a folder that the server reads
 * from. SetUp starts the server first, because the configuration needs its address, and creates
 * the NetworkManager last. Tests put files in the folder with Serve, send requests through the
 * manager and wait with the frame helpers. TearDown stops the server before it removes the folder.
 */
#pragma once
// A world with the app configuration pointed at a real loopback server over a temporary folder,
// and a verbose NetworkManager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/assets/AssetBundle.h"
#include "platform/http/WebRequestSystem.h"
#include "src/app/AppConfigManager.h"
#include "src/net/NetworkManager.h"
#include "tests/support/EngineFixture.h"
#include "tools/testserver/TestServer.h"

class NetFixture : public EngineFixture {
protected:
    // A fixed system name, together with the device model below, makes the User-Agent text
    // predictable on any machine.
    static constexpr const char* kOs = "TestOS 14";

    void SetUp() override {
        // Requests of an earlier world whose owners are gone leave the books at this pump.
        WebRequestSystem::Pump();
        std::filesystem::create_directories(served);
        engine->facts().operatingSystem = kOs;
        engine->facts().deviceModel = "Phone X2";
        ASSERT_TRUE(server.Start()) << server.error();
        Make<Vexo::Data::AppConfigManager>([&](auto* config) {
            config->devConfig.serverBaseUrl = server.baseUrl();
            config->devConfig.loggingEnabled = true;
        });
        network = Make<Vexo::Networking::NetworkManager>([](auto* manager) {
            manager->logLevel = Vexo::Networking::NetworkManager::LogLevel::Verbose;
        });
    }

    void TearDown() override {
        // Stopped first, so no request is still reading from the folder while it is being deleted.
        server.Stop();
        AssetBundle::UnloadAllAssetBundles(false);
        // With an error code remove_all reports trouble there instead of throwing, so a failed
        // clean-up doesn't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(served, ignored);
    }

    void Serve(const std::string& path, const std::string& content) const {
        WriteFile(served / path, content);
    }

    static void WriteFile(const std::filesystem::path& file, const std::string& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Frames without advancing the clock until every request sent has been answered and handled.
    bool Settle() {
        // The step of 0.0 keeps game time still while real network traffic goes on, so timers
        // don't run out during the wait.
        return RunNet([] { return WebRequestSystem::ActiveCount() == 0; }, 20000, 0.0);
    }

    int LinesEqualTo(const std::string& text) const {
        int count = 0;
        // The whole line must match, so a prefix or any added text makes it not count.
        for (const LogLine& line : log.lines()) count += line.text == text ? 1 : 0;
        return count;
    }

    // The process id keeps parallel runs apart. Parameterised tests have a slash in their names,
    // which would make a subfolder, so it becomes an underscore.
    static std::string TestFolderName() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return "kestrani-net-" + std::to_string(::getpid()) + "-" + name;
    }

    // Must stay above the server, whose initialiser uses this path: members are initialised in the
    // order of declaration.
    std::filesystem::path served = std::filesystem::temp_directory_path() / TestFolderName();
    TestServer server{{served}};
    Vexo::Networking::NetworkManager* network = nullptr;
};
