/*
 * Queues raw input events and turns them into one steady state per frame. The Inject calls only
 * append to the queue; InputSystem::Update clears last frame's edges, applies the queue in order
 * and then has Publish work out the touches and mouse buttons that Input hands out. The real
 * touches and buttons are kept apart from the published ones, because a finger can stand in for
 * the mouse and the mouse for a finger. An event that cannot show yet holds the rest of the queue
 * until the next frame.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/ui/detail/UiWorld.h"

namespace {
using detail::ButtonState;
using detail::InputEvent;
using Kind = detail::InputEvent::Kind;

detail::InputState& S() {
    return detail::World().input;
}

bool Over(TouchPhase p) {
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}

Touch* FindTouch(std::vector<Touch>& touches, int id) {
    for (Touch& t : touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

// Applies a press or release; false when it has to wait a frame (a release in the frame of
// its own press, or a press in the frame of the last release).
bool ApplyButton(ButtonState& b, bool down) {
    if (down) {
        // A repeated press of something already held is used up without a second down edge.
        if (b.held) return true;
        // Press, release, press queued together take three frames: down, then up, then down again.
        if (b.up) return false;
        b.held = b.down = true;
    } else {
        if (!b.held) return true;
        if (b.down) return false;
        b.held = false;
        b.up = true;
    }
    return true;
}

// Applies one touch event to the real touches. False means "try again next frame" and holds the
// queue, so events that can never apply, such as a move for an unknown finger, return true and are
// dropped.
bool ApplyTouch(detail::InputState& s, const InputEvent& ev) {
    Touch* t = FindTouch(s.realTouches, ev.id);
    switch (ev.phase) {
        case TouchPhase::Began:
            // The id is still showing its lift or its own Began this frame; a new touch now would
            // hide that phase from readers.
            if (t && (Over(t->phase) || t->phase == TouchPhase::Began)) return false;
            if (t)
                *t = Touch{ev.id, ev.position, glm::vec2(0), 1, TouchPhase::Began};  // lost release
            else
                s.realTouches.push_back(
                    Touch{ev.id, ev.position, glm::vec2(0), 1, TouchPhase::Began});
            return true;
        case TouchPhase::Moved:
            if (!t || Over(t->phase)) return true;
            // Several moves in one frame add up: 10 to 14 to 20 gives a delta of 10.
            t->deltaPosition += ev.position - t->position;
            t->position = ev.position;
            // A finger that landed this frame keeps Began even if it has moved already.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t || Over(t->phase)) return true;
            if (t->phase == TouchPhase::Began) return false;
            t->deltaPosition += ev.position - t->position;
            t->position = ev.position;
            t->phase = ev.phase;
            return true;
        case TouchPhase::Stationary:
            return true;
    }
    return true;
}

// Builds the published mouse buttons and touches from the real ones, once the frame's events are
// applied.
void Publish(detail::InputState& s) {
    for (int i = 0; i < 3; ++i) s.mouse[i] = s.realMouse[i];
    // The lifted finger is still in the list during its last frame, which is what gives button 0
    // its up edge.
    if (s.simulateMouseWithTouches && !s.realTouches.empty()) {
        const Touch& t = s.realTouches.front();
        s.mouse[0] = ButtonState{!Over(t.phase), t.phase == TouchPhase::Began, Over(t.phase)};
        s.mouseDelta = t.deltaPosition;
        s.mousePosition = t.position;
    }

    // The mouse's touch showed its Ended phase last frame, so it goes now.
    if (s.mouseTouchLive && Over(s.mouseTouch.phase)) s.mouseTouchLive = false;
    if (!s.mouseAsTouch || !s.realTouches.empty()) {
        s.mouseTouchLive = false;
        s.touches = s.realTouches;
        return;
    }
    const ButtonState& left = s.realMouse[0];
    if (left.down) {
        s.mouseTouch = Touch{0, s.mousePosition, glm::vec2(0), 1, TouchPhase::Began};
        s.mouseTouchLive = true;
    } else if (s.mouseTouchLive) {
        Touch& t = s.mouseTouch;
        // The delta has to be taken before the position is overwritten.
        t.deltaPosition = s.mousePosition - t.position;
        t.position = s.mousePosition;
        t.phase = left.up                           ? TouchPhase::Ended
                  : t.deltaPosition != glm::vec2(0) ? TouchPhase::Moved
                                                    : TouchPhase::Stationary;
    }
    s.touches.clear();
    if (s.mouseTouchLive) s.touches.push_back(s.mouseTouch);
}

float Key(KeyCode k) {
    return Input::GetKey(k) ? 1.0f : 0.0f;
}
}  // namespace

void InputSystem::Update() {
    auto& s = S();
    // Last frame's lifted fingers go; the rest hold still until told otherwise.
    std::erase_if(s.realTouches, [](const Touch& t) { return Over(t.phase); });
    for (Touch& t : s.realTouches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
    }
    // Only the edges last a single frame; held stays until a release is applied.
    for (ButtonState& b : s.realMouse) b.down = b.up = false;
    // A released key keeps its entry for one frame so that GetKeyUp can see it.
    std::erase_if(s.keys, [](const auto& kv) { return !kv.second.held; });
    for (auto& [key, b] : s.keys) b.down = b.up = false;
    s.mouseDelta = s.scrollDelta = glm::vec2(0);

    std::vector<InputEvent> later;
    for (const InputEvent& ev : s.queue) {
        if (!later.empty()) {
            later.push_back(ev);  // keep the order of everything after a waiting event
            continue;
        }
        bool applied = true;
        switch (ev.kind) {
            case Kind::Touch:
                applied = ApplyTouch(s, ev);
                break;
            case Kind::MouseMove:
                s.mouseDelta += ev.position - s.mousePosition;
                s.mousePosition = ev.position;
                break;
            case Kind::MouseButton:
                // An unknown button is dropped here with applied still true, so it does not block
                // the queue.
                if (ev.id < 0 || ev.id > 2) break;
                applied = ApplyButton(s.realMouse[ev.id], ev.down);
                // A waiting button event must not move the pointer yet; its position counts in the
                // frame that applies it.
                if (applied) {
                    s.mouseDelta += ev.position - s.mousePosition;
                    s.mousePosition = ev.position;
                }
                break;
            case Kind::Scroll:
                s.scrollDelta += ev.position;
                break;
            case Kind::Key:
                applied = ApplyButton(s.keys[ev.id], ev.down);
                break;
        }
        if (!applied) later.push_back(ev);
    }
    // Waiting events go first next frame, ahead of those injected in the meantime.
    s.queue = std::move(later);
    Publish(s);
}

// Clears the edges along with the held state, so no up or Ended is seen. The mouse position and
// the settings stay as they were.
void InputSystem::Reset() {
    auto& s = S();
    s.queue.clear();
    s.realTouches.clear();
    s.touches.clear();
    s.mouseTouchLive = false;
    for (int i = 0; i < 3; ++i) s.realMouse[i] = s.mouse[i] = ButtonState{};
    s.keys.clear();
    s.mouseDelta = s.scrollDelta = glm::vec2(0);
}

void InputSystem::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    // Update marks a finger Stationary by itself when no event comes for it.
    if (phase == TouchPhase::Stationary) return;
    S().queue.push_back({Kind::Touch, fingerId, phase, false, position});
}

void InputSystem::InjectMouseMove(glm::vec2 position) {
    S().queue.push_back({Kind::MouseMove, 0, TouchPhase::Moved, false, position});
}

void InputSystem::InjectMouseButton(int button, bool down, glm::vec2 position) {
    S().queue.push_back({Kind::MouseButton, button, TouchPhase::Began, down, position});
}

void InputSystem::InjectScroll(glm::vec2 delta) {
    // The scroll amount travels in the event's position field, and Update sums the amounts of one
    // frame.
    S().queue.push_back({Kind::Scroll, 0, TouchPhase::Moved, false, delta});
}

void InputSystem::InjectKey(KeyCode key, bool down) {
    S().queue.push_back({Kind::Key, static_cast<int>(key), TouchPhase::Began, down, glm::vec2(0)});
}

void InputSystem::SetTouchSupported(bool supported) {
    S().touchSupported = supported;
}
void InputSystem::SetMouseAsTouch(bool on) {
    S().mouseAsTouch = on;
}
bool InputSystem::mouseAsTouch() {
    return S().mouseAsTouch;
}
void InputSystem::SetSimulateMouseWithTouches(bool on) {
    S().simulateMouseWithTouches = on;
}
bool InputSystem::simulateMouseWithTouches() {
    return S().simulateMouseWithTouches;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Debug::LogError("Input::GetTouch(" + std::to_string(index) + "): there are " +
                        std::to_string(touches.size()) + " touches");
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

// The reference is to the list Publish refills each frame, so copy it to keep one frame's touches.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
bool Input::touchSupported() {
    return S().touchSupported;
}

bool Input::GetMouseButton(int b) {
    // The range test comes first because the button number indexes the array directly.
    return b >= 0 && b < 3 && S().mouse[b].held;
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().mouse[b].down;
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().mouse[b].up;
}
glm::vec3 Input::mousePosition() {
    return glm::vec3(S().mousePosition, 0.0f);
}
glm::vec2 Input::mouseScrollDelta() {
    return S().scrollDelta;
}

bool Input::GetKey(KeyCode key) {
    auto& keys = S().keys;
    // A lookup with find adds no entry for a key that was merely asked about.
    auto it = keys.find(static_cast<int>(key));
    return it != keys.end() && it->second.held;
}

bool Input::GetKeyDown(KeyCode key) {
    auto& keys = S().keys;
    auto it = keys.find(static_cast<int>(key));
    return it != keys.end() && it->second.down;
}

bool Input::GetKeyUp(KeyCode key) {
    auto& keys = S().keys;
    auto it = keys.find(static_cast<int>(key));
    return it != keys.end() && it->second.up;
}

// Mouse buttons count too, and with them a finger that is driving button 0.
bool Input::anyKey() {
    const auto& s = S();
    for (const auto& [key, b] : s.keys)
        if (b.held) return true;
    return std::any_of(std::begin(s.mouse), std::end(s.mouse), [](auto& b) { return b.held; });
}

float Input::GetAxisRaw(std::string_view name) {
    // D and the right arrow together sum to 2 and are clamped to 1; D and A cancel out to 0.
    if (name == "Horizontal")
        return std::clamp(
            Key(KeyCode::D) + Key(KeyCode::RightArrow) - Key(KeyCode::A) - Key(KeyCode::LeftArrow),
            -1.0f, 1.0f);
    if (name == "Vertical")
        return std::clamp(
            Key(KeyCode::W) + Key(KeyCode::UpArrow) - Key(KeyCode::S) - Key(KeyCode::DownArrow),
            -1.0f, 1.0f);
    // A move of 30 pixels in the frame reads as 3, and the value is not clamped.
    if (name == "Mouse X") return S().mouseDelta.x * 0.1f;
    if (name == "Mouse Y") return S().mouseDelta.y * 0.1f;
    return 0;
}

float Input::GetAxis(std::string_view name) {
    return GetAxisRaw(name);
}
