/*
 * Gathers the enabled renderers, lights and probes into one shared frame, `scene_`, and draws it
 * once through each camera, then adds the overlay, presents and runs the late views. The engine's
 * render hook calls RenderAll, which runs Collect, then RenderProbes, then RenderOne per camera.
 * RenderOne refills just the camera's part of `scene_`, so a collection has to come before it. An
 * engine's SceneRenderState points at the renderer that draws for it and the renderer points back
 * through `home_`; the two links are changed together, and `loose` holds a renderer between
 * engines.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RendererComponent.h"
#include "platform/render/detail/RenderRegistry.h"

namespace {
// A renderer that no engine has: made outside one, or left by one that ended. The next engine
// to render takes it. Nothing else of drawing is shared between engines.
SceneRenderer* loose = nullptr;

// Overlay sources added while no engine ran (a host attaches its UI before it starts the
// engine): they draw over every engine's frames, before that engine's own.
Event<std::vector<UiItem>&>& EveryEngineOverlays() {
    // Built on first use, so it exists even when a source is connected during another file's
    // static initialisation.
    static Event<std::vector<UiItem>&> sources;
    return sources;
}
}  // namespace

namespace detail {
// An engine's side of drawing: the renderer that draws its frames (in its render phase) and the
// sources of the overlay drawn over them.
struct SceneRenderState final : EngineSubsystem {
    explicit SceneRenderState(Engine& engine) {
        // The hook looks at `active` when the phase runs, so a renderer that is made or swapped in
        // later needs no hook of its own.
        engine.AddHook(FramePhase::Render, [this] {
            if (active && active->autoRender) active->RenderAll();
        });
        if (loose) {
            Take(*loose);
            loose = nullptr;
        }
    }
    ~SceneRenderState() override {
        // The renderer can outlive its engine. Its `home_` is cleared so that its destructor does
        // not reach into this state once it is gone.
        if (!active) return;
        active->home_ = nullptr;
        loose = active;
    }
    void Take(SceneRenderer& renderer) {
        // The destructor above resets `home_` for the active renderer alone, so a displaced one
        // must lose its link here or it would later point at a destroyed state.
        if (active && active != &renderer) active->home_ = nullptr;
        active = &renderer;
        renderer.home_ = this;
    }

    SceneRenderer* active = nullptr;
    Event<std::vector<UiItem>&> overlays;
    Event<> views;
    Event<std::vector<glm::mat4>&> sights;
};
}  // namespace detail

SceneRenderer::SceneRenderer(GraphicsDevice& device)
    : device_(device), renderer_(std::make_unique<Renderer>(device)) {
    // The newest renderer wins. If this call creates the state, a waiting `loose` one is taken
    // first and then displaced by this one.
    if (Engine* engine = Engine::CurrentOrNull())
        engine->Subsystem<detail::SceneRenderState>().Take(*this);
    else
        loose = this;
}

SceneRenderer::~SceneRenderer() {
    // Both places are compared with this renderer first, because a newer one may have taken either
    // of them.
    if (home_ && home_->active == this) home_->active = nullptr;
    if (loose == this) loose = nullptr;
}

SceneRenderer* SceneRenderer::Active() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Subsystem<detail::SceneRenderState>().active : loose;
}

void SceneRenderer::EnsureHooked() {
    // The result is dropped on purpose: creating the state adds the hook and takes in a waiting
    // renderer.
    if (Engine* engine = Engine::CurrentOrNull()) engine->Subsystem<detail::SceneRenderState>();
}

Connection SceneRenderer::AddOverlay(OverlaySource source) {
    Delegate<std::vector<UiItem>&> delegate(std::move(source));
    // The list is chosen once, when the source is added. A source connected without an engine
    // stays in the shared list after one starts.
    if (Engine* engine = Engine::CurrentOrNull())
        return engine->Subsystem<detail::SceneRenderState>().overlays.Connect(std::move(delegate));
    return EveryEngineOverlays().Connect(std::move(delegate));
}

Connection SceneRenderer::AddViewAfterCameras(ViewSource view) {
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine the view is not kept: the caller gets an empty connection and has to add
    // it again once an engine runs.
    if (!engine) return {};
    return engine->Subsystem<detail::SceneRenderState>().views.Connect(Delegate<>(std::move(view)));
}

Connection SceneRenderer::AddShadowSight(SightSource sight) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return {};
    return engine->Subsystem<detail::SceneRenderState>().sights.Connect(
        Delegate<std::vector<glm::mat4>&>(std::move(sight)));
}

void SceneRenderer::Collect() {
    // Cameras drawn from one collection share this number, which starts at 1. The probe and
    // overlay frames do not copy it.
    scene_.serial = ++collections_;
    // One look-up of the engine's lists for the frame.
    const detail::RenderRegistry& registry = detail::RenderRegistry::Find();
    // CollectDrawItems appends, so last frame's items must go first. Items hold plain pointers to
    // meshes and materials, which therefore have to stay alive until the frame's last view is
    // drawn.
    scene_.items.clear();
    for (const RendererComponent* r : registry.renderers) r->CollectDrawItems(scene_.items);
    scene_.lights.clear();
    for (const Light* l : registry.lights) scene_.lights.push_back(l->ToData());
    scene_.renderSettings = RenderEnvironment::settings();
    scene_.fog = RenderEnvironment::fog();
    scene_.instancing = instancing;
    scene_.reflectionProbes.clear();
    for (const ReflectionProbe* p : registry.probes) scene_.reflectionProbes.push_back(p->ToData());
    const ShadowQuality shadows = QualitySettings::shadows();
    scene_.shadows.enabled = shadows != ShadowQuality::Disable;
    scene_.shadows.resolution = QualitySettings::shadowResolution();
    scene_.shadows.distance = QualitySettings::shadowDistance();
    scene_.shading = QualitySettings::shading();
    // Changes the frame's copies, not the Light components, so soft shadows return as soon as the
    // quality setting allows them.
    if (shadows == ShadowQuality::HardOnly)
        for (LightData& l : scene_.lights)
            if (l.shadows == LightShadows::Soft) l.shadows = LightShadows::Hard;
    scene_.time = Engine::CurrentOrNull() ? Time::time() : 0.0f;
}

// Overwrites each per-camera field of the shared frame, so nothing of the previous camera is left
// in it. Items, lights and environment stay as Collect left them, and RenderOne sets the target
// afterwards.
void SceneRenderer::FillCameraFrame(Camera& camera, RenderFrame& f) {
    f.camera = camera.View();
    f.postProcess = &camera == Camera::main() ? PostProcessing::settings() : PostProcessSettings{};
    f.beforeOpaque.clear();
    for (const auto& buffer : camera.GetCommandBuffers(CameraEvent::BeforeForwardOpaque))
        f.beforeOpaque.insert(f.beforeOpaque.end(), buffer->commands().begin(),
                              buffer->commands().end());
    f.replacementShader = camera.replacementShader();
    f.shadowAlsoSees.clear();
    // Inside the late views the list stays empty, even if a view draws the main camera itself: the
    // sights describe views that are still to come.
    if (!sceneCurrent_ && &camera == Camera::main()) f.shadowAlsoSees = sights_;
    f.imageEffects.clear();
    for (const Camera::MaterialEffect& e : camera.materialEffects())
        f.imageEffects.push_back({e.material.get(), e.pass});
    // Cameras draw no UI; RenderAll draws it in a frame of its own after the last camera.
    f.ui.clear();
}

std::shared_ptr<RenderTexture> SceneRenderer::Temporary(int slot, glm::ivec2 size) {
    // One per slot and size: a recording's camera beside the screen's would otherwise resize
    // the images the driver is still drawing the screen's frame from.
    for (const Temp& t : temporaries_)
        if (t.slot == slot && t.size == size) return t.image;
    auto image = std::make_shared<RenderTexture>(size.x, size.y, 24);
    image->name = "camera image " + std::to_string(slot);
    // Sizes no camera draws at any more (a window resized) go; two live ones per slot at most.
    const auto sameSlot = [slot](const Temp& t) { return t.slot == slot; };
    // New entries go to the back, so the first match is the oldest made, not the least used. With
    // 800x600 and 1920x1080 kept for a slot, asking for 1280x720 drops 800x600. Anyone still
    // holding the dropped image keeps it alive.
    if (std::count_if(temporaries_.begin(), temporaries_.end(), sameSlot) >= 2)
        temporaries_.erase(std::find_if(temporaries_.begin(), temporaries_.end(), sameSlot));
    temporaries_.push_back({slot, size, image});
    return image;
}

void SceneRenderer::RenderOne(Camera& camera) {
    FillCameraFrame(camera, scene_);
    // Null here means the device's own screen.
    const std::shared_ptr<RenderTexture> output =
        camera.targetTexture ? camera.targetTexture : screenTarget;
    scene_.camera.targetTexture = output;
    // A copy: an effect may add or remove effects while it runs.
    const std::vector<Camera::ImageEffectEntry> effects = camera.imageEffects();
    if (effects.empty()) {
        renderer_->Render(scene_);
        return;
    }
    // With image effects the camera draws into an image of its own, the effects pass it along,
    // and the last result goes to the camera's output.
    const glm::ivec2 size(std::max(1, camera.pixelWidth()), std::max(1, camera.pixelHeight()));
    auto image = Temporary(0, size);
    if (camera.clearFlags == CameraClearFlags::Depth ||
        camera.clearFlags == CameraClearFlags::Nothing) {
        // Layered cameras keep what is under them (a window's screen cannot be read this way).
        std::shared_ptr<Texture> under = output;
        // The device owns this screen, so the pointer is wrapped with a deleter that does nothing;
        // a normal one would free the screen after the blit.
        if (!under && device_.headlessScreen())
            under = std::shared_ptr<Texture>(device_.headlessScreen(), [](Texture*) {});
        if (under) renderer_->Blit(under, image.get());
    }
    // The camera fills the whole of its private image. Only the frame's copy of the view is
    // changed, so the camera keeps its own target and rect.
    scene_.camera.targetTexture = image;
    scene_.camera.rect = {0, 0, 1, 1};
    renderer_->Render(scene_);
    auto source = image, spare = Temporary(1, size);
    // After each swap `source` holds the newest result. With two effects the first reads slot 0
    // and writes slot 1, the second reads slot 1 and writes slot 0, and the final blit reads slot
    // 0.
    for (const auto& effect : effects) {
        effect.run(source, spare);
        std::swap(source, spare);
    }
    renderer_->Blit(source, output.get());
}

void SceneRenderer::RenderAll(bool present) {
    if (!device_.OnOwnerThread()) return;
    if (device_.headless() && Engine::CurrentOrNull()) {
        const glm::ivec2 want(Screen::width(), Screen::height());
        // A size of zero or less is ignored, and the screen is resized only when the size really
        // differs.
        if (want.x > 0 && want.y > 0 && want != device_.screenSize())
            device_.SetScreenSize(want.x, want.y);
    }
    // The renderer's totals keep growing, so the frame's share is the difference taken at the end.
    // It covers probes and late views too; a view that asks for frameStats still gets the previous
    // frame's.
    const RenderStats before = renderer_->totalStats();
    Collect();
    RenderProbes();

    // A copy, so sorting leaves the registry's order alone and a camera enabled during the loop
    // waits for the next frame.
    std::vector<Camera*> cameras = detail::RenderRegistry::Find().cameras;
    // Texture cameras go first so that screen cameras can show their fresh images: one with a
    // target and depth 5 draws before a screen camera of depth -1. Equal depths keep the
    // registry's order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    // May be null, and then the sights, the engine's overlays and the late views are all skipped.
    auto* state = Engine::CurrentOrNull()
                      ? Engine::CurrentOrNull()->FindSubsystem<detail::SceneRenderState>()
                      : nullptr;
    sights_.clear();
    if (state) state->sights.Invoke(sights_);
    bool screenDrawn = false;
    for (Camera* camera : cameras) {
        screenDrawn = screenDrawn || !camera->targetTexture;
        RenderOne(*camera);
    }

    // The overlay pass; it also clears the screen when no camera drew on it.
    RenderFrame overlay;
    EveryEngineOverlays().Invoke(overlay.ui);
    if (state) state->overlays.Invoke(overlay.ui);
    // With no UI and a camera on the screen the pass is skipped. With no UI and no such camera it
    // still runs, to clear the screen to black.
    if (!overlay.ui.empty() || !screenDrawn) {
        overlay.camera.clearFlags =
            screenDrawn ? CameraClearFlags::Nothing : CameraClearFlags::SolidColor;
        overlay.camera.backgroundColor = {0, 0, 0, 1};
        overlay.camera.targetTexture = screenTarget;
        overlay.time = scene_.time;
        renderer_->Render(overlay);
    }
    if (present) presenter ? presenter() : device_.Present();
    if (state) {
        // While this is set RenderCamera draws from `scene_` without collecting. It must be off
        // again afterwards, or later calls would draw an old scene.
        sceneCurrent_ = true;
        state->views.Invoke();
        sceneCurrent_ = false;
    }
    stats_ = renderer_->totalStats() - before;
    ++frames_;
}

void SceneRenderer::RenderProbes() {
    std::vector<std::pair<ReflectionProbe*, std::shared_ptr<Cubemap>>> due;
    for (ReflectionProbe* p : ReflectionProbe::active())
        if (auto cube = p->DueRealtimeTexture()) due.emplace_back(p, std::move(cube));
    if (due.empty()) return;
    // A separate frame, so the sky cube added below never reaches the cameras' items. Fields not
    // copied, such as reflection probes and shadow settings, keep their defaults.
    RenderFrame view;
    view.items = scene_.items;
    view.lights = scene_.lights;
    view.renderSettings = scene_.renderSettings;
    view.fog = scene_.fog;
    view.time = scene_.time;
    view.instancing = instancing;
    if (const Camera* main = Camera::main()) {
        view.camera.clearFlags = main->clearFlags;
        view.camera.backgroundColor = main->backgroundColor;
        view.camera.cullingMask = main->cullingMask;
    }
    const std::shared_ptr<Cubemap>& sky = scene_.renderSettings.customReflection;
    if (sky) {
        if (!skyMesh_) {
            skyMesh_ = Mesh::CreatePrimitive(PrimitiveType::Cube);
            skyMaterial_ = std::make_shared<Material>("Skybox/Cubemap");
        }
        skyMaterial_->SetTexture("_Tex", sky);
        // Added last, so that `view.items.back()` in the loop below is the sky and can be moved to
        // each probe in turn.
        view.items.push_back({skyMesh_.get(), 0, skyMaterial_.get()});
    }
    for (auto& [probe, cube] : due) {
        const glm::vec3 at = probe->transform()->position() + probe->center;
        // Keeps the depth range from being empty: near 0.3 with far 0.1 gives a far plane of 0.31.
        const float far = std::max(probe->farClipPlane, probe->nearClipPlane + 0.01f);
        if (sky) {
            view.items.back().localToWorld =
                glm::translate(glm::mat4(1), at) * glm::scale(glm::mat4(1), glm::vec3(far));
            // The cube encloses the probe's surroundings and would otherwise shade them from the
            // lights.
            view.items.back().castShadows = false;
        }
        renderer_->RenderCubemap(view, at, probe->nearClipPlane, far, *cube);
        probe->MarkRendered();
    }
    // The cameras see the fresh pictures this frame.
    scene_.reflectionProbes.clear();
    for (const ReflectionProbe* p : ReflectionProbe::active())
        scene_.reflectionProbes.push_back(p->ToData());
}

// Fails only off the device's thread. Outside the late views it collects the scene afresh, but it
// does not redraw probes that are due.
bool SceneRenderer::RenderCamera(Camera& camera) {
    if (!device_.OnOwnerThread()) return false;
    if (!sceneCurrent_) Collect();
    RenderOne(camera);
    return true;
}

bool SceneRenderer::ReadScreen(Texture2D& into, std::string* error) {
    // Draws without presenting, so the finished image is still there to be read.
    RenderAll(false);
    return renderer_->ReadPixels(screenTarget.get(), into, error);
}
