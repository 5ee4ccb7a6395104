// The share view: it waits for the capture in progress and previews it (a photo decoded with its
// aspect, a video looping through the player), puts a photo in the gallery, hands the file to
// the share sheet 0.75 s after a tap with repeated taps ignored until 0.85 s, tells the scene
// while the sheet is up, and blanks the video's picture when it hides.
#include <gtest/gtest.h>

#include "platform/render/Graphics.h"
#include "src/experience/ExperienceSectionController.h"
#include "tests/src/capture/CaptureFixture.h"

namespace capture {
namespace {

class ShareView : public CaptureFixture {
protected:
    void Show() {
        view->shareUI->SetActive(true);
        RunFrames(2, kDt);
    }
    // Runs no frames, unlike Show, so checks right after it see what the deactivation itself did.
    void Hide() { view->shareUI->SetActive(false); }
    std::string Clip() const { return KESTRANI_CONTENT_DIR "/video/placement_point_phone.mp4"; }
    // A finished video capture without recording one.
    void PretendVideo(const std::string& path) {
        capture->capturedAssetPath = path;
        capture->captureType = SceneCapture::CaptureType::Video;
    }
};

// 1:23:45 and 12:03:45 both join to 12345, so the second photo overwrites the first in the
// captures folder. Turning the quad from red to green tells the pictures apart: a stale preview
// would have a red centre.
TEST_F(ShareView, ThePhotoShownAndSavedIsTheOneJustTakenEvenWhileItIsWritten) {
    REQUIRE_RENDERER();
    Build();
    At(1, 23, 45);
    Hold(0.1);
    Settle();
    Show();
    Hide();
    // Same name, a new picture; the view opens before the file is written.
    quad->SetSharedMaterial(Colour({0, 1, 0, 1}));
    At(12, 3, 45);
    Hold(0.1);
    // Without this the test would prove nothing about waiting: the view has to open while the
    // capture is still in progress.
    ASSERT_TRUE(capture->captureInProgress());
    view->shareUI->SetActive(true);
    Settle();
    EXPECT_EQ(CaptureFiles(), std::vector<std::string>{"The-Kestrani-AR-Experience_12345.png"})
        << "the later photo replaced the earlier";
    EXPECT_EQ(Gallery::Items(),
              (std::vector<std::string>{"The-Kestrani-AR-Experience_12345 (2).png",
                                        "The-Kestrani-AR-Experience_12345.png"}))
        << "the gallery keeps both";
    ASSERT_NE(share->screenshot, nullptr);
    EXPECT_EQ(share->previewImage->image->texture, share->screenshot);
    EXPECT_EQ(share->screenshot->width(), Screen::width());
    EXPECT_TRUE(Near(Px(*share->screenshot, Screen::width() / 2, Screen::height() / 2),
                     {0, 255, 0, 255}, 0));
    EXPECT_EQ(log.Count("Successfully saved screenshot"), 2);
}

TEST_F(ShareView, APhotoThatCannotBeReadKeepsThePreviousPictureAndIsStillSaved) {
    REQUIRE_RENDERER();
    Build();
    Hold(0.1);
    Settle();
    Show();
    Hide();
    auto shown = share->screenshot;
    // The width is kept as a number because shown and share->screenshot are expected to be the
    // same object, and comparing that object with itself would hide a change of size.
    const int width = shown->width();
    const fs::path broken = dataDir() / "broken.png";
    std::ofstream(broken) << "not a picture";
    // The capture type is still Screenshot from the first photo, so the view tries to decode this
    // file as a picture. The gallery takes the file even though decoding fails, hence two items at
    // the end.
    capture->capturedAssetPath = broken.string();
    Show();
    OsTasks::Finish();
    RunFrames(1, kDt);
    EXPECT_TRUE(log.Contains("Failed to load screenshot for preview."));
    EXPECT_EQ(share->screenshot, shown) << "the picture is reused";
    EXPECT_EQ(share->screenshot->width(), width) << "and keeps what it held";
    EXPECT_EQ(Gallery::Items().size(), 2u);
}

TEST_F(ShareView, AVideoAfterAPhotoPlaysInALoopAndSavesNothingMore) {
    REQUIRE_RENDERER();
    Build();
    Hold(0.1);
    Settle();
    Show();
    Hide();
    PretendVideo(Clip());
    Show();
    Settle();
    VideoPlayerComponent* player = share->videoPlayer.get();
    EXPECT_EQ(player->url, Clip());
    EXPECT_TRUE(player->isLooping);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_NE(player->targetTexture, nullptr);
    EXPECT_EQ(share->previewImage->image->texture, player->targetTexture);
    // The view saves photos, while a real recording reaches the gallery when it is finished.
    // PretendVideo skips the recording, so nothing is added here.
    EXPECT_EQ(Gallery::Items().size(), 1u) << "only the photo, when its view opened";
}

TEST_F(ShareView, HidingStopsTheVideoAndBlanksItsPicture) {
    REQUIRE_RENDERER();
    Build();
    PretendVideo(Clip());
    Show();
    VideoPlayerComponent* player = share->videoPlayer.get();
    // Waits for the player's first frame. Before that the target could still be blank, and the
    // check after hiding would pass for the wrong reason.
    ASSERT_TRUE(RunUntil([&] { return player->frame() >= 0; }, 600, kDt));
    RunFrames(2, kDt);
    const Texture2D playing = Read(player->targetTexture);
    const glm::ivec4 centre = Px(playing, playing.width() / 2, playing.height() / 2);
    EXPECT_GT(centre.x + centre.y + centre.z, 60) << "the clip's picture is drawn";
    Hide();
    EXPECT_FALSE(player->isPlaying());
    const Texture2D hidden = Read(player->targetTexture);
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(hidden.width() / 2, hidden.height() / 2)})
        EXPECT_TRUE(Near(Px(hidden, p.x, p.y), {0, 0, 0, 255}, 0)) << p.x << "," << p.y;
}

TEST_F(ShareView, TapsWithinTheGuardOpenOneSheetAndTheSceneKnowsWhileItIsUp) {
    Build(false);
    capture->capturedAssetPath = Clip();
    capture->captureType = SceneCapture::CaptureType::Video;
    auto* section = Make<ExperienceSectionController>(
        [this](ExperienceSectionController* c) { c->shareCoontroller = share; });
    std::vector<bool> visibility;
    auto follow = share->SharePanelVisibilityChanged.Add([&](bool v) { visibility.push_back(v); });
    Show();
    // The cast cuts to whole frames. Counted from the first tap, the second comes at 32 frames
    // (0.5 s) and the sheet is checked at 32 + 19 = 51 (0.797 s), past the 0.75 s delay but inside
    // the 0.85 s guard. Two frames for the cancel and 12 for the 0.2 s make 65 (1.016 s), when a
    // new tap counts again.
    auto after = [&](double seconds) { RunFrames(static_cast<int>(seconds * 64), kDt); };
    share->ShareVideo();
    after(0.5);
    share->ShareVideo();  // inside the guard: only the sound
    after(0.3);
    ASSERT_TRUE(ShareSheet::Showing());
    EXPECT_EQ(visibility, std::vector<bool>{true});
    EXPECT_TRUE(section->CausedAppPause());
    EXPECT_TRUE(log.Contains("Sharing asset at: " + Clip()));
    ShareSheet::Cancel();
    RunFrames(2, kDt);
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_FALSE(section->CausedAppPause());
    EXPECT_EQ(log.Count("Successfully shared asset: {result}"), 1);
    after(0.2);  // 1 s after the first tap the guard is over
    share->ShareVideo();
    after(0.8);
    EXPECT_TRUE(ShareSheet::Showing());
    EXPECT_EQ(ShareSheet::timesShown(), 2);
    // Three taps were made and the ignored one sounds too, although the sheet came up twice.
    EXPECT_EQ(primarySounds, 3);
    ShareSheet::Pick("Files");
    RunFrames(2, kDt);
    EXPECT_EQ(visibility, (std::vector<bool>{true, false, true, false}));
    // The handler writes to a local vector by reference, so it is taken off before that vector
    // goes out of scope; share lives on until the fixture is torn down.
    share->SharePanelVisibilityChanged -= follow;
}

TEST_F(ShareView, NothingToShareSaysSoAndTheSheetNeverShows) {
    Build(false);
    std::vector<bool> visibility;
    auto follow = share->SharePanelVisibilityChanged.Add([&](bool v) { visibility.push_back(v); });
    Show();
    share->ShareVideo();
    RunFrames(64, kDt);
    EXPECT_TRUE(log.Contains("Failed to load screenshot for sharing."));
    // Both calls must come even though no sheet appears: a missing false would leave listeners
    // believing the panel is still up.
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_EQ(ShareSheet::timesShown(), 0);
    share->SharePanelVisibilityChanged -= follow;
}

TEST_F(ShareView, LeavingTheViewBeforeTheDelayDropsTheShareAndFreesTheButton) {
    Build(false);
    capture->capturedAssetPath = Clip();
    Show();
    share->ShareVideo();
    // Hidden with no frame run since the tap, so well before the 0.75 s delay. The 64 frames that
    // follow are 1 s, long enough for a share that was still pending to show itself in the log.
    Hide();
    RunFrames(64, kDt);
    EXPECT_FALSE(log.Contains("Sharing asset at: "));
    EXPECT_FALSE(share->isSharing) << "the next visit can share again";
    Show();
    share->ShareVideo();
    RunFrames(64, kDt);
    EXPECT_TRUE(ShareSheet::Showing());
}

}  // namespace
}  // namespace capture
