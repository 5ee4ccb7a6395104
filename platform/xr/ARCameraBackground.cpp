/*
 * Keeps one command buffer on the camera that blits the camera image through a material.
 * LateUpdate refreshes the material's texture and matrix each frame, and calls Record only when
 * the image is a different texture from recorded_. OnDisable detaches the buffer.
 */
#include "platform/xr/ARCameraBackground.h"

#include "platform/gfx/Material.h"
#include "platform/gfx/Shader.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/xr/ARCameraManager.h"

namespace {
// Depth is neither tested nor written, so geometry drawn later covers the image. The UV is
// multiplied as (u, v, 1, 0), so the matrix's third column holds the offset and its fourth is
// ignored: 0.1 at the top of the third column adds 0.1 to u.
constexpr std::string_view kBackgroundShader = R"(@shader XR/CameraBackground
@ztest always
@zwrite off
@cull off
@property _MainTex texture black
@common
VARYING vec2 v_UV;
@vertex
void main() {
    v_UV = a_UV;
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform mat4 _DisplayTransform;
void main() {
    vec2 uv = (_DisplayTransform * vec4(v_UV, 1.0, 0.0)).xy;
    k_Target = vec4(texture(_MainTex, uv).rgb, 1.0);
}
)";

std::shared_ptr<Shader> BackgroundShader() {
    if (auto found = Shader::Find("XR/CameraBackground")) return found;
    std::string error;
    auto shader = Shader::Parse(kBackgroundShader, &error);
    if (shader) Shader::Register(shader);
    return shader;
}
}  // namespace

void ARCameraBackground::OnEnable() {
    if (!material_) material_ = std::make_shared<Material>(BackgroundShader());
    // Forgetting the last image makes the next LateUpdate with an image record again, as OnDisable
    // dropped the buffer.
    recorded_.reset();
}

void ARCameraBackground::OnDisable() {
    if (auto* camera = GetComponent<Camera>(); camera && buffer_)
        camera->RemoveCommandBuffer(CameraEvent::BeforeForwardOpaque, buffer_);
    buffer_.reset();
    recorded_.reset();
}

void ARCameraBackground::Record(const std::shared_ptr<Texture>& image) {
    auto* camera = GetComponent<Camera>();
    if (!camera) return;
    // Detach the old buffer first, or the camera would keep both.
    if (buffer_) camera->RemoveCommandBuffer(CameraEvent::BeforeForwardOpaque, buffer_);
    buffer_ = std::make_shared<CommandBuffer>("AR Background");
    buffer_->Blit(image, nullptr, material_);
    camera->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, buffer_);
    recorded_ = image;
}

void ARCameraBackground::LateUpdate() {
    auto* manager = GetComponent<ARCameraManager>();
    if (!manager) return;
    std::shared_ptr<Texture> image = manager->cameraImage();
    material_->SetTexture("_MainTex", image);
    material_->SetMatrix("_DisplayTransform", manager->displayMatrix());
    // The image texture changes only with the configuration; re-record then.
    if (image && image != recorded_) Record(image);
}
