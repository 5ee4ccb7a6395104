#include "platform/ui/detail/UiWorld.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace detail {
namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    // Drops refs to destroyed objects on the way; adding an item already listed changes nothing.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}

template <class T>
void Remove(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == item; });
}
}  // namespace

void UiWorld::AddCanvas(Canvas* c) {
    AddOnce(canvases, c);
}
void UiWorld::RemoveCanvas(Canvas* c) {
    Remove(canvases, c);
}
void UiWorld::AddSelectable(Selectable* s) {
    AddOnce(selectables, s);
}
void UiWorld::RemoveSelectable(Selectable* s) {
    Remove(selectables, s);
}

UiWorld::UiWorld(Engine& engine) {
    // Input first, so the pointer pass sees this frame's touches.
    engine.AddHook(FramePhase::PlatformEvents, [] {
        InputSystem::Update();
        GUI::BeginFrame();
        // The pointer pass lays the UI out first; without it the layout still runs.
        if (EventSystem::enabled())
            EventSystem::Process();
        else
            UiSystem::UpdateLayout();
    });
}

UiWorld& World() {
    return Engine::Current().Subsystem<UiWorld>();
}

}  // namespace detail
