#pragma once
// The phone OS's own screens, drawn by the host over the app: the camera permission dialog
// ("Allow" / "Don't allow"), the app's page in the system settings (a camera switch and a way
// back) and the share sheet (a few targets and Cancel; a press beside it cancels too). In a
// window a click answers them; scripts answer through CameraPermission and ShareSheet.
// Headless runs draw them into screenshots too; the OS logs each step either way.
#include <vector>

#include <glm/glm.hpp>

struct UiItem;

class SystemScreens {
public:
    static void Attach();
    static void Detach();
    // A system screen is over the app: it takes every press.
    static bool Active();
    // A press at a screen point (pixels, lower-left origin) while a screen is up.
    static void Press(glm::vec2 point);
    // What the overlay draws now, in the phone's language.
    static void Draw(std::vector<UiItem>& items);
};
