/*
 * Gives each HTTP test a running server over two fresh folders and the means to drive requests to
 * their end. The constructor makes the folders before SetUp starts the server, and TearDown stops
 * the server before deleting them. Client requests move forward inside WebRequestSystem::Pump, so
 * a waiting test has to go through PumpUntil or call Pump itself. Fetch joins creating, sending
 * and waiting for the common case.
 */
#pragma once

// A test server over two temporary folders, and frame pumping with a frame cap as watchdog.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/http/WebRequest.h"
#include "platform/http/WebRequestSystem.h"
#include "tools/testserver/TestServer.h"

class HttpFixture : public ::testing::Test {
protected:
    // The process id and test name keep tests that run in parallel out of each other's folders.
    // Process ids are reused, so leftovers are removed first.
    HttpFixture()
        : base_(std::filesystem::path(::testing::TempDir()) /
                ("http-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          first_(base_ / "first"),
          second_(base_ / "second"),
          server_({first_, second_}) {
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(first_);
        std::filesystem::create_directories(second_);
    }

    void SetUp() override { ASSERT_TRUE(server_.Start()) << server_.error(); }

    void TearDown() override {
        server_.Stop();
        std::filesystem::remove_all(base_);
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is on
        // disk before a request can ask for it.
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs frames until done() holds. Real sockets are involved, so each frame yields briefly.
    static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 100000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            WebRequestSystem::Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }

    static bool PumpUntilDone(const WebRequest& request) {
        return PumpUntil([&] { return request.isDone(); });
    }

    WebRequest Fetch(std::string_view path) {
        WebRequest request = WebRequest::Get(server_.Url(path));
        request.Send();
        // A timeout is recorded without ending the test, and the request is returned either way.
        // HTTP errors are left for the caller to check.
        EXPECT_TRUE(PumpUntilDone(request)) << path;
        return request;
    }

    // Members are initialised in declaration order, and each one below is built from those above
    // it, so this order has to stay.
    std::filesystem::path base_;
    std::filesystem::path first_;
    std::filesystem::path second_;
    TestServer server_;
};
