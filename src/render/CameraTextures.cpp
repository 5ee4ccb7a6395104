/*
 * Feeds camera images and matrices to shaders through global properties. The provider records a
 * copy of the camera image into a command buffer once and lets the camera replay it, while the
 * manager copies and computes anew in every Update. The replacement component does its work once,
 * in Start. Missing cameras, textures or materials are tested for, and the step that needs them is
 * left out.
 */
#include "src/render/CameraTextures.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Graphics.h"

void BackgroundTextureProvider::Start() {
    m_Camera = Camera::main();
    m_BackgroundRenderer = FindObjectOfType<ARCameraBackground>();
    if (!m_BackgroundRenderer) {
        Debug::LogError(
            "[BackgroundTextureProvider] no AR camera background component in the scene: the "
            "camera image has no copy");
        // Leaves the command buffer empty, which makes every later Attach call return without
        // effect.
        return;
    }
    m_BackgroundTextureID = ShaderProperties::PropertyToID("_BackgroundTexture");
    m_CommandBuffer = std::make_shared<CommandBuffer>("Camera texture");
    Camera* camera = m_Camera.get();
    // The size is taken once and held to at least 1 by 1, because a render texture cannot have a
    // zero side.
    const glm::ivec2 size =
        camera ? glm::ivec2(std::max(1, camera->pixelWidth()), std::max(1, camera->pixelHeight()))
               : glm::ivec2(1);
    target_ = std::make_shared<RenderTexture>(size.x, size.y, 0);
    target_->name = "_BackgroundTexture";
    if (Application::isEditor() && UseEditorBackground) {
        if (EditorBackgroundMaterial) {
            EditorBackgroundMaterial->SetTexture("_MainTex", EditorBackgroundTextureTexture);
            m_CommandBuffer->Blit(EditorBackgroundTextureTexture, nullptr,
                                  EditorBackgroundMaterial);
        }
        // In the editor, shaders read the chosen image directly; target_ is not filled on this
        // path.
        Shader::SetGlobalTexture("_BackgroundTexture", EditorBackgroundTextureTexture);
    } else if (std::shared_ptr<Material> m = m_BackgroundRenderer->material()) {
        m_CommandBuffer->Blit(m->GetTexture("_MainTex"), target_, m, 0, "_BackgroundTexture");
        Shader::SetGlobalTexture("_BackgroundTexture", target_);
    }
    // An OnEnable that came before Start found no command buffer, so the attaching is made up for
    // here, provided the component is still enabled.
    Attach(isActiveAndEnabled());
}

// The attached_ test keeps the buffer from being added twice or removed when absent. A forward
// camera reaches the first event and a deferred one the second, so registering both covers either
// path, before opaque geometry is drawn.
void BackgroundTextureProvider::Attach(bool on) {
    Camera* camera = m_Camera.get();
    if (!camera || !m_CommandBuffer || on == attached_) return;
    for (CameraEvent when : {CameraEvent::BeforeForwardOpaque, CameraEvent::BeforeGBuffer}) {
        if (on)
            camera->AddCommandBuffer(when, m_CommandBuffer);
        else
            camera->RemoveCommandBuffer(when, m_CommandBuffer);
    }
    attached_ = on;
}

void CameraTexturesManager::Awake() {
    RegisterInstance();
    if (!MainCamera) {
        MainCamera = Camera::main();
        // Applies only to the fallback camera; one assigned beforehand keeps its own depth mode.
        if (Camera* c = MainCamera.get()) c->depthTextureMode = DepthTextureMode::Depth;
    }
}

void CameraTexturesManager::OnEnable() {
    if (ARCameraManager* camera = cameraManager.get())
        cameraFrames_ = camera->frameReceived.Connect([](ARCameraFrameEventArgs) {});
    if (AROcclusionManager* depth = occlusionManager.get())
        depthFrames_ = depth->frameReceived.Connect([this](AROcclusionFrameEventArgs args) {
            // The last depth texture of the frame stays shown.
            for (const auto& t : args.textures)
                if (RawImage* image = UIDepthImage.get()) image->texture = t;
        });
}

// The depth handler captures this, so it must not stay connected while the component is disabled.
void CameraTexturesManager::OnDisable() {
    cameraFrames_.Disconnect();
    depthFrames_.Disconnect();
}

void CameraTexturesManager::Update() {
    ARCameraBackground* background = arCameraBackground.get();
    if (BlitBackground && !Application::isEditor() && CameraTargetTexture && background &&
        background->material()) {
        std::shared_ptr<Material> m = background->material();
        // Drawn with the background's own material, so the copy goes through the same shader as
        // the visible camera background.
        Graphics::Blit(m->GetTexture("_MainTex"), CameraTargetTexture.get(), m.get());
        if (RawImage* image = UICameraImage.get()) image->texture = CameraTargetTexture;
    }
    if (Camera* camera = MainCamera.get()) {
        Shader::SetGlobalFloat("G_Matrix_Multiplier", Application::isEditor() ? -1.0f : 1.0f);
        // Inverting projection times view gives shaders the way from clip space back to world
        // space. It is recomputed each frame because the camera moves.
        Shader::SetGlobalMatrix(
            "G_Matrix_Inv_VP",
            glm::inverse(Camera::GetGPUProjectionMatrix(camera->projectionMatrix(), true) *
                         camera->worldToCameraMatrix()));
    }
}

void CameraShaderReplacement::Start() {
    Camera* camera = MainCamera.get();
    // All three are required; if one is missing, the camera keeps its normal shaders.
    if (!camera || !ReplaceShader || !ForegroudTexture) return;
    Shader::SetGlobalTexture("G_ForegroundTexture", ForegroudTexture);
    camera->SetReplacementShader(ReplaceShader, "");
}
