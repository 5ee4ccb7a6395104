#include "src/render/DepthTextureOrientation.h"

#include <cmath>

#include "platform/engine/Device.h"
#include "platform/gfx/Shader.h"

namespace {
// Indices as rows and columns: glm keeps columns first.
float& At(glm::mat4& m, int row, int column) {
    return m[column][row];
}
ScreenOrientation CurrentOrientation() {
    return Screen::width() > Screen::height() ? ScreenOrientation::LandscapeLeft
                                              : ScreenOrientation::Portrait;
}
}  // namespace

void DepthTextureOrientation::Awake() {
    flip_ = glm::mat4(1);
    At(flip_, 1, 1) = -1;
    At(flip_, 2, 1) = 1;
}

void DepthTextureOrientation::OnEnable() {
    m_DisplayRotationMatrix = glm::mat4(1);
    m_CurrentScreenOrientation.reset();
    if (ARCameraManager* camera = m_CameraManager.get())
        frames_ = camera->frameReceived.Connect(
            [this](ARCameraFrameEventArgs args) { OnCameraFrame(args); });
}

void DepthTextureOrientation::OnDisable() {
    frames_.Disconnect();
    m_DisplayRotationMatrix = glm::mat4(1);
    m_CurrentScreenOrientation.reset();
}

void DepthTextureOrientation::OnCameraFrame(const ARCameraFrameEventArgs& args) {
    const ScreenOrientation now = CurrentOrientation();
    glm::mat4 m = args.displayMatrix.value_or(glm::mat4(1));
    // The display matrix also changes with the camera configuration (another image size):
    // that counts as a new orientation of the image.
    if (m_CurrentScreenOrientation == now && m == lastDisplay_) return;
    m_CurrentScreenOrientation = now;
    lastDisplay_ = m;
    const glm::vec2 x = glm::normalize(glm::vec2(At(m, 0, 0), At(m, 0, 1)));
    const glm::vec2 y = glm::normalize(glm::vec2(At(m, 1, 0), At(m, 1, 1)));
    glm::mat4 r(1);
    At(r, 0, 0) = x.x;
    At(r, 0, 1) = y.x;
    At(r, 1, 0) = x.y;
    At(r, 1, 1) = y.y;
    // Halves go to the even neighbour, as the platform's rounding does.
    At(r, 2, 0) = std::nearbyint(At(m, 0, 2));
    At(r, 2, 1) = std::nearbyint(At(m, 1, 2));
    m_DisplayRotationMatrix = flip_ * r;
    Shader::SetGlobalMatrix(DisplayRotationPerFrameName, m_DisplayRotationMatrix);
}
