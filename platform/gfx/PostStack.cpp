// Image effects, bloom, grain and FXAA, from the scene texture to the camera's output.
#include <algorithm>

#include "platform/gfx/RendererImpl.h"

namespace {

int Id(const char* name) {
    return ShaderProperties::PropertyToID(name);
}

// NativeFramebuffer creates the texture's GL objects on first use, so the first call for a fresh
// target also allocates it.
detail::DrawTarget Whole(const RenderTexture& t) {
    return {t.NativeFramebuffer(), 0, 0, t.width(), t.height()};
}

}  // namespace

std::shared_ptr<RenderTexture> Renderer::Impl::Bloom(std::shared_ptr<RenderTexture> source,
                                                     float threshold, int firstDivisor) {
    const int prefilter = bloom.shader()->FindPass("Prefilter");
    const int downsample = bloom.shader()->FindPass("Downsample");
    const int upsample = bloom.shader()->FindPass("Upsample");
    ShaderProperties params;
    params.SetFloat(Id("_Threshold"), threshold);

    std::vector<std::shared_ptr<RenderTexture>> chain;
    int w = std::max(1, source->width() / firstDivisor),
        h = std::max(1, source->height() / firstDivisor);
    chain.push_back(pool.Get(w, h, 0));
    FullscreenPass(source, Whole(*chain.back()), &bloom, prefilter, &params);
    while (chain.size() < 6 && std::min(w, h) >= 16) {
        w /= 2;
        h /= 2;
        auto next = pool.Get(w, h, 0);
        FullscreenPass(chain.back(), Whole(*next), &bloom, downsample);
        chain.push_back(next);
    }
    // Each level adds the blurred level below it (the pass blends additively).
    for (size_t i = chain.size() - 1; i > 0; --i)
        FullscreenPass(chain[i], Whole(*chain[i - 1]), &bloom, upsample);
    return chain.front();
}

void Renderer::Impl::RunPostStack(const RenderFrame& frame, std::shared_ptr<RenderTexture> scene,
                                  const detail::DrawTarget& output) {
    scene->Resolve();
    std::shared_ptr<RenderTexture> current = scene;
    const int w = scene->width(), h = scene->height();
    for (const ImageEffect& fx : frame.imageEffects) {
        if (!fx.material || fx.pass < 0 || fx.pass >= fx.material->shader()->passCount()) continue;
        // A blending pass draws over the image so far where it stands, with no copy of the
        // frame; while that image is the scene's own it also tests against the scene's depth.
        if (fx.material->shader()->passes()[fx.pass].state.blend != BlendMode::Off) {
            FullscreenPass(nullptr, Whole(*current), fx.material, fx.pass);
            continue;
        }
        auto dst = pool.Get(w, h, 0);
        FullscreenPass(current, Whole(*dst), fx.material, fx.pass);
        current = dst;
    }

    const PostProcessSettings& pp = frame.postProcess;
    const bool fxaaOn = pp.antialiasing == AntialiasingMode::FastApproximateAntialiasing;
    if (pp.bloom.enabled || pp.grain.enabled) {
        std::shared_ptr<RenderTexture> bloomed;
        if (pp.bloom.enabled && pp.bloom.intensity > 0)
            // Below the high tier the glow starts a level down: the same wide halo, with a
            // quarter of the pixels in its largest pass.
            bloomed =
                Bloom(current, pp.bloom.threshold, frame.shading == ShadingTier::High ? 2 : 4);
        ShaderProperties p;
        if (bloomed)
            p.SetTexture(Id("_BloomTex"), bloomed);
        else
            p.SetTexture(Id("_BloomTex"), black);
        p.SetFloat(Id("_BloomIntensity"), bloomed ? pp.bloom.intensity : 0.0f);
        p.SetFloat(Id("_GrainIntensity"), pp.grain.enabled ? pp.grain.intensity : 0.0f);
        p.SetFloat(Id("_GrainSize"), pp.grain.size);
        p.SetFloat(Id("_GrainSeed"), static_cast<float>(frameCounter % 251));
        if (!fxaaOn) {
            FullscreenPass(current, output, &composite, 0, &p);
            return;
        }
        auto dst = pool.Get(w, h, 0);
        FullscreenPass(current, Whole(*dst), &composite, 0, &p);
        current = dst;
    }
    FullscreenPass(current, output, fxaaOn ? &fxaa : nullptr, 0);
}
