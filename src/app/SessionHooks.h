#pragma once
// Where the section flow reaches the tracking state and the AR session. The tracking service
// and the session toggle attach their calls when they wake; until then the flow's calls reach
// nobody. Tests attach recorders.
#include <functional>

namespace Vexo {

struct SessionHooks {
    // TrackingManager.ShouldBeTracking = value.
    static inline std::function<void(bool)> setShouldBeTracking;
    // ARSessionToggle.Toggle(on): off also resets the session.
    static inline std::function<void(bool)> toggleARSession;

    static void SetShouldBeTracking(bool value) {
        if (setShouldBeTracking) setShouldBeTracking(value);
    }
    static void ToggleARSession(bool on) {
        if (toggleARSession) toggleARSession(on);
    }
};

}  // namespace Vexo
