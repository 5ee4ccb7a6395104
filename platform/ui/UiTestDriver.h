#pragma once
// Drives the UI the way a finger would, for road tests and scripted runs: every tap goes
// through InputSystem and the event system like a real one. A path names objects by name,
// "Start/completeSectionButton": an active object called Start, then an active object called
// completeSectionButton anywhere below it, and so on for more segments.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

class GameObject;

class UiTestDriver {
public:
    static constexpr int kFinger = 9;  // apart from the fingers a host reports

    static GameObject* Find(std::string_view path);
    // Centre of the element's rect on screen; none without a rect transform.
    static std::optional<glm::vec2> ScreenCentre(const GameObject* element);

    // Queues a press and a release at the element's centre; they land on the next two
    // frames. Returns an error text when no active element has that path, it has no rect,
    // its centre is off screen, or something else takes pointers there; empty when queued.
    static std::string Tap(std::string_view path);
    static std::string Tap(GameObject* element);
    // The same checks without the tap: where a finger would touch the element (for a host that
    // taps through its own input).
    static std::string TapPoint(GameObject* element, glm::vec2& point);

    static void Press(glm::vec2 position, int finger = kFinger);
    static void MoveTo(glm::vec2 position, int finger = kFinger);
    static void Release(glm::vec2 position, int finger = kFinger);
};
