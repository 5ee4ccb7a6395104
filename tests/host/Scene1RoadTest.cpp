// Scene 1 played by its shipped script on the assembled app from a fresh data folder: the
// sections in order, every story step and secret on the way, the progress stored for the menu's
// card, and the same story events on a second fresh run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

fs::path Fresh(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("kestrani-scene1-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

RunOutcome Play(const fs::path& data) {
    return Kestrani("--headless --fast --trace --verbose --script " KESTRANI_CONTENT_DIR
                    "/scripts/scene1.txt --data-dir " +
                    data.string());
}

std::vector<std::string> Sections(const std::string& out) {
    std::vector<std::string> order;
    std::regex line(R"(\[trace\] t=[0-9.]+ section=(\w+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        if (order.empty() || order.back() != (*it)[1]) order.push_back((*it)[1]);
    return order;
}

// The run's events: section changes with their app times, and the story's own lines (the
// lines naming the data folder or the content server's port differ between runs by design).
std::vector<std::string> Events(const std::string& out) {
    std::vector<std::string> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("section=") != std::string::npos ||
            line.rfind("[SceneFlowManager]", 0) == 0 ||
            line.rfind("[KestraniAnimationControllerSC1]", 0) == 0 ||
            line.rfind("[ExperienceSectionUI]", 0) == 0 ||
            line.rfind("[ExperienceSectionController]", 0) == 0 ||
            line.rfind("[PlacementSection", 0) == 0)
            // A trace line's time depends on how long the downloads took: only its order counts.
            events.push_back(std::regex_replace(line, std::regex(R"(t=[0-9.]+ )"), ""));
    return events;
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST(Scene1Road, FreshPhoneToTheEndingAndBackTwiceTheSame) {
    const fs::path data = Fresh("first");
    const RunOutcome first = Play(data);
    ASSERT_EQ(first.code, 0) << first.out.substr(first.out.size() > 4000 ? first.out.size() - 4000
                                                                         : 0);
    EXPECT_EQ(Sections(first.out),
              (std::vector<std::string>{"Loading", "Start", "Menu", "Education", "Tutorial",
                                        "CameraPermission", "Placement", "Experience", "Menu"}));
    const std::vector<std::string> events = Events(first.out);
    // Both story actions twice (by tap, then the first again by walking up after the replay),
    // the ending once, each secret once.
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.nextUnlocked"), 3u) << first.out;
    EXPECT_EQ(Count(events, "OnActionComplete:: experience.complete"), 1u);
    for (const char* n : {"Secret found! 1 of 3", "Secret found! 2 of 3", "Secret found! 3 of 3"})
        EXPECT_EQ(Count(events, n), 1u) << n;
    EXPECT_EQ(Count(events, "SceneReset:: effect"), 1u) << "the replay";
    EXPECT_EQ(Count(events, "enter FinalLoop"), 1u);

    // What the menu's card shows comes from the stored record.
    std::ifstream stored(data / "data.json");
    const nlohmann::json record = nlohmann::json::parse(stored, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    const nlohmann::json& scene1 = record.at("experience1");
    EXPECT_TRUE(scene1.at("isComplete"));
    std::vector<std::string> done;
    for (const auto& a : scene1.at("experienceActions"))
        if (a.at("HasCompleted")) done.push_back(a.at("Id"));
    // The arm's secret shares the ending's record, the puck's and the steps' theirs.
    EXPECT_EQ(done, (std::vector<std::string>{"Action1", "Action2", "Action3", "Action4"}));

    const fs::path again = Fresh("second");
    const RunOutcome second = Play(again);
    ASSERT_EQ(second.code, 0) << second.out.substr(
        second.out.size() > 4000 ? second.out.size() - 4000 : 0);
    EXPECT_EQ(Events(second.out), events);
    fs::remove_all(data);
    fs::remove_all(again);
}
