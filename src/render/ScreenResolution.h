#pragma once
// The render resolution and whether it fills the display. SetResolution resizes the screen the
// frame renders into (Screen's size) and records the full-screen flag beside it. Main thread
// only; full screen again when the world ends.
class ScreenResolution {
public:
    static void SetResolution(int width, int height, bool fullScreen);
    static bool fullScreen();
};
