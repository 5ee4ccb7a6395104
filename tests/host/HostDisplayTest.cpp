// The display options, the choice between window, off-screen and no rendering, and a headless
// rendering display taking a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/HostDisplay.h"
#include "platform/engine/Engine.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplaySettings.h"

namespace {

TEST(DisplayOptions, ParseWindowRenderScreenAndSafeArea) {
    ParseResult r = ParseOptions(
        {"--window", "--render", "--screen", "720x1560", "--safe-area", "0,40,720,1480"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.window);
    EXPECT_TRUE(r.options.render);
    EXPECT_EQ(r.options.screenWidth, 720);
    EXPECT_EQ(r.options.screenHeight, 1560);
    EXPECT_EQ(r.options.safeArea, (std::array<int, 4>{0, 40, 720, 1480}));

    ParseResult defaults = ParseOptions({});
    EXPECT_EQ(defaults.options.screenWidth, 540);
    EXPECT_EQ(defaults.options.screenHeight, 1170);
    EXPECT_FALSE(defaults.options.safeArea);
}

TEST(DisplayOptions, BadValuesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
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
    std::string error;
    EXPECT_FALSE(display.Screenshot("unused.png", error));
    EXPECT_NE(error.find("--render"), std::string::npos) << error;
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
    std::string error;
    ASSERT_TRUE(display.Screenshot(path, error)) << error;
    auto png = Texture2D::LoadFromFile(path, &error);
    ASSERT_NE(png, nullptr) << error;
    EXPECT_EQ(png->width(), Screen::width());
    EXPECT_EQ(png->height(), Screen::height());
    EXPECT_EQ(png->GetPixel32(45, 100), glm::u8vec4(255, 128, 0, 255));
    std::filesystem::remove_all(dir);
}

TEST(HostDisplay, HeadlessRenderingScreenshotShowsTheFrame) {
    ManualClock clock;
    Engine engine(clock);
    HostOptions o;
    o.headless = true;
    o.render = true;
    o.screenWidth = 90;
    o.screenHeight = 195;
    HostDisplay display(o);
    ASSERT_EQ(display.Start(engine), "");
    if (!display.rendering()) GTEST_SKIP() << "EGL could not start here";
    ExpectOrangeScreenshot(engine, clock, display);
    EXPECT_EQ(Screen::width(), 90);
}

// Read back from the window's own framebuffer; runs only on a desktop with a display.
TEST(HostDisplay, WindowScreenshotShowsTheFrame) {
    if (!DisplayPresent()) GTEST_SKIP() << "no desktop display";
    ManualClock clock;
    Engine engine(clock);
    HostOptions o;
    o.screenWidth = 120;
    o.screenHeight = 260;
    HostDisplay display(o);
    ASSERT_EQ(display.Start(engine), "");
    if (!display.windowed()) GTEST_SKIP() << "the window could not open here";
    EXPECT_TRUE(display.PumpEvents(engine));
    ExpectOrangeScreenshot(engine, clock, display);
}

}  // namespace
