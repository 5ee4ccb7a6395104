#pragma once
// Turns the world into rendered frames on a graphics device. While one is alive, the running
// world's render phase calls RenderAll every frame:
//   1. cameras with a target texture, then those rendering to the screen, each group by depth;
//      each camera sees the enabled renderers in its culling mask, the enabled lights, the
//      render environment, its command buffers and, for the main camera, the post-processing
//      switches; its image effects run on its finished image;
//   2. the screen overlay (UI) from the overlay sources, on top of everything;
//   3. present: swap the window, or wait for the off-screen rasteriser;
//   4. the views that follow the cameras (a recording's), from the scene the frame gathered;
//      after the present, so the driver draws them while the next frame is made.
// Headless, the off-screen screen follows Screen::width/height. One at a time, made and used
// on the thread that made the device.
//
// A renderer draws for the engine running when it is made. One made outside any engine, or
// outlived by its engine, draws for the next engine that renders.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/RenderFrame.h"
#include "platform/gfx/Renderer.h"

class Camera;
class Texture2D;
namespace detail {
struct SceneRenderState;
}

class SceneRenderer {
public:
    explicit SceneRenderer(GraphicsDevice& device);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The running engine's, or none (no device: nothing renders and captures fail).
    static SceneRenderer* Active();
    // Adds the render hook to the running world (once per world); components call it when
    // they are enabled, so a world made after the renderer renders too.
    static void EnsureHooked();

    // Off: the frame hook renders nothing; explicit calls still do.
    bool autoRender = true;
    // When set, what would go on the screen goes here instead: cameras without a target, the
    // overlay and ReadScreen. A window host renders below the window's size this way and
    // stretches the result over the window itself.
    std::shared_ptr<RenderTexture> screenTarget;
    // Off: every renderer draws on its own (for comparisons).
    bool instancing = true;
    // How RenderAll presents; none: the device's own (swap, or wait for the rasteriser).
    std::function<void()> presenter;

    void RenderAll(bool present = true);
    // Renders one camera now into its target (image effects included, no overlay).
    bool RenderCamera(Camera& camera);
    // Renders the frame as it stands now and reads the screen back (rows top-down).
    bool ReadScreen(Texture2D& into, std::string* error = nullptr);

    Renderer& renderer() { return *renderer_; }
    GraphicsDevice& device() { return device_; }
    // Added up over every pass of the last RenderAll (image effects' passes included).
    const RenderStats& frameStats() const { return stats_; }
    int framesRendered() const { return frames_; }

    // UI drawn over the running engine's finished screen image, in the order sources were
    // added; a source stays until its connection ends. One added while no engine runs draws over
    // every engine's frames, before the engine's own.
    using OverlaySource = std::function<void(std::vector<UiItem>& items)>;
    [[nodiscard]] static Connection AddOverlay(OverlaySource source);
    // Extra views of the running engine's frame (a recording's camera), run last by RenderAll.
    // The frame's scene is still collected then, so a RenderCamera from inside one draws what
    // the screen shows without collecting it again, and shares the cameras' shadow map where
    // that covers its view. None without an engine.
    using ViewSource = std::function<void()>;
    [[nodiscard]] static Connection AddViewAfterCameras(ViewSource view);
    // What such views will see this frame, asked before the cameras draw: the main camera's
    // shadow map is fitted to take it in too (view-projection matrices with the main camera's
    // clip planes), so the views need no shadow map of their own.
    using SightSource = std::function<void(std::vector<glm::mat4>& viewProjections)>;
    [[nodiscard]] static Connection AddShadowSight(SightSource sight);

private:
    friend struct detail::SceneRenderState;
    void Collect();
    // Draws the real-time reflection probes that are due, before the cameras.
    void RenderProbes();
    void FillCameraFrame(Camera& camera, RenderFrame& frame);
    void RenderOne(Camera& camera);
    std::shared_ptr<RenderTexture> Temporary(int slot, glm::ivec2 size);

    GraphicsDevice& device_;
    std::unique_ptr<Renderer> renderer_;
    RenderFrame scene_;  // this frame's items, lights and environment, shared by the cameras
    std::shared_ptr<Mesh> skyMesh_;
    std::shared_ptr<Material> skyMaterial_;  // the environment's cube map behind probe views
    struct Temp {
        int slot;
        glm::ivec2 size;
        std::shared_ptr<RenderTexture> image;
    };
    std::vector<Temp> temporaries_;
    RenderStats stats_;
    int frames_ = 0;
    std::vector<glm::mat4> sights_;  // the later views' sight, this frame
    bool sceneCurrent_ = false;      // inside the views after the cameras: scene_ is this frame's
    uint64_t collections_ = 0;  // how many times the scene was collected, for the frame's serial
    detail::SceneRenderState* home_ = nullptr;  // the engine it draws for, if any
};
