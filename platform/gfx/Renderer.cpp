/*
 * Draws a camera's frame with GLES 3: shadow map, clear, early blits, opaque batches, an optional
 * depth copy, transparent batches, the effect chain and last the overlay. Render sets that order,
 * and the Impl methods it calls share the built-in uniform values, the GL state cache, the pool of
 * temporary targets, the frame's global textures and the counters. SetCameraBuiltins has to come
 * before draw planning, which reads the view-projection it stores. FullscreenPass carries Blit,
 * the early blits and the post chain alike. Render, Blit and ReadPixels return early when called
 * off the device's owner thread.
 */
#include "platform/gfx/Renderer.h"

#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RendererImpl.h"
#include "platform/gfx/TextEngine.h"
#include "platform/gfx/VertexLayout.h"

// Sums field by field, so a counter added to the struct needs a line here and in operator-, or it
// silently drops out of the sums.
RenderStats& RenderStats::operator+=(const RenderStats& o) {
    drawCalls += o.drawCalls;
    triangles += o.triangles;
    uiBatches += o.uiBatches;
    culled += o.culled;
    instancedDraws += o.instancedDraws;
    shadowDrawCalls += o.shadowDrawCalls;
    shadowCasters += o.shadowCasters;
    return *this;
}

// Turns two readings of the running total into the work done between them: 120 draws now less 100
// read earlier leaves 20.
RenderStats RenderStats::operator-(const RenderStats& o) const {
    RenderStats d = *this;
    d.drawCalls -= o.drawCalls;
    d.triangles -= o.triangles;
    d.uiBatches -= o.uiBatches;
    d.culled -= o.culled;
    d.instancedDraws -= o.instancedDraws;
    d.shadowDrawCalls -= o.shadowDrawCalls;
    d.shadowCasters -= o.shadowCasters;
    return d;
}

namespace detail {

// Shares ownership of the target, so its depth texture lives as long as the view. The size is
// taken once, here, and does not follow a later Resize.
DepthTextureView::DepthTextureView(std::shared_ptr<RenderTexture> target)
    : target_(std::move(target)) {
    width_ = target_->width();
    height_ = target_->height();
    // GLES 3 treats a depth texture read without comparison as incomplete under linear filtering,
    // so the view asks for point sampling.
    filterMode = FilterMode::Point;
}

// Besides returning the id it leaves the texture bound on the active unit. With no depth texture
// it returns 0 and the binding stays as it was.
unsigned DepthTextureView::NativeTexture() const {
    unsigned id = target_->NativeDepthTexture();
    if (id) glBindTexture(GL_TEXTURE_2D, id);
    return id;
}

}  // namespace detail

// Needs a current GL context, since textures, buffers and vertex arrays are made right here.
Renderer::Impl::Impl(GraphicsDevice& d, TextEngine& t)
    : device(d),
      text(t),
      white(Texture2D::FromColor({1, 1, 1, 1})),
      black(Texture2D::FromColor({0, 0, 0, 1})),
      grey(Texture2D::FromColor({0.5f, 0.5f, 0.5f, 1})),
      normal(Texture2D::FromColor({0.5f, 0.5f, 1, 1})),
      cube(Cubemap::FromColor({0, 0, 0, 1})),
      blit("Hidden/Blit"),
      bloom("Hidden/Bloom"),
      composite("Hidden/PostComposite"),
      fxaa("Hidden/FXAA"),
      shadowCaster("Hidden/ShadowCaster") {
    // A 1x1 depth of 1 with comparison on: whatever samples it is lit.
    litShadow = detail::GlObject::Make(detail::GlKind::Texture);
    glBindTexture(GL_TEXTURE_2D, litShadow.id());
    const uint16_t farthest = 0xffff;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 1, 1, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, &farthest);
    // The texture has a single level, and the default minifying filter expects mipmaps, which
    // would make it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // The stored 0xffff reads as 1.0, and a reference depth within 0 to 1 is never above that, so
    // the comparison passes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // These are raw pointers into the members above, which have to stay alive for as long as
    // programs are applied with them.
    defaults = {white.get(), black.get(), grey.get(), normal.get(), cube.get(), litShadow.id()};

    instanceVbo = detail::GlObject::Make(detail::GlKind::Buffer);
    // Always bound, so shaders with the joint block draw whether or not the item is skinned.
    skinUbo = detail::GlObject::Make(detail::GlKind::Buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, skinUbo.id());
    // Reserves room for the full joint count with undefined contents, so the buffer range behind
    // the block is large enough before any joints are uploaded.
    glBufferData(GL_UNIFORM_BUFFER, detail::kMaxJoints * sizeof(glm::mat4), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, detail::kSkinBlockBinding, skinUbo.id());

    // One triangle covering the viewport, positions already in clip space, wound clockwise
    // so that passes culling back faces still draw it.
    const detail::MeshVertex tri[3] = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}, {255, 255, 255, 255}},
                                       {{-1, 3, 0}, {0, 0, -1}, {0, 2}, {255, 255, 255, 255}},
                                       {{3, -1, 0}, {0, 0, -1}, {2, 0}, {255, 255, 255, 255}}};
    fullscreenVao = detail::GlObject::Make(detail::GlKind::VertexArray);
    fullscreenVbo = detail::GlObject::Make(detail::GlKind::Buffer);
    // A vertex array records its attribute pointers from the buffer bound at that moment, so both
    // binds must precede the layout call.
    glBindVertexArray(fullscreenVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, fullscreenVbo.id());
    // The corners reach 3 and the texture coordinates 2, so at the clip edge x = 1, halfway from
    // -1 to 3, the coordinate is 1. The viewport thus shows exactly 0 to 1.
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    detail::SetMeshVertexLayout();

    uiVao = detail::GlObject::Make(detail::GlKind::VertexArray);
    uiVbo = detail::GlObject::Make(detail::GlKind::Buffer);
    glBindVertexArray(uiVao.id());
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo.id());
    detail::SetUiVertexLayout();
    glBindVertexArray(0);
    state.Reset();
    detail::GlCheck("Renderer setup");
}

// The whole text is the key, so a message with a changing number in it would count as new each
// time.
void Renderer::Impl::Report(const std::string& message) {
    // Once per distinct problem: a broken shader would otherwise log every frame.
    if (reported.insert(message).second) GraphicsLog::Write(message);
}

// Render zeroes `last` when it starts, so a Blit made between two frames adds to the earlier
// frame's figures.
void Renderer::Impl::Count(int draws, int triangles) {
    last.drawCalls += draws;
    last.triangles += triangles;
    total.drawCalls += draws;
    total.triangles += triangles;
}

void Renderer::Impl::BindTarget(const detail::DrawTarget& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(t.x, t.y, t.width, t.height);
}

// A valid index given by the caller wins whatever that light's type. Otherwise the directional
// lights are compared, and -1 means there is none.
int Renderer::Impl::MainLightIndex(const RenderFrame& frame) {
    if (frame.mainLight >= 0 && frame.mainLight < static_cast<int>(frame.lights.size()))
        return frame.mainLight;
    int main = -1;
    float best = 0;
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        const LightData& l = frame.lights[i];
        if (l.type != LightType::Directional) continue;
        float weight = l.intensity * std::max({l.color.x, l.color.y, l.color.z});
        // The first directional light is taken even at zero weight, and a tie keeps the earlier
        // one. Intensity 2 with a strongest channel of 0.5 weighs 1.0 and beats a white light of
        // 0.9.
        if (main < 0 || weight > best) {
            best = weight;
            main = static_cast<int>(i);
        }
    }
    return main;
}

void Renderer::Impl::SetCameraBuiltins(const RenderFrame& frame, int width, int height) {
    const CameraView& cam = frame.camera;
    detail::BuiltinValues& b = builtins;
    b.view = cam.worldToCameraMatrix;
    b.proj = CameraView::GPUProjectionMatrix(cam.projectionMatrix, cam.targetTexture != nullptr);
    b.viewProj = b.proj * b.view;
    b.invViewProj = glm::inverse(b.viewProj);
    b.cameraToWorld = cam.cameraToWorldMatrix();
    b.cameraPosition = glm::vec4(cam.position(), 1);
    // At 40 seconds this holds 2, 40, 80 and 120.
    b.time = glm::vec4(frame.time / 20, frame.time, frame.time * 2, frame.time * 3);
    b.screenParams =
        glm::vec4(width, height, 1.0f / std::max(1, width), 1.0f / std::max(1, height));
    b.projectionParams = glm::vec4(cam.nearClipPlane, cam.farClipPlane, 1.0f / cam.farClipPlane,
                                   cam.orthographic ? 1.0f : 0.0f);

    const int main = MainLightIndex(frame);
    if (main >= 0) {
        const LightData& l = frame.lights[main];
        // Normalizing a zero vector would give NaN and spoil all lighting, so a missing direction
        // becomes +z.
        glm::vec3 d =
            glm::length(l.direction) > 1e-6f ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        // Negated to point towards the light. The w of 1 says a main light exists; the branch
        // below writes 0.
        b.mainLightDirection = glm::vec4(-d, 1);
        b.mainLightColor = glm::vec4(l.FinalColor(), 1);
    } else {
        b.mainLightDirection = glm::vec4(0, 1, 0, 0);
        b.mainLightColor = glm::vec4(0);
    }

    SphericalHarmonicsL2 sh = frame.renderSettings.EffectiveAmbient();
    // Regroups the coefficients from one set per colour channel into one RGB vector per
    // coefficient.
    for (int i = 0; i < 9; ++i) b.ambientSH[i] = glm::vec3(sh(0, i), sh(1, i), sh(2, i));
    SetReflection(frame, -1);

    const FogSettings& fog = frame.fog;
    b.fogColor = fog.color;
    // Disabled fog is passed as mode 0, whatever mode the settings hold.
    b.fogParams = glm::vec4(fog.enabled ? static_cast<float>(fog.mode) : 0.0f, fog.density,
                            fog.startDistance, fog.endDistance);
    // Clears what the previous camera left. Calling this after RenderShadowMap would wipe any
    // shadow values stored here.
    b.shadowParams = glm::vec4(0);
    b.shadowMap = 0;
}

// A null material means the plain copy, and a null source leaves "_MainTex" to the other property
// layers. If the program can't be had, the error is reported and the target keeps its contents.
// The target's sides must not be zero, as they are divided by below.
void Renderer::Impl::FullscreenPass(std::shared_ptr<Texture> source,
                                    const detail::DrawTarget& target, const Material* material,
                                    int pass, const ShaderProperties* extra) {
    const Material& m = material ? *material : blit;
    std::string error;
    detail::GpuProgram* program = m.shader()->Program(pass, &error);
    if (!program) {
        Report(error);
        return;
    }
    BindTarget(target);
    state.Scissor(false);
    state.Apply(m.shader()->passes()[pass].state);
    program->Use();
    ShaderProperties overrides;
    static const int mainTex = ShaderProperties::PropertyToID("_MainTex");
    if (source) overrides.SetTexture(mainTex, std::move(source));
    detail::UniformSources src;
    // Listed from the most specific to the most general: this pass's source, the caller's extras,
    // the material, the frame's globals, the process-wide globals.
    src.layers = {&overrides, extra, &m.properties(), &frameProps, &Shader::Globals()};
    src.shader = m.shader().get();
    // Works on a copy, so the camera's matrices and screen size still stand for the scene draws
    // that follow.
    detail::BuiltinValues b = builtins;
    b.objectToWorld = b.worldToObject = glm::mat4(1);
    // The size is that of the pass's own target: a 960x540 bloom level gets 960, 540, 1/960 and
    // 1/540, not the camera's figures.
    b.screenParams =
        glm::vec4(target.width, target.height, 1.0f / target.width, 1.0f / target.height);
    program->Apply(src, b, defaults);
    glBindVertexArray(fullscreenVao.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    Count(1, 1);
}

// Stretches the `from` rectangle over the whole of `to`. It leaves different framebuffers bound
// for reading and drawing, so callers bind their target again before they draw.
void Renderer::Impl::CopyColor(unsigned fromFbo, const detail::DrawTarget& from,
                               const RenderTexture& to) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fromFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to.NativeFramebuffer());
    glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, 0, 0, to.width(),
                      to.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

Renderer::Renderer(GraphicsDevice& device) : Renderer(device, TextEngine::Shared()) {}

Renderer::Renderer(GraphicsDevice& device, TextEngine& text)
    : impl_(std::make_unique<Impl>(device, text)) {}

// Defined here because unique_ptr needs the complete Impl type to delete it.
Renderer::~Renderer() = default;

GraphicsDevice& Renderer::device() {
    return impl_->device;
}
TextEngine& Renderer::text() {
    return impl_->text;
}
const RenderStats& Renderer::lastFrameStats() const {
    return impl_->last;
}
const RenderStats& Renderer::totalStats() const {
    return impl_->total;
}
// Only the running total is cleared; the last frame's figures stay until the next Render.
void Renderer::ResetStats() {
    impl_->total = {};
}
// Blocks until the GPU has completed the commands issued so far. It makes no thread check of its
// own, so the context must be current on the calling thread.
void Renderer::Finish() {
    glFinish();
}

bool Renderer::PrepareShader(const Shader& shader, std::string* error) {
    return shader.BuildAllVariants(error);
}

// GL calls act on the context current on the calling thread, so on another thread they would reach
// none or the wrong one.
bool Renderer::Impl::OnOwnerThread() {
    if (device.OnOwnerThread()) return true;
    Report("the renderer was called off the thread that made the graphics device; nothing drawn");
    return false;
}

void Renderer::Render(const RenderFrame& frame) {
    Impl& r = *impl_;
    if (!r.OnOwnerThread()) return;
    r.last = {};
    // Other code may have changed GL state since the last frame, so nothing the cache remembers
    // can be relied on.
    r.state.Reset();
    // Meshes without tangents or skin weights read these.
    glVertexAttrib4f(4, 0, 0, 0, 0);
    glVertexAttrib4f(6, 0, 0, 0, 0);
    // An integer shader input needs the integer form of the call; a float value there would read
    // as undefined.
    glVertexAttribI4ui(5, 0, 0, 0, 0);
    // Also seeds the film grain in RunPostStack, modulo 251, so the seed changes from one frame to
    // the next.
    ++r.frameCounter;
    const CameraView& cam = frame.camera;

    // Output: the camera's texture or the screen.
    const RenderTexture* targetTexture =
        cam.targetTexture ? cam.targetTexture.get() : r.device.headlessScreen();
    const glm::ivec2 targetSize = targetTexture
                                      ? glm::ivec2(targetTexture->width(), targetTexture->height())
                                      : r.device.screenSize();
    const unsigned targetFbo =
        targetTexture ? targetTexture->NativeFramebuffer() : r.device.screenFramebuffer();
    // Zero means failure only for a texture; for a window it is a valid framebuffer name.
    if (targetTexture && targetFbo == 0) {
        r.Report("render target " + targetTexture->name + " could not be created");
        return;
    }
    const Rect pr = cam.PixelRect(glm::vec2(targetSize));
    // Position and size are rounded separately: x and width of 333.33 both become 333. The size is
    // kept to at least one pixel because later passes divide by it.
    const detail::DrawTarget output{targetFbo, static_cast<int>(std::round(pr.x)),
                                    static_cast<int>(std::round(pr.y)),
                                    std::max(1, static_cast<int>(std::round(pr.width))),
                                    std::max(1, static_cast<int>(std::round(pr.height)))};

    // Post-processing and the depth texture need the scene in a texture of its own.
    const bool offscreen = frame.postProcess.any() || !frame.imageEffects.empty() ||
                           cam.depthTextureMode == DepthTextureMode::Depth;
    std::shared_ptr<RenderTexture> scene;
    // Without an offscreen scene the draws go straight into the output rectangle.
    detail::DrawTarget sceneTarget = output;
    if (offscreen) {
        scene = r.pool.Get(output.width, output.height, 24);
        sceneTarget = {scene->NativeFramebuffer(), 0, 0, output.width, output.height};
    }
    r.SetCameraBuiltins(frame, output.width, output.height);
    const detail::DrawPlan plan = detail::PlanDraws(frame, r.builtins.viewProj);
    r.last.culled += plan.culled;
    r.total.culled += plan.culled;
    r.RenderShadowMap(frame, plan);

    if (offscreen &&
        (cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing))
        r.CopyColor(targetFbo, output, *scene);  // layered cameras keep what is under them
    r.BindTarget(sceneTarget);
    r.state.Reset();  // the depth mask below changes what the state cache knows
    // glClear obeys the depth mask, so a mask left off by an earlier pass would leave old depth in
    // place.
    glDepthMask(GL_TRUE);
    // The viewport does not limit glClear; the scissor keeps the clear off other cameras' parts of
    // the same target.
    r.state.Scissor(true, sceneTarget.x, sceneTarget.y, sceneTarget.width, sceneTarget.height);
    // Stays 0 for clear flags of Nothing, and then no clear is issued.
    GLbitfield clear = 0;
    if (cam.clearFlags == CameraClearFlags::SolidColor ||
        cam.clearFlags == CameraClearFlags::Skybox) {
        const glm::vec4& c = cam.backgroundColor;
        glClearColor(c.x, c.y, c.z, c.w);
        clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        clear = GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    r.state.Scissor(false);

    // Before-opaque blits (camera backgrounds, copies into global textures).
    for (const BlitCommand& cmd : frame.beforeOpaque) {
        std::shared_ptr<Texture> source = cmd.source;
        // Sampling the texture being drawn into is undefined in GL, so the colour so far is copied
        // to a temporary target first.
        if (!source) {
            auto copy = r.pool.Get(sceneTarget.width, sceneTarget.height, 0);
            r.CopyColor(sceneTarget.fbo, sceneTarget, *copy);
            source = copy;
        }
        detail::DrawTarget dst = sceneTarget;
        if (cmd.destination) {
            const unsigned fbo = cmd.destination->NativeFramebuffer();
            // A destination that can't be created skips this blit only; the later ones still run.
            if (!fbo) continue;
            dst = {fbo, 0, 0, cmd.destination->width(), cmd.destination->height()};
        }
        r.FullscreenPass(source, dst, cmd.material, cmd.pass);
        if (cmd.destination) {
            // Multisampled contents have to reach the texture before a later shader samples it.
            cmd.destination->Resolve();
            if (!cmd.globalTextureName.empty())
                r.frameProps.SetTexture(ShaderProperties::PropertyToID(cmd.globalTextureName),
                                        cmd.destination);
        }
    }

    // Scene.
    r.BindTarget(sceneTarget);
    r.DrawBatches(frame, plan.opaque);
    if (cam.depthTextureMode == DepthTextureMode::Depth && scene) {
        // Asks for the same size and depth bits as the scene, since a depth blit needs matching
        // formats. A copy lets transparent items sample the opaque depth while the scene's own
        // depth stays attached for testing.
        auto depth = r.pool.Get(sceneTarget.width, sceneTarget.height, 24);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depth->NativeFramebuffer());
        glBlitFramebuffer(0, 0, sceneTarget.width, sceneTarget.height, 0, 0, sceneTarget.width,
                          sceneTarget.height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        static const int depthId = ShaderProperties::PropertyToID("_CameraDepthTexture");
        r.frameProps.SetTexture(depthId, std::make_shared<detail::DepthTextureView>(depth));
        // The depth blit left other framebuffers bound.
        r.BindTarget(sceneTarget);
    }
    r.DrawBatches(frame, plan.transparent);

    // Also needed when only the depth texture was asked for: with no effects on, the chain ends in
    // a plain copy to the output.
    if (scene) r.RunPostStack(frame, scene, output);
    // The overlay covers the whole target, not the camera's rectangle: with a camera on the right
    // half of a 1920 pixel wide screen, x still runs from 0 to 1920.
    if (!frame.ui.empty()) r.DrawUi(frame.ui, {targetFbo, 0, 0, targetSize.x, targetSize.y});
    // Comes last so that the resolved texture includes the overlay.
    if (targetTexture) targetTexture->Resolve();

    // Lets go of the frame's textures, among them the pooled depth copy, before the pool marks its
    // targets free for reuse.
    r.frameProps.Clear();
    r.pool.EndFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    detail::GlCheck("Renderer::Render");
}

// A null destination means the headless screen if the device has one, otherwise the window. Camera
// values seen by the material are those left by the last Render.
void Renderer::Blit(std::shared_ptr<Texture> source, const RenderTexture* destination,
                    const Material* material, int pass) {
    Impl& r = *impl_;
    if (!r.OnOwnerThread()) return;
    r.state.Reset();
    const RenderTexture* target = destination ? destination : r.device.headlessScreen();
    detail::DrawTarget t;
    if (target) {
        t = {target->NativeFramebuffer(), 0, 0, target->width(), target->height()};
        if (!t.fbo) return;
    } else {
        const glm::ivec2 s = r.device.screenSize();
        t = {0, 0, 0, s.x, s.y};
    }
    r.FullscreenPass(std::move(source), t, material, pass);
    if (target) target->Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the whole image back as 8-bit RGBA, which waits for the GPU to finish drawing it. Each
// failure returns before `into` is touched, so it keeps its old size and pixels.
bool Renderer::ReadPixels(const RenderTexture* source, Texture2D& into, std::string* error) {
    Impl& r = *impl_;
    if (!r.OnOwnerThread()) {
        if (error) *error = "ReadPixels called off the graphics thread";
        return false;
    }
    const RenderTexture* src = source ? source : r.device.headlessScreen();
    int w = 0, h = 0;
    unsigned fbo = 0;
    bool isFloat = false;
    if (src) {
        // glReadPixels can't read multisampled buffers, so the read goes to the resolved
        // framebuffer, brought up to date by the Resolve below.
        fbo = src->NativeResolvedFramebuffer();
        if (!fbo) {
            if (error) *error = "render target could not be created";
            return false;
        }
        src->Resolve();
        w = src->width();
        h = src->height();
        isFloat = src->isFloat();
    } else {
        const glm::ivec2 s = r.device.screenSize();
        w = s.x;
        h = s.y;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
    if (isFloat) {
        std::vector<float> f(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, f.data());
        // Values are clamped, then rounded to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and a
        // bright 1.7 gives 255.
        for (size_t i = 0; i < f.size(); ++i)
            rows[i] = static_cast<uint8_t>(std::clamp(f[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    } else {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (!detail::GlCheck("ReadPixels")) {
        if (error) *error = "reading pixels failed";
        return false;
    }
    if (into.width() != w || into.height() != h) into.Reinitialize(w, h);
    // GL rows start at the bottom.
    const size_t stride = static_cast<size_t>(w) * 4;
    auto dst = into.pixels();
    // Turns the picture over: with three rows, row 0 of the result comes from row 2 as read.
    for (int y = 0; y < h; ++y) std::memcpy(&dst[stride * y], &rows[stride * (h - 1 - y)], stride);
    // Pixels take four bytes here even in an RGB24 texture, so the unused alpha is made opaque
    // rather than left with what the target held.
    if (into.format() == TextureFormat::RGB24)
        for (size_t i = 3; i < dst.size(); i += 4) dst[i] = 255;
    into.Apply();
    return true;
}
