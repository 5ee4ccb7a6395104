/*
 * Puts a known screen size and the registered engine and UI types in place, then builds canvases,
 * rects and images, and plays touches against them. Each touch helper injects one phase and then
 * runs a frame, so the UI has handled the event by the time the helper returns.
 */
#include "tests/platform/ui/UiFixture.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTypes.h"

UiFixture::UiFixture() {
    engine->screen() = ScreenState{kWidth, kHeight};
    RegisterEngineTypes();
    RegisterUiTypes();
}

RectTransform* UiFixture::MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go->GetComponent<RectTransform>();
}

RectTransform* UiFixture::MakeRect(const std::string& name, RectTransform* parent,
                                   glm::vec2 position, glm::vec2 size) {
    RectTransform* rt = CreateUiObject(name, parent);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* UiFixture::MakeImage(const std::string& name, RectTransform* parent, glm::vec2 position,
                            glm::vec2 size) {
    return Add<Image>(MakeRect(name, parent, position, size));
}

void UiFixture::Press(glm::vec2 p, int finger) {
    InputSystem::InjectTouch(finger, TouchPhase::Began, p);
    Frame();
}

void UiFixture::MoveTo(glm::vec2 p, int finger) {
    InputSystem::InjectTouch(finger, TouchPhase::Moved, p);
    Frame();
}

void UiFixture::Release(glm::vec2 p, int finger) {
    InputSystem::InjectTouch(finger, TouchPhase::Ended, p);
    Frame();
}

void UiFixture::Swipe(glm::vec2 from, glm::vec2 to, int steps) {
    Press(from);
    // Counting starts at 1 because Press has already put the finger at `from`. From x 100 to 200
    // in 5 steps, the moves land on 120, 140, 160, 180 and 200.
    for (int i = 1; i <= steps; ++i)
        MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Release(to);
}
