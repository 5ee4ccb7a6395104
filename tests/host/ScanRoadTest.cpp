// The scan script on the assembled app: the tracking trace per room, and the phone's options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/host/RunKestrani.h"

namespace {
// The app's tracking states from the placement section on (the camera permission section resets
// the session just before it), each change once.
std::vector<std::string> TrackingTrace(const std::string& all) {
    // A run that never printed the section marker gives an empty trace, so the two room tests
    // below fail on it instead of accepting states from before the placement.
    const size_t from = all.find("section=Placement");
    const std::string out = from == std::string::npos ? std::string() : all.substr(from);
    std::vector<std::string> states;
    // The first group is the state and the second the reason. Only the state is kept, so a new
    // reason under the same state adds nothing: A, A, B, A comes out as A, B, A.
    std::regex line(R"(\[trace\] t=[0-9]+\.[0-9]{3} tracking=(\w+) reason=(\w+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        if (states.empty() || states.back() != (*it)[1]) states.push_back((*it)[1]);
    return states;
}

// Hands out a path with nothing at it: leftovers are removed and nothing is created, so the caller
// makes the file or folder. The process id keeps test processes running side by side apart.
std::string Temp(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() /
             ("kestrani-scan-" + std::to_string(::getpid()) + name);
    std::filesystem::remove_all(d);
    return d.string();
}

// Building the arguments already empties the data folder, since Temp removes it, so two scans of
// one room each start fresh.
std::string Scan(const std::string& room, const std::string& extra = {}) {
    return "--headless --fast --trace --room " + room +
           " --script " KESTRANI_CONTENT_DIR "/scripts/scan.txt --data-dir " + Temp(room) + " " +
           extra;
}
}  // namespace

TEST(ScanRoad, TheLivingRoomReachesTracking) {
    RunOutcome r = Kestrani(Scan("living"));
    ASSERT_EQ(r.code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(TrackingTrace(r.out),
              (std::vector<std::string>{"NotTracking", "TrackingInInsufficientSpace", "Tracking"}))
        << r.out;
}

TEST(ScanRoad, TheSmallRoomStaysShortOfTracking) {
    RunOutcome r = Kestrani(Scan("small"));
    ASSERT_EQ(r.code, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(TrackingTrace(r.out),
              (std::vector<std::string>{"NotTracking", "TrackingInInsufficientSpace"}))
        << r.out;
}

TEST(ScanRoad, ARecordedWalkPlaysBackTheSame) {
    const std::string path = Temp("pose.txt");
    // Both runs drop stderr, so the compared traces come from stdout alone.
    RunOutcome recorded = Kestrani(Scan("living", "--record-pose " + path), "2>/dev/null");
    ASSERT_EQ(recorded.code, 0) << recorded.out;
    // Played back without the script's motions, the same path gives the same tracking trace.
    const std::string script = Temp("replay.txt");
    {
        // The scan script's road without its motions.
        std::ifstream scan(KESTRANI_CONTENT_DIR "/scripts/scan.txt");
        // The enclosing block ends before the replay starts, which flushes and closes the script
        // for the other process to read.
        std::ofstream out(script);
        for (std::string line; std::getline(scan, line);) {
            out << line << "\n";
            // Checked after the write, so the line that waits for the placement is itself kept and
            // only what follows it is left out.
            if (line.rfind("until section Placement", 0) == 0) break;
        }
        // No motion lines from here on: any movement has to come from the recorded poses.
        out << "wait 21\nquit\n";
    }
    RunOutcome replayed = Kestrani("--headless --fast --trace --room living --replay-pose " + path +
                                       " --script " + script + " --data-dir " + Temp("replayed"),
                                   "2>/dev/null");
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(TrackingTrace(replayed.out), TrackingTrace(recorded.out));
}

TEST(ScanRoad, BadPhoneOptionsAreRefused) {
    const std::string fifo = Temp("pose.fifo"), big = Temp("pose.big");
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    { std::ofstream touch(big); }
    // 32 << 20 is 33554432, the limit named in the expected message; one byte more is the smallest
    // size that must be refused.
    std::filesystem::resize_file(big, (std::uintmax_t{32} << 20) + 1);  // sparse: no disk used
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --room nowhere", "cannot read the room file"},
        {"--headless --replay-pose /nonexistent/pose.txt", "cannot read the pose file"},
        {"--headless --record-pose a --replay-pose b", "cannot be used together"},
        // Read like data.json: a FIFO or a device would hang the start or never end.
        {"--headless --replay-pose " + fifo,
         "--replay-pose: " + fifo + ": it is not a regular file"},
        {"--headless --replay-pose /dev/zero",
         "--replay-pose: /dev/zero: it is not a regular file"},
        {"--headless --replay-pose " + big, "bytes, more than the limit of 33554432"},
    };
    // The exit code alone would not tell one refusal from another, so each case also looks for its
    // own message.
    for (const Case& c : cases) {
        RunOutcome r = Kestrani(c.args + " --seconds 1 --data-dir " + Temp("bad"));
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}
