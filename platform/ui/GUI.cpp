/*
 * Button both records a control for drawing and answers from the current mouse state. BeginFrame
 * must run before the frame's Button calls, since it empties the record list and notes where the
 * press began, which those calls test against.
 */
#include "platform/ui/GUI.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/detail/UiWorld.h"

namespace {
detail::GuiState& S() {
    return detail::World().gui;
}

float ScreenHeight() {
    Engine* e = Engine::CurrentOrNull();
    return e ? static_cast<float>(e->screen().height) : 0.0f;
}

// GUI space runs from the top-left corner down; the screen from the bottom-left up.
glm::vec2 ToGui(glm::vec2 screen) {
    return {screen.x, ScreenHeight() - screen.y};
}
}  // namespace

void GUI::BeginFrame() {
    auto& s = S();
    s.buttons.clear();
    if (Input::GetMouseButtonDown(0)) {
        s.pressPosition = ToGui(glm::vec2(Input::mousePosition()));
        // Stays set through the release frame, because Button needs it there to report the click.
        s.pressed = true;
    } else if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
        s.pressed = false;
    }
}

bool GUI::Button(const Rect& position, std::string_view text) {
    return Button(position, text, skin().button);
}

bool GUI::Button(const Rect& position, std::string_view text, const GUIStyle& style) {
    auto& s = S();
    const glm::vec2 pointer = ToGui(glm::vec2(Input::mousePosition()));
    const bool pressedHere = s.pressed && position.Contains(s.pressPosition);
    GuiButtonRecord record;
    record.guiRect = position;
    // Flips y to the rect's lower edge: on a 1080-pixel-high screen, y 10 with height 40 gives
    // 1080 - 10 - 40 = 1030.
    record.screenRect = {position.x, ScreenHeight() - position.y - position.height, position.width,
                         position.height};
    record.label = std::string(text);
    record.style = style;
    record.pressed = pressedHere && Input::GetMouseButton(0) && position.Contains(pointer);
    s.buttons.push_back(std::move(record));
    // Press and release must both lie inside; sliding off before letting go cancels.
    return pressedHere && Input::GetMouseButtonUp(0) && position.Contains(pointer);
}

GUISkin& GUI::skin() {
    return S().skin;
}

const std::vector<GuiButtonRecord>& GUI::buttons() {
    return S().buttons;
}
