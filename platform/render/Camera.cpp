/*
 * Keeps a camera's settings and turns them, with its transform, into the CameraView that drawing
 * and point conversions use. Matrices and aspect are worked out at each call unless an override is
 * set, so changes to the public fields show at once. Enabling and disabling keep the shared
 * registry's camera list current, which main and allCameras read. Effects and command buffers are
 * only stored here, for the renderer to fetch.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/detail/RenderRegistry.h"

Camera* Camera::main() {
    for (Camera* c : detail::RenderRegistry::Find().cameras)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

// Returns a reference to the registry's list, not a copy; copy it before a loop that may enable or
// disable cameras.
const std::vector<Camera*>& Camera::allCameras() {
    return detail::RenderRegistry::Find().cameras;
}

// Read afresh at each call: CameraInput swaps targetTexture for a moment so that View takes on the
// recording's aspect.
glm::ivec2 Camera::targetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    return {Screen::width(), Screen::height()};
}

Rect Camera::pixelRect() const {
    CameraView v;
    v.rect = rect;
    return v.PixelRect(glm::vec2(targetSize()));
}

int Camera::pixelWidth() const {
    // Adding a half before the cast rounds to the nearest pixel: 639.6 gives 640.
    return static_cast<int>(pixelRect().width + 0.5f);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height + 0.5f);
}

float Camera::aspect() const {
    // Zero means no override. Otherwise a left-half viewport on a 1920x1080 target gives 960 /
    // 1080, about 0.89, and an empty viewport gives 1 rather than a division by zero.
    if (aspect_ > 0) return aspect_;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // While an override is set, moving the transform has no effect on the view.
    if (hasView_) return view_;
    return CameraView::ViewFromPose(transform()->position(), transform()->rotation());
}

void Camera::SetWorldToCameraMatrix(const glm::mat4& m) {
    view_ = m;
    hasView_ = true;
}

glm::mat4 Camera::projectionMatrix() const {
    // An override also hides the field of view, aspect and clip planes until it is reset.
    if (hasProjection_) return projection_;
    return orthographic
               ? CameraView::Orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane)
               : CameraView::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const glm::mat4& m) {
    projection_ = m;
    hasProjection_ = true;
}

glm::mat4 Camera::GetGPUProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture) {
    return CameraView::GPUProjectionMatrix(projection, renderIntoTexture);
}

CameraView Camera::View() const {
    CameraView v;
    v.worldToCameraMatrix = worldToCameraMatrix();
    v.projectionMatrix = projectionMatrix();
    v.clearFlags = clearFlags;
    v.backgroundColor = backgroundColor;
    v.rect = rect;
    v.targetTexture = targetTexture;
    v.depthTextureMode = depthTextureMode;
    v.cullingMask = cullingMask;
    v.nearClipPlane = nearClipPlane;
    v.farClipPlane = farClipPlane;
    v.orthographic = orthographic;
    return v;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    // The size passed is that of the whole target, not the viewport; the view carries rect itself.
    return View().WorldToScreenPoint(world, glm::vec2(targetSize()));
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    return View().WorldToViewportPoint(world);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    return View().ScreenToWorldPoint(screen, glm::vec2(targetSize()));
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    return View().ViewportToWorldPoint(viewport);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return View().ScreenPointToRay(screen, glm::vec2(targetSize()));
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    return View().ViewportPointToRay(viewport);
}

int Camera::AddImageEffect(ImageEffectCallback effect) {
    // The id returned is the one just stored. Ids start at 1 and count up without reuse, so an old
    // id cannot remove a newer effect.
    effects_.push_back({nextEffectId_, std::move(effect)});
    return nextEffectId_++;
}

void Camera::RemoveImageEffect(int id) {
    std::erase_if(effects_, [id](const ImageEffectEntry& e) { return e.id == id; });
}

void Camera::AddCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer) {
    if (buffer) buffers_.emplace_back(when, std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer) {
    // Drops every matching entry, so a buffer attached twice at this event goes entirely; its
    // entries at other events stay.
    std::erase_if(buffers_, [&](const auto& b) { return b.first == when && b.second == buffer; });
}

void Camera::RemoveCommandBuffers(CameraEvent when) {
    std::erase_if(buffers_, [&](const auto& b) { return b.first == when; });
}

std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent when) const {
    std::vector<std::shared_ptr<CommandBuffer>> out;
    for (const auto& b : buffers_)
        if (b.first == when) out.push_back(b.second);
    return out;
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, const std::string&) {
    replacement_ = std::move(shader);
}

bool Camera::Render() {
    SceneRenderer* r = SceneRenderer::Active();
    return r && r->RenderCamera(*this);
}

void Camera::OnEnable() {
    // Added at the end, so a camera that is disabled and enabled again loses its earlier place,
    // which can change what main returns.
    detail::RenderRegistry::Get().cameras.push_back(this);
    SceneRenderer::EnsureHooked();
}

void Camera::OnDisable() {
    // The registry holds plain pointers, so the entry must go before the camera does.
    std::erase(detail::RenderRegistry::Get().cameras, this);
}

void Camera::AddMaterialEffect(std::shared_ptr<Material> material, int pass, int order) {
    if (!material) return;
    // Finds the first entry with a higher order, so equal orders keep the order they were added
    // in: adding 1 to 0, 1, 1, 2 inserts just before the 2.
    auto at = std::upper_bound(materialEffects_.begin(), materialEffects_.end(), order,
                               [](int o, const MaterialEffect& e) { return o < e.order; });
    materialEffects_.insert(at, {std::move(material), pass, order});
}

void Camera::RemoveMaterialEffect(const std::shared_ptr<Material>& material) {
    // Removes the material's entries for every pass and order, not just one.
    std::erase_if(materialEffects_, [&](const auto& e) { return e.material == material; });
}
