// The capture road on the assembled app: a photo and a video of scene 1, each in the share view
// and on to the share sheet, the files in the captures folder and the gallery, and the video as
// a player other than ours reads it (ffprobe); then the same road in a window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostDisplay.h"
#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

fs::path Fresh(const std::string& name) {
    fs::path d =
        fs::temp_directory_path() / ("kestrani-capture-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

// A small screen: every frame of the road is drawn in software, and the video is 720x1280
// whatever the screen.
RunOutcome Play(const fs::path& data, const std::string& display = "--headless --render") {
    return Kestrani(display +
                    " --screen 270x585 --fast --trace --script " KESTRANI_CONTENT_DIR
                    "/scripts/capture.txt --data-dir " +
                    data.string());
}

std::string Tail(const RunOutcome& run) {
    return run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Files(const fs::path& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == extension) names.push_back(e.path().filename().string());
    return names;
}

// The capture's own lines, in order, without the paths (they name the data folder and the
// time of day).
std::vector<std::string> CaptureEvents(const std::string& log) {
    static const std::regex kept(
        R"(^(Captured screenshot at|Successfully saved screenshot|Sharing asset at|Started recording|Stopped recording|Successfully shared asset|\[OS\] Share sheet: (cancelled|.* shared with \w+)))");
    std::vector<std::string> events;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_search(line, m, kept)) events.push_back(m[1]);
    return events;
}

const std::vector<std::string> kRoad = {
    "Captured screenshot at",
    "Successfully saved screenshot",
    "Sharing asset at",
    "[OS] Share sheet: cancelled",
    "Successfully shared asset",
    "Started recording",
    "Stopped recording",
    "Sharing asset at",
    "[OS] Share sheet: The-Kestrani-AR-Experience_",
    "Successfully shared asset",
};

void ExpectTheRoad(const fs::path& data, const RunOutcome& run) {
    std::vector<std::string> events = CaptureEvents(Read(data / "kestrani.log"));
    for (auto& e : events)
        if (e.rfind("[OS] Share sheet: The", 0) == 0) e = kRoad[8];
    EXPECT_EQ(events, kRoad) << Tail(run);
    const std::vector<std::string> photos = Files(data / "Captures", ".png");
    const std::vector<std::string> videos = Files(data / "Captures", ".mp4");
    ASSERT_EQ(photos.size(), 1u);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_TRUE(fs::exists(data / "Gallery" / photos[0]));
    EXPECT_TRUE(fs::exists(data / "Gallery" / videos[0]));
    // The sheets sent the app to the background and back; the scene followed the share panel,
    // so the section flow left its AR session alone: tracking never changed while it played.
    const size_t from = run.out.find("section=Experience"), to = run.out.find("section=Menu", from);
    ASSERT_NE(to, std::string::npos) << Tail(run);
    EXPECT_EQ(run.out.substr(from, to - from).find("tracking="), std::string::npos)
        << run.out.substr(from, to - from);
}

}  // namespace

TEST(CaptureRoad, APhotoAndAVideoSharedAndInTheGallery) {
    const fs::path data = Fresh("headless");
    const RunOutcome run = Play(data);
    ASSERT_EQ(run.code, 0) << Tail(run);
    ExpectTheRoad(data, run);

    // Held 3.5 s: 3 s of video at 30 frames a second, within a frame.
    const fs::path video = data / "Captures" / Files(data / "Captures", ".mp4").at(0);
    const RunOutcome probe{[&] {
        const std::string cmd =
            "ffprobe -v error -select_streams v:0 -show_entries "
            "stream=codec_name,width,height,r_frame_rate,duration -of default=noprint_wrappers=1 "
            "'" +
            video.string() + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        return pclose(p) == 0 ? RunOutcome{0, out} : RunOutcome{1, out};
    }()};
    ASSERT_EQ(probe.code, 0) << "ffprobe (scripts/apt/video.txt) must read the video: "
                             << probe.out;
    EXPECT_NE(probe.out.find("codec_name=h264\n"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("width=720\n"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("height=1280\n"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("r_frame_rate=30/1\n"), std::string::npos) << probe.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(probe.out, m, std::regex(R"(duration=([0-9.]+))"))) << probe.out;
    EXPECT_NEAR(std::stod(m[1]), 3.0, 1.0 / 30 + 1e-3);
    fs::remove_all(data);
}

TEST(CaptureRoad, InAWindowTheSameRoadByMouse) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    const fs::path data = Fresh("window");
    const RunOutcome run = Play(data, "--window");
    ASSERT_EQ(run.code, 0) << Tail(run);
    ExpectTheRoad(data, run);
    fs::remove_all(data);
}
