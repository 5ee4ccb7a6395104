// The published folder behind Debian's nginx: the whole road played against it, and the
// layout scripts/publish makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/Hash128.h"
#include "platform/assets/PackArchive.h"
#include "tests/host/RunKestrani.h"
#include "tools/testserver/NginxServer.h"

namespace fs = std::filesystem;

namespace {

const char* const kSite = KESTRANI_SOURCE_DIR "/scripts/nginx/content-site.conf";

fs::path Fresh(const std::string& name) {
    fs::path d = fs::temp_directory_path() /
                 ("kestrani-published-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

int Publish(const fs::path& out) {
    const std::string cmd = "PACKTOOL=" PACKTOOL_PATH " " KESTRANI_SOURCE_DIR "/scripts/publish '" +
                            out.string() + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, Hash128> ManifestOf(const fs::path& published) {
    std::map<std::string, Hash128> hashes;
    auto pack = PackArchive::FromFile("Linux", published / "Linux");
    EXPECT_TRUE(pack.ok()) << pack.error();
    if (!pack) return hashes;
    auto manifest = AssetBundleManifest::LoadFrom(*pack);
    EXPECT_TRUE(manifest.ok() && manifest->has_value());
    if (!manifest || !*manifest) return hashes;
    for (const auto& name : (*manifest)->GetAllAssetBundles())
        hashes[name] = (*manifest)->GetAssetBundleHash(name);
    return hashes;
}

// Every stored pack version under the data folder: <name>/<hash>/__data.
std::multimap<std::string, fs::path> CachedPacks(const fs::path& data) {
    std::multimap<std::string, fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.path().filename() != "__data") continue;
        found.emplace(entry.path().parent_path().parent_path().filename().string(), entry.path());
    }
    return found;
}

bool Contains(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

class PublishedContent : public ::testing::Test {
protected:
    void SetUp() override {
        if (NginxServer::Binary().empty()) GTEST_SKIP() << "nginx is not installed";
        ASSERT_EQ(Publish(published), 0);
    }
    void TearDown() override {
        fs::remove_all(published);
        fs::remove_all(data);
    }

    fs::path published = Fresh("site");
    fs::path data = Fresh("data");
};

}  // namespace

TEST_F(PublishedContent, TheFolderHoldsWhatTheAppAsksForAndNothingElse) {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(published))
        files.insert(entry.path().filename().string());
    std::set<std::string> expected = {"Linux"};
    for (const auto& [name, hash] : ManifestOf(published)) {
        expected.insert(name);
        EXPECT_EQ(Hash128::ComputeFile(published / name).value(), hash) << name;
    }
    for (const auto& entry : fs::directory_iterator(KESTRANI_CONTENT_DIR "/server"))
        expected.insert(entry.path().filename().string());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(expected.count("scene1"), 1u);
    EXPECT_EQ(expected.count("config.json"), 1u);

    // Publishing again over a served folder replaces the files in place.
    EXPECT_EQ(Publish(published), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(published), fs::directory_iterator()),
              static_cast<long>(expected.size()));
    // A bad call says how to call it.
    const int status = std::system(KESTRANI_SOURCE_DIR "/scripts/publish >/dev/null 2>&1");
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST_F(PublishedContent, NginxServesTheWholeRoadAndTheCacheHoldsTheManifestsVersions) {
    // A leftover of a publish in progress is never served.
    fs::create_directories(published / ".publish.x");
    std::ofstream(published / ".publish.x" / "scene1") << "half";
    NginxServer nginx(published, kSite);
    ASSERT_TRUE(nginx.Start()) << nginx.error();

    const std::string common =
        "--headless --fast --trace --verbose --device-model 'Phone X2' "
        "--server " +
        nginx.baseUrl() + " --data-dir " + data.string() + " --script ";
    RunOutcome first = Kestrani(common + KESTRANI_CONTENT_DIR "/scripts/menu-road.txt");
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_TRUE(Contains(first.out, "Pack obtained: scene1 from the web")) << first.out;
    EXPECT_TRUE(Contains(first.out, "Downloaded ServerConfig:")) << first.out;

    const auto manifest = ManifestOf(published);
    const auto cached = CachedPacks(data);
    EXPECT_EQ(cached.count("scene1"), 1u);
    for (const auto& [name, file] : cached) {
        ASSERT_EQ(manifest.count(name), 1u) << name;
        EXPECT_EQ(file.parent_path().filename().string(), manifest.at(name).ToString()) << name;
        EXPECT_EQ(Hash128::ComputeFile(file).value(), manifest.at(name)) << name;
    }
    for (const char* path : {"/Linux", "/config.json", "/scene1"}) {
        const auto answers = nginx.AccessesFor(path);
        ASSERT_FALSE(answers.empty()) << path;
        EXPECT_EQ(answers.front().status, 200) << path;
    }

    RunOutcome again = Kestrani(common + KESTRANI_CONTENT_DIR "/scripts/menu-road-again.txt");
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_TRUE(Contains(again.out, "Pack obtained: scene1 from the cache")) << again.out;
    EXPECT_EQ(CachedPacks(data), cached);
    EXPECT_EQ(nginx.AccessesFor("/scene1").size(), 1u);
    EXPECT_EQ(nginx.AccessesFor("/.publish.x/scene1").size(), 0u);
    // The configuration is asked for only if changed and kept; the manifest is fetched afresh.
    const auto configs = nginx.AccessesFor("/config.json");
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[1].status, 304);
    EXPECT_NE(configs[1].ifNoneMatch, "");
    EXPECT_TRUE(Contains(again.out, "Downloaded ServerConfig:")) << again.out;
    for (const auto& manifestAnswer : nginx.AccessesFor("/Linux")) {
        EXPECT_EQ(manifestAnswer.status, 200);
        EXPECT_EQ(manifestAnswer.ifNoneMatch, "");
    }
    nginx.Stop();
}
