#pragma once
// The AR session as the section flow reaches it: back from the background, what was tracked is
// stale, so tracking stops and the session switches off until a section that needs AR starts
// them again. The AR services stand above the flow; the app attaches them (the service
// instances, made if need be).
#include "platform/engine/Seam.h"

namespace Vexo {

struct SessionHooks {
    static inline Seam<void()> stopSession{"SessionHooks::stopSession"};

    static void StopSession() {
        if (stopSession) stopSession();
    }
};

}  // namespace Vexo
