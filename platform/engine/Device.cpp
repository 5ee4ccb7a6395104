/*
 * Gives static access to screen, device and application values that live in the current engine.
 * Nothing is stored here, so an engine must exist before a call, and switching engines switches
 * the values too. Setters write straight into the engine's state.
 */
#include "platform/engine/Device.h"

#include "platform/engine/Engine.h"

int Screen::width() {
    return Application::screen().width;
}
int Screen::height() {
    return Application::screen().height;
}
int Screen::sleepTimeout() {
    return Application::screen().sleepTimeout;
}
void Screen::SetSleepTimeout(int v) {
    Application::screen().sleepTimeout = v;
}
void Screen::SetSize(int w, int h) {
    Application::screen().width = w, Application::screen().height = h;
}

const std::string& SystemInfo::deviceModel() {
    return Application::facts().deviceModel;
}
const std::string& SystemInfo::operatingSystem() {
    return Application::facts().operatingSystem;
}

const std::string& Application::persistentDataPath() {
    return facts().persistentDataPath;
}
const std::string& Application::systemLanguage() {
    return facts().systemLanguage;
}
bool Application::isEditor() {
    return facts().isEditor;
}
int Application::targetFrameRate() {
    return Engine::Current().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    Engine::Current().targetFrameRate = fps;
}
bool Application::isFocused() {
    return Engine::Current().focused;
}
void Application::Quit(int exitCode) {
    // Returns normally, so code after the call still runs. A second call before the loop ends
    // replaces the exit code.
    Engine::Current().quitRequested_ = true;
    Engine::Current().exitCode_ = exitCode;
}
DeviceFacts& Application::facts() {
    return Engine::Current().facts();
}
ScreenState& Application::screen() {
    return Engine::Current().screen();
}
