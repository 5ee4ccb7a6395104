// Screenshots and camera captures: rendered at the moment of the call, read back, and
// written as PNG files.
#include <filesystem>

#include "platform/render/ScreenCapture.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

// Gives each test a red quad in front of a camera whose clear colour has alpha 0. The tests then
// vary the screen size, the target or the texture format and check the middle pixel for the quad
// and a corner for the background.
class ScreenCaptureTest : public RenderFixture {
protected:
    void SetUp() override {
        // Transparent clear colour: screenshots still come out opaque.
        AddCamera({0, 0, -3}, {0.2f, 0.4f, 0.6f, 0});
        quad = AddMesh(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 1}));
    }
    // Kept so that a test can recolour the quad after a frame was drawn; the scene owns the
    // object.
    MeshRenderer* quad = nullptr;
};

TEST_F(ScreenCaptureTest, ScreenshotIsAPngOfTheScreenAsItStandsNow) {
    REQUIRE_RENDERER();
    // No frame runs in this test, and the new size differs from the fixture's 64 x 64. An image of
    // 40 x 80 can therefore only come from a drawing made inside the capture call.
    engine->screen().width = 40;  // not rendered at this size yet
    engine->screen().height = 80;
    const std::string path = (dataDir() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, &error)) << error;

    auto png = Texture2D::LoadFromFile(path, &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width(), 40);
    EXPECT_EQ(png->height(), 80);
    EXPECT_TRUE(Near(Px(*png, 20, 40), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(*png, 1, 1), {51, 102, 153, 255}, 1));
    // A finished screenshot must not leave a partial file beside it.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(ScreenCaptureTest, AnUnwritablePathFailsWithAReasonAndLeavesNoFile) {
    REQUIRE_RENDERER();
    // The parent folder does not exist, which makes the write fail; the capture must not create
    // it.
    const std::string path = (dataDir() / "no-such-folder" / "shot.png").string();
    std::string error;
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(path, &error));
    // The reason has to name the path, so that the message is useful by itself.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "no-such-folder"));
}

TEST_F(ScreenCaptureTest, CameraCaptureRendersAtTheAskedSizeAndRestoresTheTarget) {
    REQUIRE_RENDERER();
    Camera* cam = Camera::main();
    auto own = std::make_shared<RenderTexture>(8, 8, 24);
    // The camera already has a target of its own, 8 x 8, so the 30 x 30 result shows that the
    // capture used another. The same pointer must be back afterwards.
    cam->targetTexture = own;
    Texture2D picture(1, 1, TextureFormat::RGB24);
    std::string error;
    ASSERT_TRUE(ScreenCapture::CaptureCamera(*cam, 30, 30, picture, &error)) << error;
    EXPECT_EQ(picture.width(), 30);
    EXPECT_TRUE(Near(Px(picture, 15, 15), {255, 0, 0, 255}, 0));
    // The format has no alpha channel, so the clear colour's alpha of 0 cannot be stored and reads
    // as 255.
    EXPECT_TRUE(Near(Px(picture, 0, 0), {51, 102, 153, 255}, 1)) << "RGB24 reads back opaque";
    EXPECT_EQ(cam->targetTexture, own);

    Texture2D withAlpha(1, 1);
    ASSERT_TRUE(ScreenCapture::CaptureCamera(*cam, 30, 30, withAlpha, &error)) << error;
    EXPECT_EQ(Px(withAlpha, 0, 0).w, 0) << "RGBA32 keeps the clear colour's alpha";
    // A width of 0 is refused by returning false.
    EXPECT_FALSE(ScreenCapture::CaptureCamera(*cam, 0, 30, picture, &error));
}

TEST_F(ScreenCaptureTest, PhotoIsTheFrameAlreadyDrawnWrittenOnAWorkerAndReportedLater) {
    REQUIRE_RENDERER();
    // A photo copies the last drawn frame, so one has to be drawn first.
    RunFrames(1);
    // Changed after the frame was drawn: the photo shows the frame, not a fresh drawing.
    quad->SetSharedMaterial(Colour({0, 1, 0, 1}));
    const std::string path = (dataDir() / "photo.png").string();
    std::vector<std::string> results;
    std::string error;
    ASSERT_TRUE(ScreenCapture::CapturePhoto(
        path, [&](const std::string& e) { results.push_back(e); }, &error))
        << error;
    EXPECT_TRUE(results.empty()) << "reported from the frame loop, not inside the call";
    // The report is delivered by the frame loop, so frames must keep running until it arrives.
    ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(results, std::vector<std::string>{""});
    EXPECT_EQ(ScreenCapture::photosInProgress(), 0);

    auto png = Texture2D::LoadFromFile(path, &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width(), kScreen);
    EXPECT_EQ(png->height(), kScreen);
    EXPECT_TRUE(Near(Px(*png, kScreen / 2, kScreen / 2), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Px(*png, 1, 1), {51, 102, 153, 255}, 1));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(ScreenCaptureTest, APhotoThatCannotBeWrittenReportsWhyAndLeavesNoFile) {
    REQUIRE_RENDERER();
    RunFrames(1);
    const std::string path = (dataDir() / "no-such-folder" / "photo.png").string();
    // The starting text lacks the path, so the check below fails if the callback never runs.
    std::string result = "not yet";
    // The call still succeeds, because the bad path comes to light only when the file is written.
    // The failure goes to the callback instead.
    ASSERT_TRUE(ScreenCapture::CapturePhoto(path, [&](const std::string& e) { result = e; }));
    // Waits for the write and delivers its report without running a frame, so the result can be
    // checked on the next line.
    ScreenCapture::FinishPhotos();
    EXPECT_NE(result.find(path), std::string::npos) << result;
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "no-such-folder"));
}

}  // namespace
