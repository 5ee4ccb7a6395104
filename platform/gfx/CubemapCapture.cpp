// Real-time reflection probes: the scene drawn six times, once per cube map face, each face
// copied into the cube map on the GPU.
#include <GLES3/gl3.h>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/RendererImpl.h"

namespace {

// Camera rows (right, up, backwards) per face, so that a 90 degree view lands on the face the
// way GL samples it: face +X holds directions (1, -t, -s) for s, t across [-1, 1], and so on.
struct FaceAxes {
    glm::vec3 right, up, forward;
};
constexpr FaceAxes kFaces[6] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
};

glm::mat4 FaceView(const FaceAxes& a, glm::vec3 eye) {
    glm::mat4 m(1);
    const glm::vec3 rows[3] = {a.right, a.up, -a.forward};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[c][r] = rows[r][c];
        m[3][r] = -glm::dot(rows[r], eye);
    }
    return m;
}

}  // namespace

void Renderer::RenderCubemap(const RenderFrame& frame, glm::vec3 position, float nearPlane,
                             float farPlane, Cubemap& into) {
    Impl& r = *impl_;
    if (!r.OnOwnerThread()) return;
    const int size = into.width();
    if (!r.probeFace) {
        r.probeFace = std::make_shared<RenderTexture>(size, size, 24);
        r.probeFace->name = "reflection probe face";
    } else if (r.probeFace->width() != size) {
        r.probeFace->Resize(size, size);
    }
    RenderFrame view = frame;
    view.postProcess = {};
    view.imageEffects.clear();
    view.beforeOpaque.clear();
    view.ui.clear();
    view.reflectionProbes.clear();
    view.shadows.enabled = false;
    view.camera.targetTexture = r.probeFace;
    view.camera.rect = {0, 0, 1, 1};
    view.camera.depthTextureMode = DepthTextureMode::None;
    view.camera.orthographic = false;
    view.camera.nearClipPlane = nearPlane;
    view.camera.farClipPlane = farPlane;
    view.camera.projectionMatrix = CameraView::Perspective(90, 1, nearPlane, farPlane);
    if (view.camera.clearFlags == CameraClearFlags::Depth ||
        view.camera.clearFlags == CameraClearFlags::Nothing)
        view.camera.clearFlags = CameraClearFlags::SolidColor;

    for (int face = 0; face < 6; ++face) {
        view.camera.worldToCameraMatrix = FaceView(kFaces[face], position);
        // The face views are mirrored relative to a camera's.
        r.state.SetInvertCulling(true);
        Render(view);
        r.state.SetInvertCulling(false);
        const unsigned read = r.probeFace->NativeResolvedFramebuffer();
        if (!read || !into.PrepareForRendering()) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glCopyTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 0, 0, 0, 0, size, size);
    }
    into.PrepareForRendering();
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    detail::GlCheck("Renderer::RenderCubemap");
}
