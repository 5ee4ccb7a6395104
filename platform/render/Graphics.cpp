/*
 * Passes direct drawing calls on to the active SceneRenderer's renderer. Each drawing call looks
 * the renderer up afresh, so nothing is held between calls, and gives up with false when there is
 * none.
 */
#include "platform/render/Graphics.h"

#include "platform/gfx/RenderFrame.h"
#include "platform/render/SceneRenderer.h"

bool Graphics::available() {
    return SceneRenderer::Active() != nullptr;
}

bool Graphics::Blit(std::shared_ptr<Texture> source, const RenderTexture* destination,
                    const Material* material, int pass) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r || !source) return false;
    r->renderer().Blit(std::move(source), destination, material, pass);
    return true;
}

bool Graphics::ClearRenderTarget(std::shared_ptr<RenderTexture> target, glm::vec4 color) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r || !target) return false;
    // No draw items are added to this frame, so rendering it leaves just the camera's clear to the
    // given colour.
    RenderFrame f;
    f.camera.clearFlags = CameraClearFlags::SolidColor;
    f.camera.backgroundColor = color;
    f.camera.targetTexture = std::move(target);
    r->renderer().Render(f);
    return true;
}

bool Graphics::ReadPixels(const RenderTexture* source, Texture2D& into, std::string* error) {
    SceneRenderer* r = SceneRenderer::Active();
    if (!r) {
        // The text is written only if the caller passed a place for it.
        if (error) *error = "nothing renders in this run (no graphics device)";
        return false;
    }
    return r->renderer().ReadPixels(source, into, error);
}
