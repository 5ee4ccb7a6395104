// Scenes 2 and 3 played by their shipped scripts on the assembled app from a fresh data folder:
// the sections in order, every story step and secret on the way, the progress the menu's card
// shows, the same story events on a second fresh run, and the same road in a desktop window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HostDisplay.h"
#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

struct Road {
    const char* scene;      // pack and script name
    const char* record;     // its stored experience
    const char* character;  // the story controller's log prefix
};

const Road kRoads[] = {{"scene2", "experience2", "[KestraniChildAnimationControllerSC2]"},
                       {"scene3", "experience3", "[ChildAnimationControllerSC3]"}};

fs::path Fresh(const Road& road, const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("kestrani-" + std::string(road.scene) + "-" +
                                              std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

RunOutcome Play(const Road& road, const fs::path& data, const std::string& display) {
    return Kestrani(display +
                    " --fast --trace --verbose --script " KESTRANI_CONTENT_DIR "/scripts/" +
                    road.scene + ".txt --data-dir " + data.string());
}

std::string Tail(const RunOutcome& run) {
    return run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
}

std::vector<std::string> Sections(const std::string& out) {
    std::vector<std::string> order;
    std::regex line(R"(\[trace\] t=[0-9.]+ section=(\w+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        if (order.empty() || order.back() != (*it)[1]) order.push_back((*it)[1]);
    return order;
}

// The story's own lines and the section changes, in order (times and ports differ by design).
std::vector<std::string> Events(const Road& road, const std::string& out) {
    std::vector<std::string> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("section=") != std::string::npos ||
            line.rfind("[SceneFlowManager]", 0) == 0 || line.rfind(road.character, 0) == 0 ||
            line.rfind("[ExperienceSectionUI]", 0) == 0 ||
            line.rfind("[ExperienceSectionController]", 0) == 0)
            events.push_back(std::regex_replace(line, std::regex(R"(t=[0-9.]+ )"), ""));
    return events;
}

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

void ExpectTheWholeStory(const Road& road, const RunOutcome& run, const fs::path& data) {
    EXPECT_EQ(Sections(run.out),
              (std::vector<std::string>{"Loading", "Start", "Menu", "Education", "Tutorial",
                                        "CameraPermission", "Placement", "Experience", "Menu"}));
    const std::vector<std::string> events = Events(road, run.out);
    // Both actions by tap, the first again by walking up after the replay.
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.nextUnlocked"), 3u) << Tail(run);
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.complete"), 1u);
    // Each secret counted once (the strip may show only the latest count after the ending).
    for (const char* n : {"experience.secretFound :: 1 :: 3", "experience.secretFound :: 2 :: 3",
                          "experience.secretFound :: 3 :: 3"})
        EXPECT_EQ(Count(events, n), 1u) << n;
    EXPECT_EQ(Count(events, "SceneReset:: effect"), 1u) << "the replay";
    EXPECT_EQ(Count(events, "enter FinalLoop"), 1u);
    for (const std::string& line : Lines(run.out))
        EXPECT_NE(line.rfind("error: ", 0), 0u) << "the app logged " << line;

    std::ifstream stored(data / "data.json");
    const nlohmann::json record = nlohmann::json::parse(stored, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    const nlohmann::json& scene = record.at(road.record);
    EXPECT_TRUE(scene.at("isComplete"));
    std::vector<std::string> done;
    for (const auto& a : scene.at("experienceActions"))
        if (a.at("HasCompleted")) done.push_back(a.at("Id"));
    // Two secrets share the fourth record; scene 2's arm shares the ending's.
    EXPECT_EQ(done, (std::vector<std::string>{"Action1", "Action2", "Action3", "Action4"}));
}

class StoryRoad : public ::testing::TestWithParam<Road> {};

TEST_P(StoryRoad, FreshPhoneToTheEndingAndBackTwiceTheSame) {
    const Road& road = GetParam();
    const fs::path data = Fresh(road, "first");
    const RunOutcome first = Play(road, data, "--headless");
    ASSERT_EQ(first.code, 0) << Tail(first);
    ExpectTheWholeStory(road, first, data);

    const fs::path again = Fresh(road, "second");
    const RunOutcome second = Play(road, again, "--headless");
    ASSERT_EQ(second.code, 0) << Tail(second);
    EXPECT_EQ(Events(road, second.out), Events(road, first.out));
    fs::remove_all(data);
    fs::remove_all(again);
}

// In a window every tap is a click of the window's mouse; the story is the same.
TEST_P(StoryRoad, InAWindowTheSameStoryByMouse) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    const Road& road = GetParam();
    const fs::path data = Fresh(road, "window");
    const RunOutcome windowed = Play(road, data, "--window --screen 270x585");
    ASSERT_EQ(windowed.code, 0) << Tail(windowed);
    ExpectTheWholeStory(road, windowed, data);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoryRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
