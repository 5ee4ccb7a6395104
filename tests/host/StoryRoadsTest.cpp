// Scenes 2 to 5 played by their shipped scripts on the assembled app from a fresh data folder:
// the sections in order, every story step and secret on the way, the figure's states, the
// progress the menu's card stores; the same story events on a second fresh run, and by mouse in a
// desktop window when there is a display.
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
    const char* scene;                // pack and script name
    const char* record;               // its stored experience
    const char* character;            // the story controller's log name
    std::vector<std::string> states;  // entered in the first playthrough, after its start
    std::vector<std::string> done;    // the stored actions a full playthrough completes
};

const Road kRoads[] = {
    // Two secrets share the fourth record; scene 2's arm shares the ending's.
    {"scene2",
     "experience2",
     "KestraniChildAnimationControllerSC2",
     {},
     {"Action1", "Action2", "Action3", "Action4"}},
    {"scene3",
     "experience3",
     "ChildAnimationControllerSC3",
     {},
     {"Action1", "Action2", "Action3", "Action4"}},
    {"scene4",
     "experience4",
     "KestraniChildAnimationControllerSC4",
     {"Action1", "Action1Loop", "Birds", "Action1Loop", "Action2", "Action2End", "FinalLoop"},
     {"Action1", "Action2", "Action3", "Action4", "Action5", "Action6"}},
    {"scene5",
     "experience5",
     "KestraniChildAnimationControllerSC5",
     {"Action1", "Action1Loop", "Action2", "Action2End", "FinalLoop"},
     {"Action1", "Action2", "Action3", "Action4", "Action5", "Action6"}},
};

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
            line.rfind("[SceneFlowManager]", 0) == 0 ||
            line.rfind(std::string("[") + road.character + "]", 0) == 0 ||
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

// The figure's states from the scene's start up to the replay.
std::vector<std::string> Entered(const Road& road, const std::vector<std::string>& events) {
    std::vector<std::string> entered;
    const std::string enter = std::string("[") + road.character + "] enter ";
    bool started = false;
    for (const auto& e : events) {
        started = started || e.find("[SceneFlowManager] SceneStart") != std::string::npos;
        if (e.find("SceneReset:: effect") != std::string::npos) break;
        if (started && e.rfind(enter, 0) == 0) entered.push_back(e.substr(enter.size()));
    }
    return entered;
}

void ExpectTheWholeStory(const Road& road, const RunOutcome& run, const fs::path& data) {
    EXPECT_EQ(Sections(run.out),
              (std::vector<std::string>{"Loading", "Start", "Menu", "Education", "Tutorial",
                                        "CameraPermission", "Placement", "Experience", "Menu"}));
    const std::vector<std::string> events = Events(road, run.out);
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.nextUnlocked"), 3u)
        << "both steps by tap, then the first again by walking up after the replay\n"
        << Tail(run);
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.complete"), 1u);
    // Each secret counted once (the strip may show only the latest count after the ending).
    for (const char* n : {"experience.secretFound :: 1 :: 3", "experience.secretFound :: 2 :: 3",
                          "experience.secretFound :: 3 :: 3"})
        EXPECT_EQ(Count(events, n), 1u) << n;
    EXPECT_EQ(Count(events, "SceneReset:: effect"), 1u) << "the replay";
    if (!road.states.empty()) {
        EXPECT_EQ(Entered(road, events), road.states);
    }
    EXPECT_EQ(run.out.find("no component has"), std::string::npos) << "every event is taken";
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
    EXPECT_EQ(done, road.done);
}

class StoryRoad : public ::testing::TestWithParam<Road> {};

// One test per scene so the runs share nothing but the road: two fresh phones headless, then a
// window where every tap is a click of the window's mouse; all three tell the same story.
TEST_P(StoryRoad, FreshPhoneToTheEndingTwiceTheSameAndByMouseInAWindow) {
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

    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display for the window run";
    const fs::path windowData = Fresh(road, "window");
    const RunOutcome windowed = Play(road, windowData, "--window --screen 270x585");
    ASSERT_EQ(windowed.code, 0) << Tail(windowed);
    ExpectTheWholeStory(road, windowed, windowData);
    EXPECT_EQ(Events(road, windowed.out), Events(road, first.out));
    fs::remove_all(windowData);
}

INSTANTIATE_TEST_SUITE_P(Scenes, StoryRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
