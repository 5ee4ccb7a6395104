// The campfire and the cliff played by their shipped scripts on the assembled app from a fresh
// data folder: every story step, the birds called by a secret, all three secrets counted once,
// the ending, a replay begun by walking up, back in the menu with the card's progress stored;
// the same story events on a second fresh run, and in a desktop window by mouse.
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
    const char* pack;
    const char* record;
    const char* figure;               // its story controller's log name
    std::vector<std::string> states;  // entered in the first playthrough, after its start
};

const Road kRoads[] = {
    {"scene4",
     "experience4",
     "KestraniChildAnimationControllerSC4",
     {"Action1", "Action1Loop", "Birds", "Action1Loop", "Action2", "Action2End", "FinalLoop"}},
    {"scene5",
     "experience5",
     "KestraniChildAnimationControllerSC5",
     {"Action1", "Action1Loop", "Action2", "Action2End", "FinalLoop"}},
};

fs::path Fresh(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("kestrani-story-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

RunOutcome Play(const Road& road, const fs::path& data, const std::string& display) {
    return Kestrani(display +
                    " --fast --trace --verbose --script " KESTRANI_CONTENT_DIR "/scripts/" +
                    road.pack + ".txt --data-dir " + data.string());
}

std::string Tail(const RunOutcome& run) {
    return run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
}

// The story's own lines and the section changes in order (their times depend on downloads).
std::vector<std::string> Events(const std::string& out, const Road& road) {
    std::vector<std::string> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("section=") != std::string::npos ||
            line.rfind("[SceneFlowManager]", 0) == 0 ||
            line.rfind(std::string("[") + road.figure + "]", 0) == 0 ||
            line.rfind("[ExperienceSectionUI]", 0) == 0)
            events.push_back(std::regex_replace(line, std::regex(R"(t=[0-9.]+ )"), ""));
    return events;
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

class CampfireAndCliffRoad : public ::testing::TestWithParam<Road> {};

TEST_P(CampfireAndCliffRoad, FreshPhoneToTheEndingAndBackTwiceTheSame) {
    const Road& road = GetParam();
    const fs::path data = Fresh(std::string(road.pack) + "-first");
    const RunOutcome first = Play(road, data, "--headless");
    ASSERT_EQ(first.code, 0) << Tail(first);
    const std::vector<std::string> events = Events(first.out, road);
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.nextUnlocked"), 3u)
        << "both steps, then the first again after the replay";
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.complete"), 1u);
    // Each secret counted once (the strip may show only the latest count after the ending).
    for (const char* n : {"experience.secretFound :: 1 :: 3", "experience.secretFound :: 2 :: 3",
                          "experience.secretFound :: 3 :: 3"})
        EXPECT_EQ(Count(events, n), 1u) << n;
    EXPECT_EQ(Count(events, "SceneReset:: effect"), 1u) << "the replay";
    EXPECT_EQ(first.out.find("no component has"), std::string::npos) << "every event is taken";

    std::vector<std::string> entered;
    const std::string enter = std::string("[") + road.figure + "] enter ";
    bool started = false;
    for (const auto& e : events) {
        started = started || e.find("[SceneFlowManager] SceneStart") != std::string::npos;
        if (e.find("SceneReset:: effect") != std::string::npos) break;
        if (started && e.rfind(enter, 0) == 0) entered.push_back(e.substr(enter.size()));
    }
    EXPECT_EQ(entered, road.states);

    std::ifstream stored(data / "data.json");
    const nlohmann::json record = nlohmann::json::parse(stored, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    const nlohmann::json& scene = record.at(road.record);
    EXPECT_TRUE(scene.at("isComplete"));
    std::vector<std::string> done;
    for (const auto& a : scene.at("experienceActions"))
        if (a.at("HasCompleted")) done.push_back(a.at("Id"));
    EXPECT_EQ(done, (std::vector<std::string>{"Action1", "Action2", "Action3", "Action4", "Action5",
                                              "Action6"}));

    const fs::path again = Fresh(std::string(road.pack) + "-second");
    const RunOutcome second = Play(road, again, "--headless");
    ASSERT_EQ(second.code, 0) << Tail(second);
    EXPECT_EQ(Events(second.out, road), events);
    fs::remove_all(data);
    fs::remove_all(again);
}

TEST_P(CampfireAndCliffRoad, InAWindowTheSameStoryByMouse) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    const Road& road = GetParam();
    const fs::path windowData = Fresh(std::string(road.pack) + "-window");
    const fs::path headlessData = Fresh(std::string(road.pack) + "-headless");
    const RunOutcome windowed = Play(road, windowData, "--window --screen 270x585");
    ASSERT_EQ(windowed.code, 0) << Tail(windowed);
    const RunOutcome headless = Play(road, headlessData, "--headless");
    ASSERT_EQ(headless.code, 0) << Tail(headless);
    EXPECT_EQ(Events(windowed.out, road), Events(headless.out, road));
    fs::remove_all(windowData);
    fs::remove_all(headlessData);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CampfireAndCliffRoad, ::testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.pack); });

}  // namespace
