// The display options, the choice between window, off-screen and no rendering, a headless
// rendering display taking a screenshot, and a frame rendered below the window's size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/HostDisplay.h"
#include "host/SystemScreens.h"
#include "platform/engine/Engine.h"
#include "platform/gfx/RenderFrame.h"
#include "platform/gfx/Texture2D.h"
#include "platform/os/CameraPermission.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"

namespace {

TEST(DisplayOptions, ParseWindowRenderScreenAndSafeArea) {
    // The safe area is X,Y,W,H in screen pixels. Here it ends at 40 + 1480 = 1520, inside the
    // height of 1560.
    ParseResult r = ParseOptions(
        {"--window", "--render", "--screen", "720x1560", "--safe-area", "0,40,720,1480"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.window);
    EXPECT_TRUE(r.options.render);
    EXPECT_EQ(r.options.screenWidth, 720);
    EXPECT_EQ(r.options.screenHeight, 1560);
    EXPECT_EQ(r.options.safeArea, (std::array<int, 4>{0, 40, 720, 1480}));

    // With no arguments the safe area stays unset; it is not filled in with the whole screen.
    ParseResult defaults = ParseOptions({});
    EXPECT_EQ(defaults.options.screenWidth, 540);
    EXPECT_EQ(defaults.options.screenHeight, 1170);
    EXPECT_FALSE(defaults.options.safeArea);
}

// Each row pairs a command line with a piece of the message it must give. Only that piece is
// searched for, so the text around it is free to change.
TEST(DisplayOptions, BadValuesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // A size needs exactly two positive numbers, and a safe area four with a real width and
    // height. The area 0,100,540,1100 ends at 100 + 1100 = 1200, past the default height of 1170.
    // The area 0,0,540,1100 would fit the default screen, so its row shows that the check uses the
    // size given on the same command line.
    const Case cases[] = {
        {{"--screen", "540"}, "--screen needs a size such as 540x1170, not '540'"},
        {{"--screen", "0x100"}, "not '0x100'"},
        {{"--screen", "540x1170x2"}, "not '540x1170x2'"},
        {{"--screen", "-5x100"}, "not '-5x100'"},
        {{"--safe-area", "0,0,540"}, "--safe-area needs X,Y,W,H"},
        {{"--safe-area", "0,0,0,100"}, "not '0,0,0,100'"},
        {{"--safe-area", "0,100,540,1100"}, "--safe-area must lie within the screen (540x1170)"},
        {{"--screen", "100x100", "--safe-area", "0,0,540,1100"}, "within the screen (100x100)"},
        {{"--headless", "--window"}, "--headless and --window cannot be used together"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << ": " << r.error;
    }
}

TEST(DisplayMode, WindowWhenThereIsADisplayOrOneIsAskedFor) {
    struct Case {
        bool headless, window, render, displayPresent;
        DisplayMode expected;
    };
    // A present display opens a window by default, and asking for a window gives one even when no
    // display is reported. Headless wins over a present display. Rendering then decides between
    // off-screen and none, as it does when there is no display.
    const Case cases[] = {
        {false, false, false, true, DisplayMode::Window},
        {false, false, false, false, DisplayMode::None},
        {false, false, true, false, DisplayMode::Offscreen},
        {false, true, false, false, DisplayMode::Window},
        {true, false, false, true, DisplayMode::None},
        {true, false, true, true, DisplayMode::Offscreen},
    };
    for (const Case& c : cases) {
        HostOptions o;
        o.headless = c.headless;
        o.window = c.window;
        o.render = c.render;
        EXPECT_EQ(ChooseDisplayMode(o, c.displayPresent), c.expected)
            << c.headless << c.window << c.render << c.displayPresent;
    }
}

TEST(HostDisplay, HeadlessWithoutRenderingSetsTheScreenButTakesNoScreenshots) {
    ManualClock clock;
    Engine engine(clock);
    HostOptions o;
    o.headless = true;
    o.screenWidth = 90;
    o.screenHeight = 195;
    o.safeArea = std::array<int, 4>{0, 10, 90, 170};
    HostDisplay display(o);
    ASSERT_EQ(display.Start(engine), "");
    EXPECT_FALSE(display.windowed());
    EXPECT_FALSE(display.rendering());
    EXPECT_EQ(Screen::width(), 90);
    EXPECT_EQ(Screen::height(), 195);
    EXPECT_EQ(DisplaySettings::safeArea(), (Rect{0, 10, 90, 170}));
    EXPECT_EQ(DisplaySettings::nativeSize(), glm::ivec2(90, 195));
    EXPECT_TRUE(display.PumpEvents(engine));
    Result<void> shot = display.Screenshot("unused.png");
    EXPECT_FALSE(shot);
    EXPECT_NE(shot.error().find("--render"), std::string::npos) << shot.error();
    DisplaySettings::ResetSafeArea();
    DisplaySettings::ResetNativeSize();
}

// Renders one frame of an orange camera and checks the screenshot of it.
void ExpectOrangeScreenshot(Engine& engine, ManualClock& clock, HostDisplay& display) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 0.5f, 0, 1};
    clock.Advance(1.0 / 60);
    engine.Frame();

    const auto dir =
        std::filesystem::temp_directory_path() / ("kestrani-display-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    Result<void> shot = display.Screenshot(path);
    ASSERT_TRUE(shot) << shot.error();
    std::string error;
    auto png = Texture2D::LoadFromFile(path, &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width(), Screen::width());
    EXPECT_EQ(png->height(), Screen::height());
    EXPECT_EQ(png->GetPixel32(45, 100), glm::u8vec4(255, 128, 0, 255));
    std::filesystem::remove_all(dir);
}

// The device made as the display starts, or on a worker beside start-up and taken once the
// first frame is over: the same frame either way.
TEST(HostDisplay, HeadlessRenderingScreenshotShowsTheFrame) {
    for (const bool beside : {false, true}) {
        SCOPED_TRACE(beside ? "started beside start-up" : "made at once");
        ManualClock clock;
        Engine engine(clock);
        HostOptions o;
        o.headless = true;
        o.render = true;
        o.screenWidth = 90;
        o.screenHeight = 195;
        HostDisplay display(o);
        GraphicsDevice::Pending pending =
            beside ? StartOffscreenDevice(o) : GraphicsDevice::Pending();
        EXPECT_EQ(pending.started(), beside);
        ASSERT_EQ(display.Start(engine, std::move(pending)), "");
        display.FinishStart();
        if (!display.rendering()) GTEST_SKIP() << "EGL could not start here";
        ExpectOrangeScreenshot(engine, clock, display);
        EXPECT_EQ(Screen::width(), 90);
    }
}

TEST(WindowScaling, PointerPositionsScaleFromWindowToScreenPixels) {
    struct Case {
        glm::vec2 point;
        glm::ivec2 drawable, screen;
        glm::vec2 expected;
    };
    // Each axis is multiplied by screen / drawable. For the point (300, 600) in a 600x1200
    // drawable with a 450x1200 screen, x becomes 300 * 450 / 600 = 225 and y stays 600. A drawable
    // of 0x0 must return the point unchanged, as there is nothing to divide by.
    const Case cases[] = {
        {{100, 200}, {540, 1170}, {540, 1170}, {100, 200}},  // nothing lowered
        {{100, 200}, {540, 1170}, {270, 585}, {50, 100}},    // half resolution
        {{540, 1170}, {540, 1170}, {270, 585}, {270, 585}},  // far corner to far corner
        {{0, 0}, {1080, 2340}, {405, 877}, {0, 0}},          // lower left stays put
        {{300, 600}, {600, 1200}, {450, 1200}, {225, 600}},  // each axis on its own
        {{37, 91}, {0, 0}, {270, 585}, {37, 91}},            // no drawable yet
    };
    for (const Case& c : cases) {
        const glm::vec2 got = WindowToScreenPoint(c.point, c.drawable, c.screen);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.point.x << "," << c.point.y;
    }
}

TEST(WindowScaling, ScreenFollowsTheWindowUnlessSetApart) {
    struct Case {
        glm::ivec2 screen, before, after, expected;
    };
    // The screen takes the window's new size if there was no size before (0x0) or if it matched
    // the old one. A 270x585 screen in a 540x1170 window did not match, so it counts as set by the
    // app and survives the resize to 600x1300.
    const Case cases[] = {
        {{540, 1170}, {0, 0}, {1080, 2340}, {1080, 2340}},     // the window's first size
        {{270, 585}, {0, 0}, {1080, 2340}, {1080, 2340}},      // ... whatever the options said
        {{540, 1170}, {540, 1170}, {600, 1300}, {600, 1300}},  // following: resized along
        {{270, 585}, {540, 1170}, {600, 1300}, {270, 585}},    // lowered by the app: kept
        {{540, 1170}, {540, 1170}, {540, 1170}, {540, 1170}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenSizeAfterResize(c.screen, c.before, c.after), c.expected)
            << c.screen.x << "x" << c.screen.y << " from " << c.before.x << "x" << c.before.y;
}

// A phone window taller than the desktop would hide the buttons at the screen's lower edge.
TEST(WindowScaling, TheWindowShrinksToFitTheDesktopKeepingItsShape) {
    struct Case {
        glm::ivec2 wanted, usable, expected;
    };
    // The expected sizes keep 40 pixels of the usable height free. On 1280x1024 that leaves 984,
    // and the width follows as 540 * 984 / 1170 = 454.15, cut to 454. On a width of 400 the height
    // is 1170 * 400 / 540 = 866.67, cut to 866. A usable height of 30 leaves nothing after the 40,
    // so the wanted size is returned, as it is for an unknown desktop. A window that already fits
    // is never enlarged.
    const Case cases[] = {
        {{540, 1170}, {1920, 1400}, {540, 1170}},  // fits below the title bar
        {{540, 1170}, {1280, 1024}, {454, 984}},   // too tall: shrunk, same shape
        {{540, 1170}, {1920, 1080}, {480, 1040}},
        {{540, 1170}, {400, 2000}, {400, 866}},    // too narrow
        {{540, 1170}, {0, 0}, {540, 1170}},        // desktop unknown
        {{540, 1170}, {1280, 30}, {540, 1170}},    // nonsense area: left alone
        {{1170, 540}, {1280, 1024}, {1170, 540}},  // landscape fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowSize(c.wanted, c.usable), c.expected)
            << c.wanted.x << "x" << c.wanted.y << " on " << c.usable.x << "x" << c.usable.y;
}

// A frame rendered below the output's size (camera and overlay alike) lands in a Screen-sized
// image that stretches over the whole output; screenshots read that image.
TEST(WindowScaling, LoweredFrameIsStretchedOverALargerOutput) {
    ManualClock clock;
    Engine engine(clock);
    HostOptions o;
    o.headless = true;
    o.render = true;
    o.screenWidth = 40;
    o.screenHeight = 80;
    HostDisplay display(o);
    ASSERT_EQ(display.Start(engine), "");
    if (!display.rendering()) GTEST_SKIP() << "EGL could not start here";
    SceneRenderer& r = *SceneRenderer::Active();
    r.autoRender = false;

    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 0.5f, 0, 1};
    // White over the left half of the screen, while the test runs.
    Connection overlay = SceneRenderer::AddOverlay([](std::vector<UiItem>& items) {
        UiItem item;
        item.rect = {0, 0, static_cast<float>(Screen::width()) / 2,
                     static_cast<float>(Screen::height())};
        items.push_back(item);
    });
    clock.Advance(1.0 / 60);
    engine.Frame();

    std::shared_ptr<RenderTexture> frame;
    ASSERT_TRUE(AimScreenTarget(r, frame, {120, 240}));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(r.screenTarget, frame);
    EXPECT_EQ(frame->width(), 40);
    EXPECT_EQ(frame->height(), 80);
    r.RenderAll(false);
    RenderTexture output(120, 240, 0);
    r.renderer().Blit(frame, &output);
    Texture2D shown(1, 1, TextureFormat::RGB24);
    std::string error;
    ASSERT_TRUE(r.renderer().ReadPixels(&output, shown, &error)) << error;
    EXPECT_EQ(shown.GetPixel32(10, 20), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(shown.GetPixel32(50, 220), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(shown.GetPixel32(70, 20), glm::u8vec4(255, 128, 0, 255));
    EXPECT_EQ(shown.GetPixel32(110, 220), glm::u8vec4(255, 128, 0, 255));

    auto shot = ScreenCapture::CaptureScreenshotAsTexture(&error);
    ASSERT_NE(shot, nullptr) << error;
    EXPECT_EQ(shot->width(), 40);
    EXPECT_EQ(shot->height(), 80);
    EXPECT_EQ(shot->GetPixel32(5, 40), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(shot->GetPixel32(35, 40), glm::u8vec4(255, 128, 0, 255));

    // The app's resolution changes: the image follows Screen, not the output.
    Screen::SetSize(60, 120);
    ASSERT_TRUE(AimScreenTarget(r, frame, {120, 240}));
    EXPECT_EQ(frame->width(), 60);
    EXPECT_EQ(frame->height(), 120);
    // Back at the output's size the frame draws straight on it again.
    Screen::SetSize(120, 240);
    EXPECT_FALSE(AimScreenTarget(r, frame, {120, 240}));
    EXPECT_EQ(r.screenTarget, nullptr);
    EXPECT_EQ(frame, nullptr);
}

// Read back from the window's own framebuffer; runs only on a desktop with a display.
TEST(HostDisplay, WindowScreenshotShowsTheFrame) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    ManualClock clock;
    Engine engine(clock);
    // Neither a window nor headless is asked for; the present display alone leads to a window.
    HostOptions o;
    o.screenWidth = 120;
    o.screenHeight = 260;
    HostDisplay display(o);
    ASSERT_EQ(display.Start(engine), "");
    // A display can be reported and the window still fail to open, which skips the test as well.
    if (!display.windowed()) GTEST_SKIP() << "the window could not open here";
    EXPECT_TRUE(display.PumpEvents(engine));
    ExpectOrangeScreenshot(engine, clock, display);
}

}  // namespace

namespace {
// The tier's vertical sync reaches the window as its swap interval, frame by frame.
TEST(HostDisplay, WindowSwapIntervalFollowsTheVSyncCount) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    ManualClock clock;
    Engine engine(clock);
    HostOptions o;
    o.screenWidth = 120;
    o.screenHeight = 260;
    HostDisplay display(o);
    ASSERT_EQ(display.Start(engine), "");
    if (!display.windowed()) GTEST_SKIP() << "the window could not open here";
    // Going up to 1 and back to 0 shows that the interval follows changes both ways and is not
    // just set once at the start. The count is set before the frame because the frame is what
    // carries it to the window.
    for (int vsync : {0, 1, 0}) {
        QualitySettings::SetVSyncCount(vsync);
        clock.Advance(1.0 / 60);
        engine.Frame();
        EXPECT_EQ(display.swapInterval(), vsync);
    }
}
}  // namespace

// The phone's camera question as a phone draws it: a rounded panel, the text padded inside it,
// the app's reason under the question, and all of it in the phone's language.
TEST(SystemScreensDialog, APaddedRoundedAlertInThePhonesLanguage) {
    struct Case {
        const char* language;
        const char* allow;
        const char* reasonPart;
    };
    for (const Case c :
         {Case{"en", "Allow", "uses the camera"}, Case{"fr-CA", "Autoriser", "appareil photo"},
          Case{"ja", "許可", "カメラ"}, Case{"xx", "Allow", "uses the camera"}}) {
        SCOPED_TRACE(c.language);
        ManualClock clock;
        Engine engine(clock);
        engine.facts().systemLanguage = c.language;
        CameraPermission::SetStatus(PermissionStatus::NotAsked);
        CameraPermission::Request();
        ASSERT_TRUE(CameraPermission::DialogShowing());
        std::vector<UiItem> items;
        SystemScreens::Draw(items);
        CameraPermission::AnswerDialog(false);
        const UiItem* panel = nullptr;
        for (const UiItem& i : items)
            if (i.kind == UiItemKind::Image && i.imageType == UiImageType::Sliced) panel = &i;
        ASSERT_TRUE(panel) << "a panel with rounded corners";
        EXPECT_TRUE(panel->texture);
        bool allow = false, reason = false;
        for (const UiItem& i : items) {
            if (i.kind != UiItemKind::Text) continue;
            allow = allow || i.text == c.allow;
            reason = reason || i.text.find(c.reasonPart) != std::string::npos;
            // Inside the panel; the question and the reason kept off its edges.
            EXPECT_GE(i.rect.x, panel->rect.x) << i.text;
            EXPECT_LE(i.rect.xMax(), panel->rect.xMax()) << i.text;
            if (i.text.find(c.reasonPart) != std::string::npos) {
                EXPECT_GE(i.rect.x - panel->rect.x, 10.f) << "padded";
                EXPECT_GE(panel->rect.xMax() - i.rect.xMax(), 10.f) << "padded";
            }
        }
        EXPECT_TRUE(allow);
        EXPECT_TRUE(reason);
    }
}
