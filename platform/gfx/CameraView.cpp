/*
 * Builds a camera's view and projection matrices and converts points between world space, the 0 to
 * 1 viewport and target pixels. Going out, a point passes through view, projection and then the
 * pixel rectangle; coming back, the rectangle is undone first and the combined matrix inverted.
 * Both ways carry z as distance in front of the camera, so results can be fed back in. Pose and
 * projection must be set before converting.
 */
#include "platform/gfx/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

void CameraView::SetPose(glm::vec3 position, glm::quat rotation) {
    worldToCameraMatrix = ViewFromPose(position, rotation);
}

void CameraView::SetPerspective(float fov, float aspect, float n, float f) {
    projectionMatrix = Perspective(fov, aspect, n, f);
    nearClipPlane = n;
    farClipPlane = f;
    orthographic = false;
}

// Size is half the visible height: size 5 with aspect 2 shows an area 20 wide and 10 high.
void CameraView::SetOrthographic(float size, float aspect, float n, float f) {
    projectionMatrix = Orthographic(size, aspect, n, f);
    nearClipPlane = n;
    farClipPlane = f;
    orthographic = true;
}

glm::mat4 CameraView::ViewFromPose(glm::vec3 position, glm::quat rotation) {
    glm::mat4 pose = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
    // The flip must come after the inverse, so that it acts in camera space. For an unrotated
    // camera at z 2, a point at z 7 becomes 5 and then -5.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 CameraView::Perspective(float fov, float aspect, float n, float f) {
    return glm::perspective(glm::radians(fov), aspect, n, f);
}

glm::mat4 CameraView::Orthographic(float size, float aspect, float n, float f) {
    return glm::ortho(-size * aspect, size * aspect, -size, size, n, f);
}

glm::mat4 CameraView::GPUProjectionMatrix(const glm::mat4& projection, bool) {
    return projection;
}

glm::vec3 CameraView::forward() const {
    // Camera space looks down -Z; back in world space that is the pose's +Z.
    return glm::normalize(glm::vec3(cameraToWorldMatrix() * glm::vec4(0, 0, -1, 0)));
}

Rect CameraView::PixelRect(glm::vec2 size) const {
    return {rect.x * size.x, rect.y * size.y, rect.width * size.x, rect.height * size.y};
}

glm::vec3 CameraView::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec4 view = worldToCameraMatrix * glm::vec4(world, 1);
    glm::vec4 clip = projectionMatrix * view;
    // A point level with a perspective camera has w near 0 and is reported at the viewport centre
    // instead of being divided. Points behind it still get x and y, so check that z is positive.
    glm::vec2 ndc = std::abs(clip.w) > 1e-12f ? glm::vec2(clip) / clip.w : glm::vec2(0);
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, -view.z};
}

glm::vec3 CameraView::WorldToScreenPoint(glm::vec3 world, glm::vec2 size) const {
    glm::vec3 v = WorldToViewportPoint(world);
    Rect r = PixelRect(size);
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

glm::vec3 CameraView::ViewportToWorldPoint(glm::vec3 viewport) const {
    // Depth of a camera-space point at that distance, then back through the projection.
    glm::vec4 clipDepth = projectionMatrix * glm::vec4(0, 0, -viewport.z, 1);
    // Projected depth is not linear in distance under perspective, so it is computed from the
    // matrix.
    float ndcZ = clipDepth.z / clipDepth.w;
    glm::vec4 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1, ndcZ, 1);
    glm::vec4 world = glm::inverse(projectionMatrix * worldToCameraMatrix) * ndc;
    return glm::vec3(world) / world.w;
}

glm::vec3 CameraView::ScreenToWorldPoint(glm::vec3 screen, glm::vec2 size) const {
    Rect r = PixelRect(size);
    return ViewportToWorldPoint(
        {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z});
}

Ray CameraView::ViewportPointToRay(glm::vec2 viewport) const {
    glm::mat4 inv = glm::inverse(projectionMatrix * worldToCameraMatrix);
    // Unprojecting both the near (-1) and far (1) depth also suits orthographic views, where rays
    // are parallel and only their origins differ.
    glm::vec4 a = inv * glm::vec4(viewport * 2.0f - 1.0f, -1, 1);
    glm::vec4 b = inv * glm::vec4(viewport * 2.0f - 1.0f, 1, 1);
    glm::vec3 nearPoint = glm::vec3(a) / a.w, farPoint = glm::vec3(b) / b.w;
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray CameraView::ScreenPointToRay(glm::vec2 screen, glm::vec2 size) const {
    Rect r = PixelRect(size);
    return ViewportPointToRay({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height});
}
