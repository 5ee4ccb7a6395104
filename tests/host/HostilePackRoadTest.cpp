// The assembled app against a server whose scene pack was built to crash it: the card's tap
// ends in a refused download, the user stays in the menu with the download button back, and
// neither the stored progress nor the pack cache keeps anything of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/engine/Json.h"
#include "tests/host/RunKestrani.h"
#include "tests/support/HostileModels.h"
#include "tools/testserver/TestServer.h"

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes that run side by side apart. Clearing first
// matters because a later process can get the same id and would then find old files. Unlike a mere
// path, the folder returned exists and is empty.
fs::path Fresh(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("kestrani-hostile-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

bool Contains(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

}  // namespace

TEST(HostilePackRoad, TheCardRefusesThePackAndTheUserStaysInTheMenuWithNothingCached) {
    // One folder is what the server hands out, the other is all the app may write to, so the
    // checks at the end can scan the second for traces of the pack.
    const fs::path served = Fresh("served"), data = Fresh("data");
    const std::string prefab =
        R"({"objects": [{"id": 1, "name": "Scene", "model": {"asset": "models/bad.glb"}}]})";
    // An empty string from Publish means it worked. The prefab's only object points at
    // models/bad.glb, so the pack itself is well formed as far as its scene goes, and the refusal
    // has to come from the model.
    ASSERT_EQ(hostile::Publish(
                  served, fs::path(KESTRANI_BUILD_DIR) / "content/server", "scene1",
                  {{"Scene.prefab.json", {prefab.begin(), prefab.end()}},
                   {"models/bad.glb", hostile::Model("an image 52428800 bytes past its buffer")}}),
              "");
    TestServer server(
        {served, fs::path(KESTRANI_SERVER_DOCS), fs::path(KESTRANI_BUILD_DIR) / "content/server"});
    ASSERT_TRUE(server.Start()) << server.error();
    // The script lives in the served folder, so the data folder holds only what the app itself
    // puts there.
    const fs::path script = served / "road.txt";
    // Tapping the download button works only while it is shown: twice refused, twice back.
    std::ofstream(script) << "until section Start 15\n"
                             "wait 2\n"
                             "tap Start/completeSectionButton\n"
                             "until section Menu 10\n"
                             "until log Created new Card.\n"
                             "wait 2.5\n"
                             "tap Menu/Card_scene1/SceneCard\n"
                             "until log Refused pack 'scene1'\n"
                             "wait 1\n"
                             "tap Menu/Card_scene1/downloadButton\n"
                             "wait 5\n"
                             "tap Menu/Card_scene1/downloadButton\n"
                             "wait 5\n"
                             "until section Menu 1\n"
                             "quit\n";
    RunOutcome r = Kestrani("--headless --fast --trace --verbose --script " + script.string() +
                            " --data-dir " + data.string() + " --server " + server.baseUrl());
    // Stopping before the first assertion on the run means the server is down even when that
    // assertion returns early. Its record of requests is still read further down.
    server.Stop();
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(
        Contains(r.out, "model 'models/bad.glb': image 0 reaches past the end of its buffer"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "Failed to get bundle with error: Bad Pack: ")) << r.out;
    EXPECT_FALSE(Contains(r.out, "Pack obtained: scene1")) << r.out;
    std::regex line(R"(\[trace\] t=[0-9.]+ section=(\w+))");
    // The sections are kept with repeats. The exact comparison below therefore also fails if the
    // app enters Menu a second time or falls back to Start after a refusal.
    std::vector<std::string> sections;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), line), end; it != end; ++it)
        sections.push_back((*it)[1]);
    EXPECT_EQ(sections, (std::vector<std::string>{"Loading", "Start", "Menu"})) << r.out;
    // One request for the tap on the card and one for each of the two taps on the download button.
    // A refused pack is not kept, so each new try has to fetch it again.
    EXPECT_EQ(server.RequestsFor("/scene1").size(), 3u);

    std::ifstream in(data / "data.json");
    std::string error;
    const Json stored = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}), error);
    ASSERT_EQ(error, "");
    // Both searches are needed: this one proves the flag was stored at all, the next that no entry
    // holds true. They rely on dump() writing no space after the colon.
    EXPECT_NE(stored.dump().find("\"isDownloaded\":false"), std::string::npos) << stored.dump();
    EXPECT_EQ(stored.dump().find("\"isDownloaded\":true"), std::string::npos) << stored.dump();
    // The cache files a pack under a folder with the pack's name, so a single entry called scene1
    // at any depth would mean something was kept.
    for (const auto& entry : fs::recursive_directory_iterator(data))
        EXPECT_NE(entry.path().filename(), "scene1") << entry.path();
    fs::remove_all(served);
    fs::remove_all(data);
}
