// The capture button: a tap is a photo of the camera alone, written on a worker and announced
// once written; a hold records a 720 x 1280 video of the held time minus the hold threshold,
// repeated frames on a slow machine, stopping by itself at the longest length; video off makes
// every release a photo. Also the files' names and the captures folder emptied at each start.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/video/VideoClip.h"
#include "src/capture/CameraCapture.h"
#include "src/capture/CaptureFileName.h"
#include "src/menu/DataManager.h"
#include "tests/src/capture/CaptureFixture.h"

namespace capture {
namespace {

// The numbers are joined without zero padding: 9:05:07 becomes 957 and midnight becomes 000. The
// fixture's clock stands at 9:05:07, which is why other tests expect files ending in _957.
TEST(CaptureFileName, TheTimeOfDayInPlainNumbersJoinedUp) {
    struct Case {
        int h, m, s;
        const char* ext;
        const char* name;
    };
    const Case cases[] = {
        {9, 5, 7, ".png", "The-Kestrani-AR-Experience_957.png"},
        {0, 0, 0, ".mp4", "The-Kestrani-AR-Experience_000.mp4"},
        {23, 59, 59, ".png", "The-Kestrani-AR-Experience_235959.png"},
        // Two times of day whose digits join to the same text share a name.
        {1, 23, 45, ".png", "The-Kestrani-AR-Experience_12345.png"},
        {12, 3, 45, ".png", "The-Kestrani-AR-Experience_12345.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureFileName(c.h, c.m, c.s, c.ext), c.name) << c.h << ":" << c.m << ":" << c.s;
}

class Capture : public CaptureFixture {};

// Hold rounds to whole frames of 1/64 s, so the first two cases sit on either side of the
// threshold: 0.49 s is 31.36 frames, run as 31 or 0.484 s, and 0.5 s is exactly 32. A hold of
// exactly 0.5 s must already count as a recording, while with video off even 2 s ends in a photo.
TEST_F(Capture, AReleaseTakesAPhotoOrEndsARecordingByTheHeldTime) {
    REQUIRE_RENDERER();
    struct Case {
        const char* name;
        bool video;
        double held;
        bool photo;
    };
    const Case cases[] = {
        {"a tap of 0.49 s", true, 0.49, true},
        {"a hold of 0.5 s", true, 0.5, false},
        {"a long hold with video off", false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Build makes a new world for each case in the same fixture, so the old one goes first.
        // The clock does not move between cases, so the folders are emptied too; a leftover file
        // could pass for this case's result.
        ClearScene();
        log.Clear();
        fs::remove_all(Captures());
        fs::remove_all(Gallery::Folder());
        Build(c.video);
        tertiarySounds = 0;
        Hold(c.held);
        // Hold runs no frame after the release, so the photo has been asked for but not yet
        // delivered. The check has to come before Settle, which waits until the processing flag is
        // down.
        if (c.photo) {
            EXPECT_TRUE(capture->isProcessing) << "the photo is still being written";
            EXPECT_FALSE(log.Contains("Captured screenshot at: "));
        }
        Settle();
        const std::string name =
            std::string("The-Kestrani-AR-Experience_957") + (c.photo ? ".png" : ".mp4");
        EXPECT_EQ(CaptureFiles(), std::vector<std::string>{name});
        EXPECT_EQ(capture->capturedAssetPath, (Captures() / name).string());
        EXPECT_EQ(capture->captureType, c.photo ? SceneCapture::CaptureType::Screenshot
                                                : SceneCapture::CaptureType::Video);
        // The count is compared with a bool, which converts to 0 or 1, so the message must appear
        // exactly once for the matching kind of capture and not at all for the other.
        EXPECT_EQ(log.Count("Captured screenshot at: " + capture->capturedAssetPath), c.photo);
        EXPECT_EQ(log.Count("Started recording..."), !c.photo);
        EXPECT_EQ(log.Count("Stopped recording, with asset at: " + capture->capturedAssetPath),
                  !c.photo);
        EXPECT_EQ(tertiarySounds, 1);
        EXPECT_FALSE(capture->isProcessing || capture->isRecordingVideo || capture->pointerDown);
        // A video is in the gallery as soon as it is finished; a photo waits for the share view.
        EXPECT_EQ(Gallery::Items().size(), c.photo ? 0u : 1u);
    }
}

TEST_F(Capture, APhotoIsTheCameraAloneAtTheScreensSize) {
    REQUIRE_RENDERER();
    Build();
    Hold(0.1);
    Settle();
    std::string error;
    auto png = Texture2D::LoadFromFile(capture->capturedAssetPath, &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width(), Screen::width());
    EXPECT_EQ(png->height(), Screen::height());
    // The quad covers the middle in pure red, compared exactly. The corner shows the camera's
    // clear colour: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, with one step allowed for
    // rounding.
    EXPECT_TRUE(Near(Px(*png, png->width() / 2, png->height() / 2), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(*png, 1, 1), {51, 102, 153, 255}, 1));
    EXPECT_EQ(Camera::main()->targetTexture, nullptr) << "the camera draws to the screen again";
}

// 2.5 s held less the 0.5 s threshold leaves 2 s, or 60 video frames at 30 a second. At 8 app
// frames a second those 2 s hold 16 drawn frames, so a picture has to serve for 3.75 video frames
// on average; without repeats the clip would run too short.
TEST_F(Capture, AVideoLastsTheHeldTimeLessTheThresholdAtAnyFrameRate) {
    REQUIRE_RENDERER();
    struct Case {
        const char* name;
        double dt;
    };
    // A machine drawing 8 frames a second still gives 30 a second, each repeated as needed.
    const Case cases[] = {{"64 app frames a second", kDt}, {"8 app frames a second", 1.0 / 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScene();
        fs::remove_all(Captures());
        Build();
        Hold(2.5, c.dt);
        Settle();
        VideoClip clip;
        ASSERT_TRUE(VideoClip::Load(capture->capturedAssetPath, clip));
        EXPECT_EQ(clip.width, 720);
        EXPECT_EQ(clip.height, 1280);
        EXPECT_NEAR(clip.frameRate, 30, 1e-6);
        EXPECT_NEAR(clip.length, 2.0, 1.0 / 30 + 1e-6);
        EXPECT_EQ(clip.audioTrackCount, 1) << "a silent track at the engine's audio format";
    }
}

TEST_F(Capture, AHoldPastTheLongestLengthStopsByItselfAndLeavesTheOverlay) {
    REQUIRE_RENDERER();
    Build(true, 2);  // two frames a second keep the 15 s cheap to encode
    view->OpenRecordSection();
    capture->OnPointerDown();
    const double pressed = Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return capture->isRecordingVideo; }, 100, kDt));
    EXPECT_FALSE(log.Contains("Stopped recording"));
    // Nothing releases the button here, so isProcessing going up is the sign that the recording
    // stopped by itself.
    ASSERT_TRUE(RunUntil([&] { return capture->isProcessing; }, 2000, kDt));
    EXPECT_NEAR(Time::timeAsDouble() - pressed, 15.5, 2 * kDt) << "15 s of recording";
    EXPECT_FALSE(capture->pointerDown);
    Settle();
    EXPECT_TRUE(log.Contains("Stopped recording, with asset at: "));
    EXPECT_TRUE(view->recordUI->activeSelf()) << "still held: the overlay stays";
    EXPECT_FALSE(view->shareUI->activeSelf());
    // The button stays down for another 30 frames after the file is done. The late release must
    // neither take a photo nor start a second recording, hence the two log checks after it.
    RunFrames(30, kDt);
    capture->OnPointerUp();
    Settle();
    EXPECT_FALSE(log.Contains("Captured screenshot")) << "the release after a recording is no tap";
    EXPECT_EQ(log.Count("Started recording..."), 1);
    VideoClip clip;
    ASSERT_TRUE(VideoClip::Load(capture->capturedAssetPath, clip));
    // At two frames a second one video frame lasts 0.5 s, which is the slack given.
    EXPECT_NEAR(clip.length, 15, 0.5 + 1e-6);
}

TEST_F(Capture, ReleasingARecordingOpensTheShareViewWithTheNewVideo) {
    REQUIRE_RENDERER();
    Build();
    view->OpenRecordSection();
    Hold(0.1);  // a photo first: the share view must not show it
    Settle();
    Hold(1.5);
    // One frame after the release is enough for the ring and the overlay to clear. The share view
    // need not be open by then, so it is waited for separately.
    RunFrames(1, kDt);
    EXPECT_EQ(capture->fillImage->fillAmount, 0);
    EXPECT_FALSE(view->recordUI->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return view->shareUI->activeSelf(); }, 100, kDt));
    Settle();
    EXPECT_EQ(share->videoPlayer->url, capture->capturedAssetPath);
    EXPECT_EQ(fs::path(capture->capturedAssetPath).extension(), ".mp4");
    EXPECT_TRUE(share->videoPlayer->isPlaying());
    EXPECT_EQ(Gallery::Items(), std::vector<std::string>{"The-Kestrani-AR-Experience_957.mp4"})
        << "the photo was never shown, so never saved; the video was, once";
}

TEST_F(Capture, LeavingTheSceneMidRecordingKeepsNothingAndTheNextCaptureWorks) {
    REQUIRE_RENDERER();
    Build();
    capture->OnPointerDown();
    // 96 frames are 1.5 s: 0.5 s to pass the threshold and 1 s of recording, so there is something
    // to throw away.
    RunFrames(96, kDt);
    ASSERT_TRUE(capture->isRecordingVideo);
    GameObject* root = view->gameObject();
    // Deactivating the root takes the SceneCapture below it along, and no OnPointerUp is sent. The
    // capture has to drop the recording by itself and still accept a fresh press later.
    root->SetActive(false);
    RunFrames(4, kDt);
    EXPECT_FALSE(capture->isRecordingVideo || capture->captureInProgress());
    EXPECT_TRUE(CaptureFiles().empty());
    // This file lies beside the Captures folder, not in it, so CaptureFiles would not show it.
    EXPECT_FALSE(fs::exists(dataDir() / "recording.mp4")) << "nothing of it is left";
    root->SetActive(true);
    Hold(0.1);
    Settle();
    EXPECT_EQ(CaptureFiles(), std::vector<std::string>{"The-Kestrani-AR-Experience_957.png"});
}

TEST_F(Capture, TheRingFollowsTheRecordingAndClearsWhenItEnds) {
    REQUIRE_RENDERER();
    Build();
    capture->OnPointerDown();
    RunFrames(32 + 480, kDt);  // 0.5 s to start, then 7.5 s of 15
    // The ring shows the share of the 15 s already recorded. A frame adds 1/960, so the slack of
    // 1/64 is worth 15 frames.
    EXPECT_NEAR(capture->fillImage->fillAmount, 0.5, 1.0 / 64);
    capture->OnPointerUp();
    RunFrames(1, kDt);
    EXPECT_EQ(capture->fillImage->fillAmount, 0);
}

// Build is not used, so capture stays null and Settle skips its capture checks at teardown. The
// camera clears with alpha 0, which is what lets the empty part come out transparent.
TEST_F(Capture, TheCameraToolWritesASquarePictureWhoseEmptySkyIsTransparent) {
    REQUIRE_RENDERER();
    Camera* camera = AddCamera({0, 0, -3}, {0.2f, 0.4f, 0.6f, 0});
    AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
    auto* tool =
        Make<Vexo::Render::Capture::CameraCapture>([&](Vexo::Render::Capture::CameraCapture* t) {
            t->CameraObject = camera;
            t->ImageSize = Vexo::Render::Capture::TextureResolutions::_512;
        });
    RunFrames(1, kDt);
    tool->saveFolder = dataDir().string();
    ASSERT_TRUE(tool->SaveTexture());
    std::string error;
    auto png = Texture2D::LoadFromFile((dataDir() / "capture.png").string(), &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width(), 512);
    EXPECT_EQ(png->height(), 512);
    EXPECT_TRUE(Near(Px(*png, 256, 256), {255, 0, 0, 255}, 1));
    // The clear colour's red, green and blue are not zero, yet the saved pixel must be zero in all
    // four channels.
    EXPECT_TRUE(Near(Px(*png, 2, 2), {0, 0, 0, 0}, 0)) << "no scene there: black, transparent";
    EXPECT_EQ(camera->targetTexture, nullptr);
}

class CapturesFolder : public EngineFixture {};

TEST_F(CapturesFolder, EveryLeftoverIsDeletedAtTheFirstFrame) {
    engine->facts().persistentDataPath = dataDir().string();
    const fs::path folder = dataDir() / "Captures";
    fs::create_directories(folder);
    for (const char* name : {"a.png", "b.mp4"}) std::ofstream(folder / name) << "x";
    Make<DataManager>();
    EXPECT_FALSE(fs::is_empty(folder));
    RunFrames(1);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(log.Contains("Deleting leftover capture: " + (folder / "a.png").string()));
    EXPECT_TRUE(log.Contains("Deleting leftover capture: " + (folder / "b.mp4").string()));
    // The folder is removed to show that CapturesDirectory makes it again, so a caller need not
    // create it before writing there.
    fs::remove_all(folder);
    EXPECT_EQ(DataManager::CapturesDirectory(), folder.string());
    EXPECT_TRUE(fs::is_directory(folder)) << "made again when asked for";
}

}  // namespace
}  // namespace capture
