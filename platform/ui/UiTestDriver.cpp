/*
 * Finds UI elements by a path of names and queues touches on them. Tap resolves the path, has
 * TapPoint check that a finger at the element's centre would reach it, then injects a press and a
 * release. Since these are only queued, frames must run before the element can react.
 */
#include "platform/ui/UiTestDriver.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"

namespace {
// Empty segments are dropped, so "/Start//ok/" gives "Start" and "ok". The parts are views into
// path and must not outlive its characters.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Depth-first search for parts[i] and the segments after it; i must be a valid index.
GameObject* FindBelow(Transform* t, const std::vector<std::string_view>& parts, size_t i) {
    for (Transform* child : t->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeInHierarchy()) continue;
        if (go->name() == parts[i]) {
            if (i + 1 == parts.size()) return go;
            if (GameObject* found = FindBelow(child, parts, i + 1)) return found;
        }
        // Objects in between are passed through with the same segment still wanted, so "Start/ok"
        // also finds an ok inside Start's child Panel.
        if (GameObject* found = FindBelow(child, parts, i)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* UiTestDriver::Find(std::string_view path) {
    const auto parts = Split(path);
    if (parts.empty()) return nullptr;
    for (auto& owned : Engine::Current().objects()) {
        GameObject* go = owned.get();
        if (!go || go->destroyPending() || !go->activeInHierarchy() || go->name() != parts[0])
            continue;
        if (parts.size() == 1) return go;
        // When the rest of the path is not below this object, the search goes on to the next
        // active object with the same first name.
        if (GameObject* found = FindBelow(go->transform(), parts, 1)) return found;
    }
    return nullptr;
}

std::optional<glm::vec2> UiTestDriver::ScreenCentre(const GameObject* element) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return std::nullopt;
    return rt->ScreenRect().center();
}

std::string UiTestDriver::Tap(std::string_view path) {
    GameObject* go = Find(path);
    if (!go) return "no active UI element at '" + std::string(path) + "'";
    return Tap(go);
}

std::string UiTestDriver::Tap(GameObject* element) {
    glm::vec2 point;
    std::string error = TapPoint(element, point);
    if (!error.empty()) return error;
    // Nothing is queued unless all checks passed. The press goes in ahead of the release, at the
    // same point and with the same default finger.
    Press(point);
    Release(point);
    return "";
}

// Writes point only on success; on an error the caller's value stays as it was.
std::string UiTestDriver::TapPoint(GameObject* element, glm::vec2& point) {
    if (!element || !element->activeInHierarchy()) return "the element is not active";
    const std::string name = "'" + element->name() + "'";
    auto centre = ScreenCentre(element);
    if (!centre) return name + " has no rect transform";
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The far edges are outside: on a screen 1080 wide, x = 1079.5 passes and 1080 does not.
    if (centre->x < 0 || centre->y < 0 || centre->x >= w || centre->y >= h)
        return name + " is off screen";
    auto hits = EventSystem::RaycastAll(*centre);
    if (hits.empty()) return "nothing takes pointers at the centre of " + name;
    GameObject* top = hits.front().gameObject.get();
    // The front hit may be a descendant, such as a label inside a button, and still counts as
    // reaching the element.
    if (!top->transform()->IsChildOf(element->transform()))
        return name + " is covered by '" + top->name() + "'";
    point = *centre;
    return "";
}

// One gesture needs the same finger number in Press, MoveTo and Release, called in that order.
void UiTestDriver::Press(glm::vec2 position, int finger) {
    InputSystem::InjectTouch(finger, TouchPhase::Began, position);
}

void UiTestDriver::MoveTo(glm::vec2 position, int finger) {
    InputSystem::InjectTouch(finger, TouchPhase::Moved, position);
}

void UiTestDriver::Release(glm::vec2 position, int finger) {
    InputSystem::InjectTouch(finger, TouchPhase::Ended, position);
}
