#pragma once
// A camera on a scene object: it looks along its transform's forward (+Z) and renders every
// enabled renderer whose layer is in its culling mask, into its target texture or the screen.
// Cameras render in order of depth each frame (those with target textures first).
// Screen points are pixels of the target with (0, 0) at the lower left; the z of a screen
// point is the distance in front of the camera. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/CameraView.h"
#include "platform/gfx/Shader.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderFields.h"

class Camera final : public Behaviour {
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;  // Skybox clears to the colour
    glm::vec4 backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};  // normalised viewport; scene data: [x, y, width, height]
    float depth = 0;        // render order: lower first
    int cullingMask = -1;   // bit per layer
    std::shared_ptr<RenderTexture> targetTexture;  // none: the screen
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    // The first enabled camera tagged "MainCamera", in the order cameras were enabled.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    // Pixels of the whole target (the target texture, else the screen) and of the viewport.
    glm::ivec2 targetSize() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the viewport unless set.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }

    // From the transform unless set; camera space looks down -Z.
    glm::mat4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const glm::mat4& m);
    void ResetWorldToCameraMatrix() { hasView_ = false; }
    glm::mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }
    // From the field of view (or orthographic size), aspect and clip planes unless set.
    glm::mat4 projectionMatrix() const;
    void SetProjectionMatrix(const glm::mat4& m);
    void ResetProjectionMatrix() { hasProjection_ = false; }
    static glm::mat4 GetGPUProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture);

    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
    Ray ScreenPointToRay(glm::vec3 screen) const { return ScreenPointToRay(glm::vec2(screen)); }
    Ray ViewportPointToRay(glm::vec2 viewport) const;

    // This frame's view as the renderer takes it.
    CameraView View() const;

    // Passes after the camera's image is done (post effects included): each gets the image so
    // far and writes the next into destination; the last result is drawn over the camera's
    // whole target.
    using ImageEffectCallback =
        std::function<void(const std::shared_ptr<RenderTexture>& source,
                           const std::shared_ptr<RenderTexture>& destination)>;
    int AddImageEffect(ImageEffectCallback effect);
    void RemoveImageEffect(int id);
    struct ImageEffectEntry {
        int id;
        ImageEffectCallback run;
    };
    const std::vector<ImageEffectEntry>& imageEffects() const { return effects_; }

    // Full-screen passes of a material inside the camera's own frame, after its transparent
    // queue and before the post effects: they see the frame's textures ("_CameraDepthTexture"
    // and what its command buffers published), which passes added above do not. They run by
    // `order`, lower first, then in the order they were added. A pass that blends draws over
    // the image in place (not reading "_MainTex"), depth-tested against the scene while no
    // copying pass ran before it.
    struct MaterialEffect {
        std::shared_ptr<Material> material;
        int pass = 0;
        int order = 0;
    };
    void AddMaterialEffect(std::shared_ptr<Material> material, int pass, int order = 0);
    void RemoveMaterialEffect(const std::shared_ptr<Material>& material);
    const std::vector<MaterialEffect>& materialEffects() const { return materialEffects_; }

    void AddCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveCommandBuffers(CameraEvent when);
    std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent when) const;

    // Draws everything with this shader (the tag selects nothing here: all objects take it).
    void SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& tag = {});
    void ResetReplacementShader() { replacement_.reset(); }
    const std::shared_ptr<Shader>& replacementShader() const { return replacement_; }

    // Renders this camera now into its target, outside the frame's own rendering. False when
    // nothing can render here (no graphics device).
    bool Render();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        // As [x, y, width, height], through a vector so that this library does not define how
        // a Rect reads (the UI library does).
        glm::vec4 viewport(rect.x, rect.y, rect.width, rect.height);
        v("rect", viewport);
        rect = {viewport.x, viewport.y, viewport.z, viewport.w};
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("targetTexture", targetTexture);
        v("depthTextureMode", depthTextureMode);
    }

private:
    float aspect_ = 0;
    bool hasView_ = false;
    glm::mat4 view_{1};
    bool hasProjection_ = false;
    glm::mat4 projection_{1};
    std::vector<ImageEffectEntry> effects_;
    int nextEffectId_ = 1;
    std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> buffers_;
    std::shared_ptr<Shader> replacement_;
    std::vector<MaterialEffect> materialEffects_;
};
