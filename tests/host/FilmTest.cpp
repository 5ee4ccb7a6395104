// --record: a film of the AR view, one video frame per app frame, the same decoded frames on
// every run of the same script; refused with a reason where it cannot be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/RunKestrani.h"

namespace fs = std::filesystem;

namespace {

fs::path Work() {
    static const fs::path dir =
        fs::temp_directory_path() / ("kestrani-film-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// What a command prints, and whether it ended well.
RunOutcome Shell(const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Film(const std::string& name) {
    const fs::path film = Work() / (name + ".mp4");
    const fs::path script = Work() / "film.txt";
    std::ofstream(script) << "wait 0.5\nquit\n";
    const RunOutcome run = Kestrani(
        "--headless --render --fast --screen 270x585 --preview scene1 --script " + script.string() +
        " --data-dir " + (Work() / name).string() + " --record " + film.string());
    EXPECT_EQ(run.code, 0) << run.out;
    return film.string();
}

}  // namespace

TEST(Film, TwoRunsOfOneScriptFilmTheSameFramesOnePerAppFrame) {
    const std::string first = Film("first"), second = Film("second");
    // One checksum per decoded frame.
    const RunOutcome a = Shell("ffmpeg -v error -i '" + first + "' -f framemd5 -");
    const RunOutcome b = Shell("ffmpeg -v error -i '" + second + "' -f framemd5 -");
    ASSERT_EQ(a.code, 0) << "ffmpeg (scripts/apt/video.txt) must decode the film: " << a.out;
    EXPECT_EQ(a.out, b.out);
    const RunOutcome probe = Shell(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=width,height,nb_read_frames -of csv=p=0 '" +
        first + "'");
    // Half a second of the preview at 60 frames a second, and the first frame.
    EXPECT_EQ(probe.out, "720,1280,31\n");
    fs::remove_all(Work());
}

TEST(Film, WithoutAPictureOrAPlaceToWriteTheRunDoesNotStart) {
    struct Case {
        const char* args;
        const char* says;
    };
    const std::string nowhere = (Work() / "no-such-folder" / "film.mp4").string();
    const Case cases[] = {
        {"--headless --seconds 1 --record ", "--record needs rendering"},
        {"--headless --render --seconds 1 --record ", "--record: "},
    };
    for (const Case& c : cases) {
        const RunOutcome run = Kestrani(std::string(c.args) + nowhere + " --data-dir " +
                                        (Work() / "refused").string());
        EXPECT_EQ(run.code, 2) << c.args << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    EXPECT_FALSE(fs::exists(Work() / "no-such-folder"));
    fs::remove_all(Work());
}
