// The road from a fresh phone to the placement step, run by the shipped scripts: headless,
// then a second time over the same data folder; and the same road in a window under a virtual
// X server, photographed along the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

// Lists the sections in the order the trace shows them, joining repeats in a row: Loading,
// Loading, Start becomes Loading, Start. A section that comes back later is listed again, so a
// detour would not go unnoticed.
std::vector<std::string> Sections(const std::string& out) {
    std::vector<std::string> order;
    std::regex line(R"(\[trace\] t=[0-9.]+ section=(\w+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        if (order.empty() || order.back() != (*it)[1]) order.push_back((*it)[1]);
    return order;
}

// Clears what an earlier run left and returns the path without creating the folder, so the host
// starts as on a phone with nothing stored.
fs::path Fresh(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("kestrani-menu-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

// The shipped script with its "# screenshot NAME" marks turned into screenshots in `dir`.
std::string WithScreenshots(const std::string& script, const fs::path& dir, const fs::path& out) {
    std::ifstream in(script);
    std::ofstream o(out);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 tests only the start of the line. The mark is 13
        // characters long, so "# screenshot a.png" leaves "a.png", which is put behind the
        // folder's path. Other lines are copied unchanged.
        if (line.rfind("# screenshot ", 0) == 0)
            line = "screenshot " + (dir / line.substr(13)).string();
        o << line << "\n";
    }
    return out.string();
}

bool Contains(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

const std::vector<std::string> kFirstRoad = {
    "Loading", "Start", "Menu", "Education", "Tutorial", "CameraPermission", "Placement"};

// What a run over an empty data folder must show: the bundled menu, the pack fetched from the web
// and the permission dialog answered. A failed exit code stops the helper, since the remaining
// checks would only repeat the trouble.
void ExpectFirstRoad(const RunOutcome& r) {
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Sections(r.out), kFirstRoad) << r.out;
    EXPECT_TRUE(Contains(r.out, "Menu is not in cache, showing bundled menu.")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Pack obtained: scene1 from the web")) << r.out;
    EXPECT_TRUE(Contains(r.out, "[OS] Camera permission dialog answered: Allow")) << r.out;
    EXPECT_FALSE(Contains(r.out, "has no Controller.")) << r.out;
}

// What a run over the first run's data folder must show: the same sections, but with the menu and
// the pack from the cache and no dialog, because the permission is remembered.
void ExpectSecondRoad(const RunOutcome& r) {
    ASSERT_EQ(r.code, 0) << r.out;
    // The tutorial and the permission pass in the frame they start.
    EXPECT_EQ(Sections(r.out), kFirstRoad) << r.out;
    EXPECT_TRUE(Contains(r.out, "Menu is already in cache so it will be loaded immediately."))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "Pack obtained: scene1 from the cache")) << r.out;
    EXPECT_FALSE(Contains(r.out, "[OS] Camera permission dialog")) << r.out;
    EXPECT_FALSE(Contains(r.out, "has no Controller.")) << r.out;
}

}  // namespace

TEST(MenuRoad, FreshPhoneToPlacementThenAgainFromTheCache) {
    // The runs below share this folder and their order matters: the first fills the cache and
    // records the permission that the later ones rely on.
    const fs::path data = Fresh("headless");
    ExpectFirstRoad(Kestrani("--headless --fast --trace --verbose --script " KESTRANI_CONTENT_DIR
                             "/scripts/menu-road.txt --data-dir " +
                             data.string()));
    EXPECT_TRUE(fs::exists(data / "os-state.json"));
    ExpectSecondRoad(Kestrani("--headless --fast --trace --verbose --script " KESTRANI_CONTENT_DIR
                              "/scripts/menu-road-again.txt --data-dir " +
                              data.string()));

    // The camera refused in the phone's settings since: the overlay's button opens the settings
    // page, where the script switches the camera back on.
    const fs::path script = data / "denied.txt";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before the host opens it. The folder exists by now because the earlier runs used it.
    std::ofstream(script)
        << "until section Start 15\nwait 2\ntap Start/completeSectionButton\n"
           "until section Menu 10\nuntil log Created new Card.\nwait 2.5\n"
           "tap Menu/Card_scene1/SceneCard\nuntil section CameraPermission 20\nwait 5\n"
           "tap PermissionsUI/grantButton\nsettings camera on 5\nsettings close\n"
           "until section Placement 10\nquit\n";
    // The option has to override the Allow that the first run stored. The dialog must still stay
    // away, so the way back leads through the settings page.
    RunOutcome denied =
        Kestrani("--headless --fast --trace --verbose --camera-permission denied --script " +
                 script.string() + " --data-dir " + data.string());
    ASSERT_EQ(denied.code, 0) << denied.out;
    EXPECT_FALSE(Contains(denied.out, "[OS] Camera permission dialog")) << denied.out;
    EXPECT_TRUE(Contains(denied.out, "[OS] Settings page of the app: camera switch off"))
        << denied.out;
    EXPECT_TRUE(Contains(denied.out, "[OS] Back from the settings page to the app")) << denied.out;
    // Only the end of the road counts here; the sections before it are not compared.
    EXPECT_EQ(Sections(denied.out).back(), "Placement");
    fs::remove_all(data);
}

TEST(MenuRoad, InAWindowUnderAVirtualDisplayWithScreenshots) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path data = Fresh("window"), shots = Fresh("shots");
    // The screenshots and the rewritten scripts go here, so the folder has to exist before either
    // is written.
    fs::create_directories(shots);
    const std::string first =
        WithScreenshots(KESTRANI_CONTENT_DIR "/scripts/menu-road.txt", shots, shots / "road.txt");
    const std::string again = WithScreenshots(KESTRANI_CONTENT_DIR "/scripts/menu-road-again.txt",
                                              shots, shots / "again.txt");
    // The option -a picks a free display number, so runs side by side do not clash. The virtual
    // screen of 600x1240 is larger than the default 540x1170, so the window need not shrink.
    const std::string window =
        std::string("xvfb-run -a -s '-screen 0 600x1240x24' ") + KESTRANI_BIN;
    auto run = [&](const std::string& script) {
        const std::string cmd = window + " --window --fast --trace --verbose --script " + script +
                                " --data-dir " + data.string() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        int status = pclose(p);
        // A run ended by a signal has no exit code; -1 makes the check for 0 fail.
        return RunOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    };
    // The second run must follow the first, as it finds its menu and pack in the same data folder.
    ExpectFirstRoad(run(first));
    ExpectSecondRoad(run(again));
    for (const char* shot :
         {"menu-cards.png", "menu-card2.png", "menu-card3.png", "menu-card4.png", "menu-card5.png",
          "menu-downloading.png", "education.png", "tutorial.png", "connecting.png", "dialog.png",
          "menu-cards-again.png"}) {
        EXPECT_TRUE(fs::exists(shots / shot)) << shot;
        // The size only tells a real picture from an empty or nearly empty file; the content is
        // not compared.
        EXPECT_GT(fs::file_size(shots / shot), 2000u) << shot;
    }
    // Names an existing folder that keeps the pictures for a look after the test, replacing older
    // ones of the same name. Unset or empty, nothing is copied. It has to happen before the folder
    // is removed below.
    if (const char* keep = std::getenv("KESTRANI_KEEP_SHOTS"); keep && *keep)
        for (const auto& e : fs::directory_iterator(shots))
            if (e.path().extension() == ".png")
                fs::copy_file(e.path(), fs::path(keep) / e.path().filename(),
                              fs::copy_options::overwrite_existing);
    fs::remove_all(data);
    fs::remove_all(shots);
}
