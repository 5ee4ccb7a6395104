#pragma once
// One camera's view for a frame: matrices, clearing, viewport and target, plus the projection
// helpers. World space is left-handed (+Z forward, Y up); the view matrix flips Z so that
// camera space looks down -Z, as GL projections expect. Screen points are target pixels with
// (0, 0) at the lower left; z of a screen point is the distance in front of the camera.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/gfx/Rect.h"

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class DepthTextureMode { None = 0, Depth = 1 };

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraView {
    glm::mat4 worldToCameraMatrix{1};
    glm::mat4 projectionMatrix{1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    Rect rect{0, 0, 1, 1};                         // normalised viewport
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    int cullingMask = ~0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;

    // Sets the view from a camera pose and the projection (fov is vertical, in degrees).
    void SetPose(glm::vec3 position, glm::quat rotation);
    void SetPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    void SetOrthographic(float size, float aspect, float nearPlane, float farPlane);

    static glm::mat4 ViewFromPose(glm::vec3 position, glm::quat rotation);
    static glm::mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    static glm::mat4 Orthographic(float size, float aspect, float nearPlane, float farPlane);
    // The projection as the GPU gets it. The GL backend uses GL conventions for the screen and
    // for textures alike, so this is the projection itself either way.
    static glm::mat4 GPUProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture);

    glm::mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix); }
    glm::vec3 position() const { return glm::vec3(cameraToWorldMatrix()[3]); }
    glm::vec3 forward() const;

    // Viewport in pixels of a target of the given size.
    Rect PixelRect(glm::vec2 targetSize) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 targetSize) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen, glm::vec2 targetSize) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 targetSize) const;
    Ray ViewportPointToRay(glm::vec2 viewport) const;
};
