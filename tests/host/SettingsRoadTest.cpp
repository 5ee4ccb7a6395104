// The settings road on the assembled app: sound and hints off and quality low chosen in the
// menu, scene 1 played without a hint, an arrow toward the scene once the phone turns away and
// gone when it turns back; the next run starts with those settings. Headless, then in a window
// where every tap is a click of the window's mouse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/HostDisplay.h"
#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

fs::path Fresh(const std::string& name) {
    fs::path d = fs::temp_directory_path() /
                 ("kestrani-settings-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

RunOutcome PlayScript(const fs::path& data, const char* script, const std::string& display) {
    return Kestrani(display +
                    " --fast --trace --verbose --script " KESTRANI_CONTENT_DIR "/scripts/" +
                    script + " --data-dir " + data.string());
}

std::string Tail(const RunOutcome& run) {
    return run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
}

size_t Find(const std::string& out, const std::string& text, size_t from = 0) {
    return out.find(text, from);
}

void ExpectTheRoad(const fs::path& data, const RunOutcome& run) {
    ASSERT_EQ(run.code, 0) << Tail(run);
    std::ifstream stored(data / "data.json");
    const nlohmann::json record = nlohmann::json::parse(stored, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    EXPECT_EQ(
        record.at("settingsData"),
        nlohmann::json::parse(R"({"sound":false,"hints":false,"autoPlay":false,"quality":0})"));
    const size_t start = Find(run.out, "[SceneFlowManager] SceneStart");
    ASSERT_NE(start, std::string::npos);
    EXPECT_EQ(Find(run.out, "[ExperienceSectionUI] hint:"), std::string::npos) << "hints are off";
    const size_t shown = Find(run.out, " arrow shown", start);
    ASSERT_NE(shown, std::string::npos) << Tail(run);
    EXPECT_NE(Find(run.out, "[ARArrowIndicator] arrows hidden", shown), std::string::npos);
}

}  // namespace

TEST(SettingsRoad, ChosenInTheMenuInEffectInTheSceneAndOnTheNextRun) {
    const fs::path data = Fresh("headless");
    const RunOutcome first = PlayScript(data, "settings.txt", "--headless");
    ExpectTheRoad(data, first);
    const RunOutcome second = PlayScript(data, "settings-again.txt", "--headless");
    ASSERT_EQ(second.code, 0) << Tail(second);
    fs::remove_all(data);
}

TEST(SettingsRoad, InAWindowByMouse) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    const fs::path data = Fresh("window");
    ExpectTheRoad(data, PlayScript(data, "settings.txt", "--window"));
    const RunOutcome second = PlayScript(data, "settings-again.txt", "--window");
    ASSERT_EQ(second.code, 0) << Tail(second);
    fs::remove_all(data);
}
