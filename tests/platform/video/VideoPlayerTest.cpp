/*
 * Drives the player by hand through Pump, which stands in for the frame loop, and watches its
 * clock, picture and events. Calls such as Prepare and Play only request work; the results and
 * callbacks arrive in a later Pump. While playing, the picture trails the clock by one pump, so
 * many tests add a Pump(0.0) to let it catch up without moving time. The fixture collects the
 * events in order and reads the frame number from the pixels.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video/VideoPlayer.h"
#include "tests/platform/video/VideoTestClips.h"

using namespace videotest;

namespace {

constexpr double kStep = 1.0 / kFps;

// A player on the step clip that records its events.
class VideoPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        // The clip is only assigned here, so each test starts unprepared and chooses itself when
        // to prepare or play.
        player.SetClip(VideoClip::FromPath(StepClip()));
        player.prepareCompleted = [this](VideoPlayer&) { events.push_back("prepared"); };
        player.loopPointReached = [this](VideoPlayer&) { events.push_back("loop"); };
        player.errorReceived = [this](VideoPlayer&, const std::string& message) {
            events.push_back("error");
            lastError = message;
        };
    }

    // The frame number read from the picture the player shows.
    int Shown() const {
        VideoFrame frame;
        frame.width = player.width();
        frame.height = player.height();
        frame.rgba = player.pixels();
        return FrameNumberOf(frame);
    }

    VideoPlayer player;
    std::vector<std::string> events;
    std::string lastError;
};

}  // namespace

TEST_F(VideoPlayerTest, PrepareCompletesOnTheNextPumpWithTheFirstFrame) {
    EXPECT_EQ(player.frameCount(), 0u) << "nothing known before preparing";
    player.Prepare();
    EXPECT_FALSE(player.isPrepared());
    EXPECT_TRUE(events.empty());

    // The 0.1 s passed here is not added to the clock, because the player was asked to prepare and
    // not to play.
    player.Pump(0.1);
    EXPECT_TRUE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(events, std::vector<std::string>{"prepared"});
    EXPECT_EQ(player.frameCount(), static_cast<uint64_t>(kFrames));
    EXPECT_DOUBLE_EQ(player.frameRate(), kFps);
    EXPECT_NEAR(player.length(), kFrames * kStep, 1e-3);
    EXPECT_EQ(player.frame(), 0);
    ASSERT_EQ(player.width(), kWidth);
    // The size is asserted first because Shown indexes into the pixels without a bounds check.
    ASSERT_EQ(player.pixels().size(), static_cast<size_t>(kWidth * kHeight * 4));
    EXPECT_EQ(Shown(), 0);
    EXPECT_DOUBLE_EQ(player.time(), 0.0) << "prepared but not playing: the clock stands";

    player.Prepare();
    player.Pump(0.1);
    EXPECT_EQ(events.size(), 1u) << "preparing twice reports once";
}

TEST_F(VideoPlayerTest, PlayPreparesThenAdvancesAFrameBehindTheClock) {
    // The loading section's order: play, then rewind, before the clip is prepared.
    player.Play();
    player.SetTime(0.0);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(player.isPrepared());

    // This pump is used up by preparing, so its 1/24 s does not count towards the clock.
    player.Pump(kStep);
    ASSERT_TRUE(player.isPrepared());
    EXPECT_DOUBLE_EQ(player.time(), 0.0) << "the clock starts after the prepared frame";

    int lastFrame = 0;
    // The picture is the one due at the clock's previous value: pump 3 moves the clock to 3/24 s
    // and still shows frame 2.
    for (int pump = 1; pump <= 6; ++pump) {
        player.Pump(kStep);
        EXPECT_NEAR(player.time(), pump * kStep, 1e-9);
        EXPECT_EQ(player.frame(), lastFrame) << "pump " << pump;
        EXPECT_EQ(Shown(), lastFrame);
        lastFrame = pump;
    }
    EXPECT_TRUE(player.isPlaying());
}

// Reaching the end raises the loop event even without looping, and just once, although the pumps
// run on for another half second. The player stops with its time at the clip's length, and a new
// Play starts over from zero.
TEST_F(VideoPlayerTest, ClipWithoutLoopStopsOnItsLastFrame) {
    player.Play();
    player.Pump(0.0);
    for (int i = 0; i < 20; ++i) player.Pump(0.05);  // 1 s of pumps over a 0.5 s clip
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.time(), player.length(), 1e-9);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "loop"}));
    EXPECT_EQ(player.frame(), kFrames - 1);
    EXPECT_EQ(Shown(), kFrames - 1);

    player.Play();  // from the start again
    player.Pump(kStep);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), kStep, 1e-9);
    // The clock already stands at 1/24 s; this pump brings the picture up to frame 1.
    player.Pump(0.0);
    EXPECT_EQ(player.frame(), 1);
}

// The time past the end is kept: 0.45 + 0.1 is 0.55 s, which wraps to 0.05 s, or 1.2 frames, so
// frame 1. Another 1 s makes 1.55 s in total, three full laps of 0.5 s, hence three loop events.
TEST_F(VideoPlayerTest, LoopingClipWrapsAndKeepsPlaying) {
    player.isLooping = true;
    player.Play();
    player.Pump(0.0);
    player.Pump(0.45);
    EXPECT_TRUE(events.size() == 1 && events[0] == "prepared");
    player.Pump(0.1);  // crosses the end at 0.5 s
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.05, 1e-6);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "loop"}));
    player.Pump(0.0);
    EXPECT_EQ(player.frame(), 1);
    EXPECT_EQ(Shown(), 1);
    for (int i = 0; i < 10; ++i) player.Pump(0.1);  // two more laps
    EXPECT_EQ(std::count(events.begin(), events.end(), "loop"), 3);
}

TEST_F(VideoPlayerTest, PauseHoldsTimeAndPictureAndStopRewinds) {
    player.Play();
    player.Pump(0.0);
    player.Pump(0.2);
    player.Pause();
    // The picture must catch up with 0.2 s before the version is noted, or the next pump would
    // still change it.
    player.Pump(0.0);
    const uint64_t version = player.frameVersion();
    const int64_t frame = player.frame();
    for (int i = 0; i < 5; ++i) player.Pump(0.1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.2, 1e-9);
    EXPECT_EQ(player.frame(), frame);
    EXPECT_EQ(player.frameVersion(), version) << "no new pixels while nothing changes";

    // A seek while paused must still refresh the picture, though the clock does not run.
    player.SetTime(0.0);
    player.Pump(0.1);
    player.Pump(0.1);
    EXPECT_DOUBLE_EQ(player.time(), 0.0);
    EXPECT_EQ(player.frame(), 0);
    EXPECT_EQ(Shown(), 0);

    player.Play();
    player.Pump(0.3);
    // Stop rewinds but keeps the clip prepared, so the first frame is still there to show.
    player.Stop();
    player.Pump(0.1);
    player.Pump(0.1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.isPrepared());
    EXPECT_DOUBLE_EQ(player.time(), 0.0);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(VideoPlayerTest, SeekWhilePlayingShowsTheNewPlace) {
    player.Play();
    player.Pump(0.0);
    player.Pump(0.4);
    // The seek lands on 2.4 frames, so frame 2. Both pumps have zero length, which keeps the clock
    // at 0.1 s while the picture changes.
    player.SetTime(0.1);
    player.Pump(0.0);
    player.Pump(0.0);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.frame(), 2);
    EXPECT_EQ(Shown(), 2);
    player.SetTime(99.0);
    EXPECT_NEAR(player.time(), player.length(), 1e-9) << "clamped to the clip";
}

TEST_F(VideoPlayerTest, ClipsThatCannotPlayReportErrors) {
    struct Case {
        VideoClip clip;
        std::string expected;
    };
    const Case cases[] = {{VideoClip::FromPath(TempPath("nothing-here.mp4")), "not found"},
                          {VideoClip{}, "no clip"}};
    // One player serves both cases, so setting a clip must also clear the earlier failure. Three
    // pumps with a single error event show that a failed prepare is not tried again on each pump.
    for (const Case& c : cases) {
        events.clear();
        player.SetClip(c.clip);
        player.Play();
        for (int i = 0; i < 3; ++i) player.Pump(0.1);
        EXPECT_FALSE(player.isPrepared());
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(events, std::vector<std::string>{"error"});
        EXPECT_NE(lastError.find(c.expected), std::string::npos) << lastError;
        EXPECT_EQ(player.error(), lastError);
        EXPECT_TRUE(player.pixels().empty());
    }
}

// Setting a clip cancels the pending prepare and starts no new one. That is why not even an error
// arrives for the missing file: nobody asked to prepare it.
TEST_F(VideoPlayerTest, SetClipWhilePreparingDropsTheOldClip) {
    player.Prepare();
    player.SetClip(VideoClip::FromPath(TempPath("nothing-here.mp4")));
    player.Pump(0.1);
    EXPECT_FALSE(player.isPrepared());
    EXPECT_TRUE(events.empty()) << "the old clip's result is not reported";
}
