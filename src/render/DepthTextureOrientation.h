#pragma once
// Maps screen UVs onto the device's depth image: from each camera frame's display matrix, while
// the screen's orientation is new, the global "_DisplayRotationPerFrame" (a row vector (u, v, 1)
// times it gives the depth image's UV; V runs the other way, as the depth texture's rows do).
// Main thread only.
#include <optional>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/xr/ARCameraManager.h"

enum class ScreenOrientation { Portrait = 1, LandscapeLeft = 3 };

class DepthTextureOrientation : public Behaviour {
public:
    static constexpr const char* DisplayRotationPerFrameName = "_DisplayRotationPerFrame";

    Ref<ARCameraManager> m_CameraManager;

    const glm::mat4& displayRotationMatrix() const { return m_DisplayRotationMatrix; }
    // The frame handler (public for tests that feed display matrices).
    void OnCameraFrame(const ARCameraFrameEventArgs& args);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("m_CameraManager", m_CameraManager);
    }

private:
    glm::mat4 m_DisplayRotationMatrix{1};
    std::optional<ScreenOrientation> m_CurrentScreenOrientation;
    glm::mat4 flip_{1};
    glm::mat4 lastDisplay_{1};
    Connection frames_;
};
