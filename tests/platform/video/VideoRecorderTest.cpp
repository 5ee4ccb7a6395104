/*
 * Records short clips, then opens the results again to judge the recorder by what ended up in the
 * file. A recording runs from Start through PushFrame, and PushAudio where there is a track, to
 * Finish or FinishAsync; calls outside that order must be refused with an error. Frame times are
 * mapped to slots of the chosen frame rate, which the clock test follows in detail. Other tests
 * cover encoder choice, row order, audio tracks, refused settings and how the file is cleaned up
 * when nothing was recorded.
 */
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/video/VideoClip.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoLog.h"
#include "platform/video/VideoRecorder.h"
#include "tests/platform/video/VideoTestClips.h"

using namespace videotest;

namespace {

VideoRecorderSettings SmallSettings(double fps = kFps) {
    VideoRecorderSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.frameRate = fps;
    return settings;
}

// Each time is computed from its index instead of by repeated adding, so rounding errors do not
// build up over the clip.
std::vector<double> EvenTimes(int count, double fps, double start = 0.0) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(start + i / fps);
    return times;
}

}  // namespace

TEST(VideoRecorder, UsesX264ForH264) {
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Start(TempPath("x264.mp4"), kWidth, kHeight, kFps));
    EXPECT_EQ(recorder.encoderName(), "libx264");
    EXPECT_TRUE(recorder.isRecording());
    // At least one frame is needed here, since finishing an empty recording is an error.
    ASSERT_TRUE(recorder.PushFrame(StepPicture(0), 0.0));
    ASSERT_TRUE(recorder.Finish());
    EXPECT_FALSE(recorder.isRecording());
}

// At 10 frames a second the times fall on slots 0, 1, 1, 2 and 7, counted from the first frame.
// Picture 2 loses its slot to picture 1 and is dropped, though PushFrame still reports success.
// Picture 3 sits in slot 2 and is repeated in slots 3 to 6, and picture 4 takes slot 7. That makes
// 8 frames, or 0.8 s.
TEST(VideoRecorder, FrameTimesBecomeVideoTimeFromTheFirstFrame) {
    // A real-time clock: starts at 100 s, repeats a frame slot, then skips ahead.
    const std::string path = TempPath("clock.mp4");
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Start(path, SmallSettings(10.0)));
    const double times[] = {100.0, 100.1, 100.12, 100.2, 100.7};
    for (size_t i = 0; i < std::size(times); ++i) {
        ASSERT_TRUE(recorder.PushFrame(StepPicture(static_cast<int>(i)), times[i]));
    }
    EXPECT_EQ(recorder.framesPushed(), 4);
    EXPECT_EQ(recorder.framesDropped(), 1) << "100.12 falls on the slot of 100.1";
    ASSERT_TRUE(recorder.Finish());

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    EXPECT_EQ(decoder.Clip().frameCount, 8u) << "the skipped slots repeat 100.2's picture";
    EXPECT_NEAR(decoder.Duration(), 0.8, 1e-3);
    struct Case {
        double time;
        int picture;
    };
    // Apart from 0.0, the times lie in the middle of a slot, so rounding at a slot's edge cannot
    // change the picture.
    for (const Case& c :
         {Case{0.0, 0}, Case{0.15, 1}, Case{0.25, 3}, Case{0.65, 3}, Case{0.75, 4}}) {
        VideoFrame frame;
        ASSERT_TRUE(decoder.FrameAt(c.time, frame));
        EXPECT_EQ(FrameNumberOf(frame), c.picture) << "at " << c.time;
    }
}

TEST(VideoRecorder, BottomUpRowsAreFlipped) {
    const std::string path = TempPath("flipped.mp4");
    VideoRecorderSettings settings = SmallSettings();
    settings.rowsBottomUp = true;
    ASSERT_EQ(Record(path, settings, {0.0}), "");
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    VideoFrame frame;
    ASSERT_TRUE(decoder.FrameAt(0.0, frame));
    // This rectangle lies where the red block would be without the flip. Its red would then read
    // about 220, while the grey of frame 0 is 16 in all channels.
    auto top = MeanColour(frame, 4, 4, kWidth / 4 - 4, kHeight / 2 - 4);
    EXPECT_NEAR(top[0], GreyFor(0), 12.0) << "the grey band is on top now";
    EXPECT_NEAR(top[1], GreyFor(0), 12.0);
}

TEST(VideoRecorder, FallbackEncoderStillMakesAPlayableFile) {
    std::vector<std::string> notices;
    // The handler refers to the local list of notices, so it has to be removed before that list
    // goes out of scope.
    SetVideoLogHandler([&](const std::string& line) { notices.push_back(line); });
    const std::string path = TempPath("mpeg4.mp4");
    VideoRecorderSettings settings = SmallSettings();
    settings.encoder = "mpeg4";
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Start(path, settings));
    EXPECT_EQ(recorder.encoderName(), "mpeg4");
    for (double t : EvenTimes(6, kFps)) {
        // Rounding recovers the frame index from the time; plain truncation could turn a product
        // just under 5 into 4.
        ASSERT_TRUE(recorder.PushFrame(StepPicture(static_cast<int>(std::lround(t * kFps))), t));
    }
    ASSERT_TRUE(recorder.Finish());
    SetVideoLogHandler(nullptr);
    EXPECT_TRUE(notices.empty()) << "an encoder asked for by name is no fallback";

    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    EXPECT_EQ(decoder.Clip().frameCount, 6u);
    VideoFrame frame;
    ASSERT_TRUE(decoder.FrameAt(5.0 / kFps, frame));
    EXPECT_EQ(FrameNumberOf(frame), 5);
}

TEST(VideoRecorder, AudioTrackIsWrittenBesideTheVideo) {
    for (int channels : {1, 2}) {
        const std::string path = TempPath("audio" + std::to_string(channels) + ".mp4");
        VideoRecorderSettings settings = SmallSettings();
        settings.audioSampleRate = 48000;
        settings.audioChannels = channels;
        VideoRecorder recorder;
        ASSERT_TRUE(recorder.Start(path, settings));
        // There are 4800 values per channel, so each push of 2000 stays inside the buffer. At
        // 48000 samples and 24 pictures a second, one picture lasts 2000 samples.
        std::vector<float> tone(static_cast<size_t>(4800 * channels));
        for (size_t i = 0; i < tone.size(); ++i) {
            // The integer division gives both channels of a stereo pair the same value: indices 6
            // and 7 both use step 3.
            tone[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i / channels) * 0.06));
        }
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_TRUE(recorder.PushFrame(StepPicture(i), i / kFps));
            ASSERT_TRUE(recorder.PushAudio(tone.data(), 2000));  // odd sizes on purpose
        }
        ASSERT_TRUE(recorder.Finish());

        VideoClip clip;
        ASSERT_TRUE(VideoClip::Load(path, clip));
        EXPECT_EQ(clip.audioTrackCount, 1);
        EXPECT_EQ(clip.audioChannelCount, channels);
        EXPECT_EQ(clip.audioSampleRate, 48000);
        EXPECT_EQ(clip.frameCount, static_cast<uint64_t>(kFrames));
    }

    // A track that never gets samples is filled with silence, as the capture's recorder does.
    const std::string quiet = TempPath("quiet.mp4");
    // The length must still be 12/24 = 0.5 s, so the filled-in silence may not stretch the clip.
    VideoRecorderSettings withTrack = SmallSettings();
    withTrack.audioSampleRate = 44100;
    withTrack.audioChannels = 2;
    ASSERT_EQ(Record(quiet, withTrack, EvenTimes(kFrames, kFps)), "");
    VideoClip quietClip;
    ASSERT_TRUE(VideoClip::Load(quiet, quietClip));
    EXPECT_EQ(quietClip.audioTrackCount, 1);
    EXPECT_NEAR(quietClip.length, kFrames / kFps, 1e-3);

    // Without audio settings there is no track, and samples are refused instead of being dropped
    // quietly.
    VideoRecorder silent;
    ASSERT_TRUE(silent.Start(TempPath("silent.mp4"), SmallSettings()));
    float sample = 0.0f;
    VideoStatus status = silent.PushAudio(&sample, 1);
    EXPECT_NE(status.error.find("no audio track"), std::string::npos) << status.error;
}

TEST(VideoRecorder, StartRefusesBadPathsAndSettings) {
    // A regular file used as a folder makes the first case's path impossible to create.
    WriteFile(TempPath("plain-file"), {1, 2, 3});
    auto withSize = [](int w, int h) {
        VideoRecorderSettings s = SmallSettings();
        s.width = w;
        s.height = h;
        return s;
    };
    // Each bad setting starts from a working set with one thing changed, so the error can be
    // traced to that change.
    VideoRecorderSettings noFps = SmallSettings(0.0);
    VideoRecorderSettings unknownEncoder = SmallSettings();
    unknownEncoder.encoder = "no-such-encoder";
    VideoRecorderSettings threeChannels = SmallSettings();
    threeChannels.audioSampleRate = 44100;
    threeChannels.audioChannels = 3;

    struct Case {
        std::string path;
        VideoRecorderSettings settings;
        std::string expected;
    };
    const Case cases[] = {
        {TempPath("plain-file/out.mp4"), SmallSettings(), "cannot write video file"},
        {TempPath("no/such/folder/out.mp4"), SmallSettings(), "cannot write video file"},
        {TempPath("odd.mp4"), withSize(95, 64), "not a positive even size"},
        {TempPath("zero.mp4"), withSize(0, 0), "not a positive even size"},
        {TempPath("nofps.mp4"), noFps, "frame rate"},
        {TempPath("unknown.mp4"), unknownEncoder, "'no-such-encoder' is not available"},
        {TempPath("surround.mp4"), threeChannels, "1 or 2 channels"},
    };
    // A refused Start must leave nothing behind: no running recording, no accepted frames and no
    // file on disk.
    for (const Case& c : cases) {
        VideoRecorder recorder;
        VideoStatus status = recorder.Start(c.path, c.settings);
        EXPECT_FALSE(status) << c.path;
        EXPECT_NE(status.error.find(c.expected), std::string::npos) << status.error;
        EXPECT_FALSE(recorder.isRecording());
        EXPECT_FALSE(recorder.PushFrame(StepPicture(0), 0.0));
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
    }
}

TEST(VideoRecorder, MisuseIsReportedAndLeavesNoBrokenFile) {
    // Finishing with no frame leaves no file.
    const std::string empty = TempPath("no-frames.mp4");
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Start(empty, SmallSettings()));
    // Start already creates the file, which is why Finish has to delete it when no frame came.
    EXPECT_TRUE(std::filesystem::exists(empty));
    VideoStatus status = recorder.Finish();
    EXPECT_NE(status.error.find("no frames"), std::string::npos) << status.error;
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_FALSE(recorder.Finish()) << "nothing left to finish";

    // A wrongly sized frame is refused; the recording goes on.
    const std::string path = TempPath("reuse.mp4");
    ASSERT_TRUE(recorder.Start(path, SmallSettings()));
    // The refused second Start names the same path, so it must not disturb the file being written.
    // The clip loaded at the end proves that it survived.
    EXPECT_FALSE(recorder.Start(path, SmallSettings())) << "one recording at a time";
    // A full frame takes 96 * 64 * 4 = 24576 bytes. This one has 10 and must not be counted, as
    // the final frame count of 1 confirms.
    status = recorder.PushFrame(std::vector<uint8_t>(10), 0.0);
    EXPECT_NE(status.error.find("bytes"), std::string::npos) << status.error;
    ASSERT_TRUE(recorder.PushFrame(StepPicture(0), 0.0));
    ASSERT_TRUE(recorder.Finish());
    VideoClip clip;
    ASSERT_TRUE(VideoClip::Load(path, clip));
    EXPECT_EQ(clip.frameCount, 1u);
}

TEST(VideoRecorder, FinishAsyncReportsOnceWithThePath) {
    const std::string path = TempPath("async.mp4");
    VideoRecorder recorder;
    ASSERT_TRUE(recorder.Start(path, SmallSettings()));
    // The same picture is good enough for all frames, because this test looks at the report and
    // not at the content.
    for (double t : EvenTimes(kFrames, kFps)) ASSERT_TRUE(recorder.PushFrame(StepPicture(0), t));

    std::vector<std::string> reports;
    recorder.FinishAsync([&](const VideoStatus& status, const std::string& file) {
        reports.push_back(status.ok() ? file : status.error);
    });
    EXPECT_TRUE(recorder.isFinishing());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.PushFrame(StepPicture(0), 9.0)) << "no frames while finishing";
    // Finish hands over the report itself, so the Pump after it must not deliver it a second time.
    ASSERT_TRUE(recorder.Finish()) << "waiting for the worker delivers the report";
    recorder.Pump();
    EXPECT_EQ(reports, std::vector<std::string>{path});

    reports.clear();
    // The recorder is idle now, so the request fails. Even then the callback waits for Pump, so
    // callers need not expect it to run before FinishAsync returns.
    recorder.FinishAsync(
        [&](const VideoStatus& status, const std::string&) { reports.push_back(status.error); });
    EXPECT_TRUE(reports.empty()) << "reported from Pump, not from inside the call";
    recorder.Pump();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not recording"), std::string::npos);
}
