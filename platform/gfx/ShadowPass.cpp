// The main directional light's shadow map. The map's square is fitted each frame around what
// receives shadows in view (up to the shadow distance from the camera), so a diorama on the
// floor gets the whole map; casters outside the view still cast into it.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/GraphicsLog.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RendererImpl.h"

namespace {

// Three perpendicular unit axes. Calling it turns a world position into distances along them, with
// z growing in the direction the light travels; lengths stay the same as in the world.
struct LightSpace {
    glm::vec3 right, up, forward;
    glm::vec3 operator()(glm::vec3 p) const {
        return {glm::dot(right, p), glm::dot(up, p), glm::dot(forward, p)};
    }
};

// The direction must not be zero, since it is normalized here; RenderShadowMap checks its length
// first.
LightSpace BasisAlong(glm::vec3 direction) {
    LightSpace s;
    s.forward = glm::normalize(direction);
    // The cross product with the hint vanishes when the two are parallel, so a light pointing
    // nearly straight up or down uses the x axis instead of y.
    const glm::vec3 hint = std::abs(s.forward.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    s.right = glm::normalize(glm::cross(hint, s.forward));
    s.up = glm::cross(s.forward, s.right);
    return s;
}

// Light-space box of a world box.
void Extend(const LightSpace& ls, const Bounds& world, glm::vec3& lo, glm::vec3& hi) {
    // The three low bits of i choose the signs of a corner: i = 5 gives (+1, -1, +1). The box is
    // grown and not reset, so callers start it inside out, at 1e30 and -1e30.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 c = world.center +
                      world.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        glm::vec3 p = ls(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

}  // namespace

// Keeps the target while the size is unchanged and otherwise builds a new one. Failure clears the
// framebuffer and the size, so the next call tries again.
bool Renderer::Impl::EnsureShadowTarget(int size) {
    if (shadowSize == size && shadowFbo.valid()) return true;
    shadowDepth = detail::GlObject::Make(detail::GlKind::Texture);
    glBindTexture(GL_TEXTURE_2D, shadowDepth.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the result of the depth test, not the depth.
    // The linear filters above depend on it: without comparison, GLES treats a linearly filtered
    // depth texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFbo = detail::GlObject::Make(detail::GlKind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth.id(), 0);
    // No colour image is attached, so colour writes and reads are switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Report("the shadow map could not be created; drawing without shadows");
        shadowFbo.Reset();
        shadowSize = 0;
        return false;
    }
    shadowSize = size;
    return true;
}

// Expects the camera's viewProj, invViewProj and the main light's direction to be in builtins
// already. It fits a box to the receivers, reuses the last map if that still covers them, and
// otherwise collects casters and draws.
void Renderer::Impl::RenderShadowMap(const RenderFrame& frame, const detail::DrawPlan& plan) {
    // Cleared first, so every early return means no shadows: strength is 0, and ApplyBuiltin binds
    // the default depth texture for a map of 0.
    shadowParams = glm::vec4(0);
    builtins.shadowMap = 0;
    const int main = MainLightIndex(frame);
    if (!frame.shadows.enabled || main < 0 || builtins.mainLightDirection.w < 0.5f) return;
    const LightData& light = frame.lights[main];
    if (light.shadows == LightShadows::None || light.shadowStrength <= 0) return;
    if (glm::length(light.direction) < 1e-6f) return;

    // What receives: the drawn batches that take shadows, within reach of the camera.
    const glm::vec3 eye = frame.camera.position();
    const float reach = std::max(frame.shadows.distance, 0.01f);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const auto* list : {&plan.opaque, &plan.transparent})
        for (const detail::DrawBatch& b : *list) {
            // The first item answers for the whole batch, so a batch must not be empty.
            if (!b.items.front()->receiveShadows) continue;
            lo = glm::min(lo, b.bounds.min());
            hi = glm::max(hi, b.bounds.max());
        }
    // Only the part the camera sees, up to the shadow distance.
    const CameraView& cam = frame.camera;
    // How far from the near to the far plane the shadow distance lies: near 1, far 101 and
    // distance 11 give 10 / 100 = 0.1. Mixing each near and far corner by this share cuts the view
    // off at that depth.
    const float reachShare = std::clamp(
        (reach - cam.nearClipPlane) / std::max(cam.farClipPlane - cam.nearClipPlane, 1e-3f), 0.0f,
        1.0f);
    glm::vec3 vlo(1e30f), vhi(-1e30f);
    const auto takeIn = [&](const glm::mat4& invViewProj) {
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 ndc(i & 1 ? 1 : -1, i & 2 ? 1 : -1);
            glm::vec4 n = invViewProj * glm::vec4(ndc, -1, 1),
                      f = invViewProj * glm::vec4(ndc, 1, 1);
            const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
            const glm::vec3 reached = glm::mix(nearPoint, farPoint, reachShare);
            vlo = glm::min(vlo, glm::min(nearPoint, reached));
            vhi = glm::max(vhi, glm::max(nearPoint, reached));
        }
    };
    takeIn(builtins.invViewProj);
    // Further views widen the box, so a map drawn for this one can serve them as well.
    for (const glm::mat4& later : frame.shadowAlsoSees) takeIn(glm::inverse(later));
    // Intersects the receivers, the visible part and a cube around the eye. With no receivers, lo
    // stays above hi and the test below returns.
    lo = glm::max(glm::max(lo, vlo), eye - reach);
    hi = glm::min(glm::min(hi, vhi), eye + reach);
    if (glm::any(glm::greaterThan(lo, hi))) return;

    const LightSpace ls = BasisAlong(light.direction);
    glm::vec3 rlo(1e30f), rhi(-1e30f);
    Extend(ls, Bounds::FromMinMax(lo, hi), rlo, rhi);

    const int size = std::clamp(frame.shadows.resolution, 64, 4096);
    ShadowFit& fit = shadowFit;
    // The map is reused when the same frame, light, mask, size and direction come again and the
    // new receivers lie inside the box it was fitted to. Serial 0 never matches.
    if (frame.serial != 0 && fit.serial == frame.serial && fit.light == main &&
        fit.cullingMask == frame.camera.cullingMask && fit.size == size &&
        fit.direction == light.direction && shadowSize == size && shadowFbo.valid() &&
        glm::all(glm::greaterThanEqual(rlo, fit.lo)) && glm::all(glm::lessThanEqual(rhi, fit.hi))) {
        builtins.shadowMatrix = fit.matrix;
        builtins.shadowMap = shadowDepth.id();
        shadowParams = fit.params;
        return;
    }
    // From here on the texture may be replaced or redrawn, so the old fit is dropped until a new
    // map is complete.
    fit.serial = 0;

    // What casts: opaque items the camera could see, wherever they are, whose box falls
    // over the receivers as the light sees them.
    std::vector<const DrawItem*> casters;
    float nearest = rlo.z;
    glm::vec2 castLo(1e30f), castHi(-1e30f);
    for (const DrawItem& item : frame.items) {
        if (!item.castShadows || !item.mesh || !item.material ||
            item.material->renderQueue() > RenderQueue::GeometryLast ||
            !((frame.camera.cullingMask >> (item.layer & 31)) & 1))
            continue;
        glm::vec3 clo(1e30f), chi(-1e30f);
        Extend(ls, item.bounds().Transformed(item.localToWorld), clo, chi);
        // There is no test on the side towards the light: a caster in front of the receivers still
        // shades them, but one wholly beyond the farthest receiver cannot.
        if (chi.x < rlo.x || clo.x > rhi.x || chi.y < rlo.y || clo.y > rhi.y || clo.z > rhi.z)
            continue;
        // Pulls the near plane towards the light so such casters are not clipped.
        nearest = std::min(nearest, clo.z);
        castLo = glm::min(castLo, glm::vec2(clo));
        castHi = glm::max(castHi, glm::vec2(chi));
        casters.push_back(&item);
    }
    if (casters.empty()) return;
    // The uncut box is kept for the reuse test, which compares receivers before they are narrowed
    // to the casters.
    const glm::vec3 receiversLo = rlo, receiversHi = rhi;
    // Shadows fall only below the casters as the light sees them: a wide floor that casts
    // nothing does not spread the map thin.
    rlo = glm::vec3(glm::max(glm::vec2(rlo), castLo), rlo.z);
    rhi = glm::vec3(glm::min(glm::vec2(rhi), castHi), rhi.z);

    if (!EnsureShadowTarget(size)) return;
    // A square of whole texels, its centre snapped to the texel grid so still scenes stay still.
    float half = std::max(rhi.x - rlo.x, rhi.y - rlo.y) * 0.5f;
    // The factor adds 4 texels on each side: half the map is size / 2 texels, and 8 / size of that
    // is 4. This covers the shift of under one texel from the snapping below. The small constant
    // keeps the texel size above zero for a flat box.
    half = half * (1.0f + 8.0f / size) + 1e-3f;
    const float texel = 2.0f * half / size;
    glm::vec2 centre((rlo.x + rhi.x) * 0.5f, (rlo.y + rhi.y) * 0.5f);
    // With texels of 0.01, a centre at 1.237 moves to 1.23.
    centre = glm::floor(centre / texel) * texel;
    const float zNear = nearest - 0.05f, zFar = rhi.z + 0.05f;

    glm::mat4 view(1);
    // GLM indexes by column first, so this writes the three axes as rows, and the product with a
    // position equals what `ls` returns. The shift to the centre is left to proj.
    for (int c = 0; c < 3; ++c) {
        view[c][0] = ls.right[c];
        view[c][1] = ls.up[c];
        view[c][2] = ls.forward[c];
    }
    // An orthographic projection that sends centre ± half to ±1, zNear to -1 and zFar to +1. Depth
    // grows away from the light, so z is not negated.
    glm::mat4 proj(1);
    proj[0][0] = 1.0f / half;
    proj[1][1] = 1.0f / half;
    proj[2][2] = 2.0f / (zFar - zNear);
    proj[3][0] = -centre.x / half;
    proj[3][1] = -centre.y / half;
    proj[3][2] = -(zFar + zNear) / (zFar - zNear);
    const glm::mat4 lightViewProj = proj * view;

    // Depth only, both faces, pushed back a little against self-shadowing.
    const glm::mat4 cameraViewProj = builtins.viewProj;
    // k_MatrixVP is filled from this field, so the light's matrix stands in while casters are
    // drawn. The camera's must be put back afterwards, or the scene would be drawn from the light.
    builtins.viewProj = lightViewProj;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.id());
    glViewport(0, 0, size, size);
    // glClear obeys both the scissor and the depth mask, so both are opened first; otherwise old
    // depth could survive.
    state.Scissor(false);
    state.Reset();
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    DrawBatches(frame, detail::GroupByMesh(casters, frame.instancing), shadowCaster.shader().get(),
                true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    state.Reset();
    builtins.viewProj = cameraViewProj;

    // Maps -1..1 to 0..1 as 0.5 * x + 0.5, so a shader can use the result directly as texture
    // coordinates and reference depth.
    glm::mat4 toTexture(0.5f);
    toTexture[3] = glm::vec4(0.5f, 0.5f, 0.5f, 1);
    toTexture[3][3] = 1;
    builtins.shadowMatrix = toTexture * lightViewProj;
    builtins.shadowMap = shadowDepth.id();
    const float softness = light.shadows == LightShadows::Soft ? frame.shadows.softness : 0.5f;
    // Holds strength, the width of one texel in texture coordinates, one and a half texels in
    // world units, and softness, which is fixed at 0.5 for hard shadows.
    shadowParams = glm::vec4(std::clamp(light.shadowStrength, 0.0f, 1.0f), 1.0f / size,
                             texel * 1.5f, softness);
    // Recorded only once the map is drawn, so an unfinished one is never reused. Values are given
    // by position and must follow the field order of ShadowFit.
    fit = {frame.serial, main,        frame.camera.cullingMask, size,        light.direction,
           receiversLo,  receiversHi, builtins.shadowMatrix,    shadowParams};
}
