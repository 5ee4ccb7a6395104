#pragma once
// Moves a UI bar out of the way of a display notch: while the graphics manager renders around
// a notch the bar sits at its home position plus `offset` (useOffset) or at `notchPosition`;
// otherwise at its home position, the one it had on its first frame. Main thread only.
#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"
#include "src/app/AppConfig.h"

class NotchedBarController : public Behaviour {
public:
    Ref<RectTransform> notchPosition;
    bool useOffset = false;
    glm::vec3 offset{0, 130, 0};
    glm::vec3 homePos{0};
    bool isRenderingNotched = false;  // as last placed
    Vexo::Data::AppVersion appVersion = Vexo::Data::AppVersion::ONE;

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("notchPosition", notchPosition);
        v("useOffset", useOffset);
        v("offset", offset);
        v("appVersion", appVersion);
    }

private:
    void Place(bool notched);
};
