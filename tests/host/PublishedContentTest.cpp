// The published folder behind Debian's nginx: the whole road played against it, and the
// layout scripts/publish makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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
#include "tools/testserver/TestServer.h"

namespace fs = std::filesystem;

namespace {

const char* const kSite = KESTRANI_SOURCE_DIR "/scripts/nginx/content-site.conf";

// Clears the path but does not create it. The publish script and the app are each given a folder
// that is not there yet, which is why a search of the data folder may have to cope with a missing
// one.
fs::path Fresh(const std::string& name) {
    fs::path d = fs::temp_directory_path() /
                 ("kestrani-published-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

// Runs the publish script through the shell and returns its exit code, or -1 if it did not end by
// exiting. The variable in front of the command holds for this call only, and the single quotes
// keep a path with spaces in one piece.
int Publish(const fs::path& out) {
    const std::string cmd = "PACKTOOL=" PACKTOOL_PATH " " KESTRANI_SOURCE_DIR "/scripts/publish '" +
                            out.string() + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the name and hash of each pack from the manifest, which is itself stored in a pack called
// Linux. On a failure the problem is recorded and the map comes back empty, so callers that look
// up a name must expect it to be missing.
std::map<std::string, Hash128> ManifestOf(const fs::path& published) {
    std::map<std::string, Hash128> hashes;
    auto pack = PackArchive::FromFile("Linux", published / "Linux");
    EXPECT_TRUE(pack.ok()) << pack.error();
    if (!pack) return hashes;
    auto manifest = AssetBundleManifest::LoadFrom(*pack);
    // There are two ways to get nothing: the load can fail, or it can succeed on a pack that holds
    // no manifest. Both have to be ruled out before the double dereference below.
    EXPECT_TRUE(manifest.ok() && manifest->has_value());
    if (!manifest || !*manifest) return hashes;
    for (const auto& name : (*manifest)->GetAllAssetBundles())
        hashes[name] = (*manifest)->GetAssetBundleHash(name);
    return hashes;
}

// Every stored pack version under the data folder: <name>/<hash>/__data.
std::multimap<std::string, fs::path> CachedPacks(const fs::path& data) {
    // A multimap, so two stored versions of one pack show as a count of 2 instead of one hiding
    // the other.
    std::multimap<std::string, fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.path().filename() != "__data") continue;
        // Going up twice from scene1/<hash>/__data passes the hash and ends at scene1, which
        // becomes the key.
        found.emplace(entry.path().parent_path().parent_path().filename().string(), entry.path());
    }
    return found;
}

bool Contains(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

// The scene1 partial download in the data folder, or "" while there is none.
fs::path PartialOf(const fs::path& data, const std::string& pack) {
    // The folder appears only once something creates it, and the iterator below would throw on a
    // missing one. Callers that poll simply get an empty path until then.
    if (!fs::exists(data)) return {};
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(pack + "-") && file.ends_with(".partial")) return entry.path();
    }
    return {};
}

// Publishes the content into a new folder for each test, so a test may add to it or publish over
// it without touching the others.
class PublishedContent : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns before anything is published, and GoogleTest then leaves out the
        // test body. It returns from this function only, so a derived SetUp has to ask IsSkipped()
        // itself.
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
    // The listing includes names that start with a dot, so a temporary folder left by the script
    // would count as an extra entry and fail the comparison.
    for (const auto& entry : fs::directory_iterator(published))
        files.insert(entry.path().filename().string());
    // The manifest's pack does not list itself, so its name is put in by hand. The packs it does
    // list and the plain files of the content's server folder make up the rest.
    std::set<std::string> expected = {"Linux"};
    for (const auto& [name, hash] : ManifestOf(published)) {
        expected.insert(name);
        EXPECT_EQ(Hash128::ComputeFile(published / name).value(), hash) << name;
    }
    for (const auto& entry : fs::directory_iterator(KESTRANI_CONTENT_DIR "/server"))
        expected.insert(entry.path().filename().string());
    EXPECT_EQ(files, expected);
    // The sets would also be equal if a file were missing on both sides, so the two the app can't
    // do without are asked for by name.
    EXPECT_EQ(expected.count("scene1"), 1u);
    EXPECT_EQ(expected.count("config.json"), 1u);

    // Publishing again over a served folder replaces the files in place.
    EXPECT_EQ(Publish(published), 0);
    // The same number of entries as before means the second publish left neither old nor temporary
    // files behind.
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

    // Both runs share the server and the data folder; that is what makes the second one a return
    // visit. The device model has a space in it, hence the quotes.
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
    // Exactly one version of scene1 may be stored. Other packs can be in the cache too, and the
    // loop holds each of them to the manifest.
    EXPECT_EQ(cached.count("scene1"), 1u);
    for (const auto& [name, file] : cached) {
        ASSERT_EQ(manifest.count(name), 1u) << name;
        // The folder's name is the version the app believes it has and the hash of the file is
        // what it really has. Both must match the manifest.
        EXPECT_EQ(file.parent_path().filename().string(), manifest.at(name).ToString()) << name;
        EXPECT_EQ(Hash128::ComputeFile(file).value(), manifest.at(name)) << name;
    }
    for (const char* path : {"/Linux", "/config.json", "/scene1"}) {
        const auto answers = nginx.AccessesFor(path);
        ASSERT_FALSE(answers.empty()) << path;
        // The first answer is the one that counts: the app started with an empty data folder, so
        // it had nothing it could have asked to compare.
        EXPECT_EQ(answers.front().status, 200) << path;
    }

    RunOutcome again = Kestrani(common + KESTRANI_CONTENT_DIR "/scripts/menu-road-again.txt");
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_TRUE(Contains(again.out, "Pack obtained: scene1 from the cache")) << again.out;
    EXPECT_EQ(CachedPacks(data), cached);
    // This counts both runs together: the one download belongs to the first, and the second took
    // the pack from its cache.
    EXPECT_EQ(nginx.AccessesFor("/scene1").size(), 1u);
    EXPECT_EQ(nginx.AccessesFor("/.publish.x/scene1").size(), 0u);
    // The configuration is asked for only if changed and kept; the manifest is fetched afresh.
    const auto configs = nginx.AccessesFor("/config.json");
    // One request per run. The second carried the tag of the kept copy and got 304, an answer
    // without a body, yet the app still logs the configuration because it reads it from that copy.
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

// What a server answered for a path: the range asked, the status and the body's length.
struct Answer {
    // The Range header as it was sent, or empty when the whole file was asked for.
    std::string range;
    int status = 0;
    // For a resumed download this counts only the part that was sent, not the size of the whole
    // file.
    std::uint64_t bodyBytes = 0;
};

// The app killed outright in the middle of scene 1's download (no clean-up of any kind): the
// next start goes on from the bytes it had, and the cache ends up with the manifest's version.
// The download is slowed by nginx's rate limit, or by the test server's trickle.
class KilledMidDownload : public PublishedContent, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the server: true for nginx, false for the test server. The other one is
    // constructed as well but not started.
    bool UsesNginx() const { return GetParam(); }
    void SetUp() override {
        PublishedContent::SetUp();
        // The skip in the base class only ended that call. Without this line the set-up would go
        // on and start a server for a test that is not going to run.
        if (IsSkipped()) return;
        if (UsesNginx()) {
            ASSERT_TRUE(nginx.Start()) << nginx.error();
        } else {
            // 4096 bytes every 20 ms come to about 200 KB a second, so the 40000 bytes the test
            // waits for take some 200 ms. Only the first request is slowed; the resumed one runs
            // at full speed.
            server.SetBehaviour(
                "/scene1",
                TestServer::Behaviour::Trickle(4096, std::chrono::milliseconds(20)).ForRequests(1));
            ASSERT_TRUE(server.Start()) << server.error();
        }
    }
    std::string baseUrl() const { return UsesNginx() ? nginx.baseUrl() : server.baseUrl(); }
    // Brings the logs of the two servers into one form, in the order they were kept, so the test
    // body need not know which server it ran against.
    std::vector<Answer> AnswersFor(const std::string& path) const {
        std::vector<Answer> answers;
        if (UsesNginx()) {
            for (const auto& a : nginx.AccessesFor(path))
                answers.push_back({a.range, a.status, a.bodyBytes});
        } else {
            for (const auto& r : server.RequestsFor(path))
                answers.push_back({r.Header("Range"), r.status, r.bodyBytes});
        }
        return answers;
    }

    // The folder's path is a member of the base class and so is set before these two are built
    // from it. The limit of 100 KB a second holds for each answer, the resumed one included.
    NginxServer nginx{published, kSite, {.limitRate = 100 * 1024}};
    TestServer server{{published}};
};

TEST_P(KilledMidDownload, TheNextStartGoesOnFromTheBytesItHad) {
    // The app would make this folder itself, but the script has to be written into it before the
    // app starts.
    fs::create_directories(data);
    const fs::path script = data / "to-the-download.txt";
    std::ofstream(script)
        << "until section Start 15\nwait 2\ntap Start/completeSectionButton\n"
           "until section Menu 10\nuntil log Created new Card.\nwait 2.5\n"
           "tap Menu/Card_scene1/SceneCard\nuntil log Pack obtained: scene1 120\n";
    // The killed run and the next one share these arguments. The same data folder is what lets the
    // second find the bytes of the first.
    const std::string args = "--headless --fast --device-model 'Phone X2' --server " + baseUrl() +
                             " --data-dir " + data.string();
    // The app is started by hand here because the test needs its process id to kill it halfway.
    const pid_t app = fork();
    if (app == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // The exec inside the command makes the shell turn into the app, so the id from fork is
        // the app's own. Without it the kill could hit only the shell and leave the app
        // downloading.
        execl("/bin/sh", "sh", "-c",
              ("exec " + std::string(KESTRANI_BIN) + " " + args + " --script " + script.string())
                  .c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the shell could not be started. _exit leaves at once, so the child does
        // not run the exit handlers it copied from the test process.
        _exit(127);
    }
    // A watchdog on a run that never gets there; normally a second or so.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    fs::path partial;
    // Looks every 5 ms until the partial file has at least 40000 bytes, enough to show that the
    // resume starts in the middle and not at zero.
    while (std::chrono::steady_clock::now() < giveUp) {
        partial = PartialOf(data, "scene1");
        std::error_code ec;
        if (!partial.empty() && fs::file_size(partial, ec) >= 40000) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(app, SIGKILL);
    ::waitpid(app, nullptr, 0);
    ASSERT_FALSE(partial.empty());
    // Read only after waitpid has returned: the process is gone by then, so the size can no longer
    // grow and is exactly what the next start will find.
    const std::uint64_t had = fs::file_size(partial);
    const std::uint64_t size = fs::file_size(published / "scene1");
    // If the pack had come in whole there would be nothing left to resume and the checks on the
    // range would mean nothing.
    ASSERT_LT(had, size) << "the download ended before the kill";
    // nginx logs the cut answer when it notices the connection gone; let it.
    for (int i = 0; i < 2000 && AnswersFor("/scene1").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    RunOutcome next = Kestrani("--headless --fast --trace --verbose " + args + " --script " +
                               KESTRANI_CONTENT_DIR "/scripts/menu-road.txt");
    ASSERT_EQ(next.code, 0) << next.out;
    EXPECT_TRUE(Contains(next.out, "Pack obtained: scene1 from the web")) << next.out;
    const auto answers = AnswersFor("/scene1");
    // The answer that was cut off and the one that finished it. A third would mean the app had
    // started over at some point.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].range, "");
    const Answer& resumed = answers.back();
    // Bytes are counted from zero, so the number already stored is also the position of the first
    // one missing. With 40960 bytes on disk the app must ask for "bytes=40960-", which means from
    // there to the end.
    EXPECT_EQ(resumed.range, "bytes=" + std::to_string(had) + "-");
    EXPECT_EQ(resumed.status, 206);
    // For a pack of 100000 bytes with 40960 stored, 59040 must be sent: no byte twice and none
    // left out.
    EXPECT_EQ(resumed.bodyBytes, size - had);
    const Hash128 version = ManifestOf(published).at("scene1");
    const auto cached = CachedPacks(data);
    ASSERT_EQ(cached.count("scene1"), 1u);
    // The hash of the whole file proves that the old and the new part were joined at the right
    // place.
    EXPECT_EQ(Hash128::ComputeFile(cached.find("scene1")->second).value(), version);
    EXPECT_TRUE(PartialOf(data, "scene1").empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, KilledMidDownload, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Nginx" : "TestServer"; });
