#pragma once
// Renderer internals shared by its source files.
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/DrawPlan.h"
#include "platform/gfx/GlState.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTargetPool.h"
#include "platform/gfx/Renderer.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Texture2D.h"

class Cubemap;

namespace detail {

// Where a pass draws: a framebuffer and a pixel viewport in it.
struct DrawTarget {
    unsigned fbo = 0;
    int x = 0, y = 0, width = 1, height = 1;
};

// Shows a render target's depth buffer as a texture.
class DepthTextureView final : public Texture {
public:
    explicit DepthTextureView(std::shared_ptr<RenderTexture> target);
    TextureDimension dimension() const override { return TextureDimension::Tex2D; }
    unsigned NativeTexture() const override;

private:
    std::shared_ptr<RenderTexture> target_;
};

}  // namespace detail

struct Renderer::Impl {
    Impl(GraphicsDevice& device, TextEngine& text);

    GraphicsDevice& device;
    TextEngine& text;
    detail::GlState state;
    detail::RenderTargetPool pool;
    detail::DefaultTextures defaults;
    std::shared_ptr<Texture2D> white, black, grey, normal;
    std::shared_ptr<Cubemap> cube;
    detail::GlObject fullscreenVao, fullscreenVbo;
    detail::GlObject uiVao, uiVbo;
    size_t uiVboBytes = 0;
    Material blit;
    Material bloom;
    Material composite;
    Material fxaa;
    Material shadowCaster;
    detail::GlObject instanceVbo;  // per-instance matrices of the batch being drawn
    detail::GlObject skinUbo;      // joint matrices of the skinned draw being drawn
    detail::GlObject shadowDepth, shadowFbo;
    int shadowSize = 0;
    detail::GlObject litShadow;  // 1x1 depth texture for draws without a shadow map
    glm::vec4 shadowParams{0};   // k_ShadowParams of receiving draws this frame
    // What the shadow map holds: the scene's serial, the light and the light-space box of the
    // receivers it was fitted to. A later view of the same scene whose receivers lie inside
    // that box needs no casters the map lacks, so it reads the map as it is.
    struct ShadowFit {
        uint64_t serial = 0;
        int light = -1, cullingMask = 0, size = 0;
        glm::vec3 direction{0}, lo{0}, hi{0};
        glm::mat4 matrix{1};
        glm::vec4 params{0};
    } shadowFit;
    std::shared_ptr<RenderTexture> probeFace;  // one cube map face at a time
    ShaderProperties frameProps;               // per-frame values such as "_CameraDepthTexture"
    detail::BuiltinValues builtins;
    RenderStats last, total;
    std::set<std::string> reported;
    unsigned frameCounter = 0;

    void Report(const std::string& message);
    bool OnOwnerThread();
    void Count(int draws, int triangles);
    void BindTarget(const detail::DrawTarget& t);
    void SetCameraBuiltins(const RenderFrame& frame, int width, int height);
    static int MainLightIndex(const RenderFrame& frame);
    void CopyColor(unsigned fromFbo, const detail::DrawTarget& from, const RenderTexture& to);

    // Full-screen pass with `material` (null: plain copy).
    void FullscreenPass(std::shared_ptr<Texture> source, const detail::DrawTarget& target,
                        const Material* material, int pass,
                        const ShaderProperties* extra = nullptr);
    // Draws batches with their own shaders (or `shaderOverride`, e.g. the shadow caster).
    void DrawBatches(const RenderFrame& frame, const std::vector<detail::DrawBatch>& batches,
                     const Shader* shaderOverride = nullptr, bool shadowPass = false);
    // Fills the secondary lights that reach `at`, strongest first; gives how many are on.
    int SetSecondaryLights(const RenderFrame& frame, const Bounds& at, int layer);
    void SetReflection(const RenderFrame& frame, int probe);
    // Renders the main light's shadow map for what the plan draws; sets the shadow builtins.
    void RenderShadowMap(const RenderFrame& frame, const detail::DrawPlan& plan);
    bool EnsureShadowTarget(int size);
    // firstDivisor: the first level's size as a fraction of the source (2 = half).
    std::shared_ptr<RenderTexture> Bloom(std::shared_ptr<RenderTexture> source, float threshold,
                                         int firstDivisor);
    void RunPostStack(const RenderFrame& frame, std::shared_ptr<RenderTexture> scene,
                      const detail::DrawTarget& output);
    void DrawUi(const std::vector<UiItem>& items, const detail::DrawTarget& target);
};
