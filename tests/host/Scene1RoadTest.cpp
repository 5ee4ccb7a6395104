// Scene 1 played by its shipped script on the assembled app from a fresh data folder: the
// sections in order, every story step and secret on the way, the progress stored for the menu's
// card, and the same story events on a second fresh run; then the same road in a desktop
// window, where every tap is a click of the window's mouse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/HostDisplay.h"
#include "platform/gfx/Texture2D.h"
#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

fs::path Fresh(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("kestrani-scene1-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

RunOutcome Play(const fs::path& data,
                const std::string& script = KESTRANI_CONTENT_DIR "/scripts/scene1.txt",
                const std::string& display = "--headless") {
    return Kestrani(display + " --fast --trace --verbose --script " + script + " --data-dir " +
                    data.string());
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
    for (const char* n : {"experience.secretFound :: 1 :: 3", "experience.secretFound :: 2 :: 3",
                          "experience.secretFound :: 3 :: 3"})
        EXPECT_EQ(Count(events, n), 1u) << n;
    // The completion keeps the strip while the secrets are found; the latest count follows it.
    const auto strip = std::find_if(events.begin(), events.end(), [](const std::string& l) {
        return l.find("message: The story is complete!") != std::string::npos;
    });
    ASSERT_NE(strip, events.end());
    const auto next = std::find_if(strip + 1, events.end(), [](const std::string& l) {
        return l.find("message: ") != std::string::npos;
    });
    ASSERT_NE(next, events.end());
    EXPECT_NE(next->find("message: Secret found! 3 of 3"), std::string::npos) << *next;
    EXPECT_EQ(Count(events, "The next part of the story is ready."), 2u)
        << "after the first action only, in the story and its replay";
    // Each secret sounds: the arm, the puck opening with its hum, the steps.
    for (const char* clip : {"Play Arm clip=arm ", "Play Puck clip=puck_open ",
                             "Play Puck clip=puck_hum ", "Play Steps clip=steps "})
        EXPECT_NE(first.out.find(clip), std::string::npos) << clip;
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

// The road in a window: its frames drawn, its taps clicks that come back through the desktop's
// mouse events (window units to Screen's pixels), and the same story as without a window. The
// script's marked moments become screenshots of the window's frame, the camera feed under the
// scene.
TEST(Scene1Road, InAWindowTheSameStoryByMouse) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    const fs::path data = Fresh("window");
    const fs::path shots = Fresh("window-shots");
    fs::create_directories(shots);
    std::ifstream shipped(KESTRANI_CONTENT_DIR "/scripts/scene1.txt");
    const fs::path script = shots / "scene1.txt";
    std::ofstream out(script);
    std::vector<fs::path> pictures;
    const std::string marker = "# screenshot ";
    for (std::string line; std::getline(shipped, line);) {
        if (line.rfind(marker, 0) == 0) {
            pictures.push_back(shots / line.substr(marker.size()));
            line = "screenshot " + pictures.back().string();
        }
        out << line << "\n";
    }
    out.close();
    ASSERT_EQ(pictures.size(), 5u) << "the shipped script marks its moments";

    const RunOutcome windowed = Play(data, script.string(), "--window");
    ASSERT_EQ(windowed.code, 0) << Tail(windowed);
    const fs::path headlessData = Fresh("window-headless");
    const RunOutcome headless = Play(headlessData);
    ASSERT_EQ(headless.code, 0) << Tail(headless);
    EXPECT_EQ(Events(windowed.out), Events(headless.out));
    EXPECT_EQ(Count(Events(windowed.out), "Secret found! 3 of 3"), 1u);

    for (const fs::path& picture : pictures) {
        std::string error;
        auto png = Texture2D::LoadFromFile(picture.string(), &error);
        ASSERT_NE(png, nullptr) << picture << ": " << error;
        // A drawn frame, not a cleared or stale one: many colours across the picture.
        std::vector<glm::u8vec4> seen;
        for (int y = 0; y < png->height(); y += png->height() / 16)
            for (int x = 0; x < png->width(); x += png->width() / 8) {
                const glm::u8vec4 c = png->GetPixel32(x, y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
        EXPECT_GT(seen.size(), 20u) << picture;
    }
    fs::remove_all(data);
    fs::remove_all(headlessData);
    fs::remove_all(shots);
}
