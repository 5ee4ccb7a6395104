/*
 * Declares three components that hold no references to each other and meet only in global shader
 * properties. The provider and the manager follow the enabled state, attaching or connecting in
 * OnEnable and undoing it in OnDisable. The replacement component has no such counterpart: it acts
 * once at Start.
 */
#pragma once
// The components that hand the camera's picture and matrices to shaders: the camera image as
// the global "_BackgroundTexture" (BackgroundTextureProvider), the inverse view-projection
// "G_Matrix_Inv_VP" with the depth and camera images shown in the debug view
// (CameraTexturesManager), and a replacement shader over a chosen foreground texture
// (CameraShaderReplacement). Main thread only.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderFields.h"
#include "platform/ui/RawImage.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARCameraManager.h"
#include "platform/xr/AROcclusionManager.h"
#include "src/app/Singleton.h"

class BackgroundTextureProvider : public Behaviour {
public:
    // Matters only in the editor; on a device the live camera image is used whatever this says.
    bool UseEditorBackground = true;
    std::shared_ptr<Texture2D> EditorBackgroundTextureTexture;
    std::shared_ptr<Material> EditorBackgroundMaterial;

    void Start() override;
    // Has no effect until Start has built the command buffer; after that it puts the buffer back
    // following a disable.
    void OnEnable() override { Attach(true); }
    void OnDisable() override { Attach(false); }

    template <class V>
    void Fields(V& v) {
        v("UseEditorBackground", UseEditorBackground);
        v("EditorBackgroundTextureTexture", EditorBackgroundTextureTexture);
        v("EditorBackgroundMaterial", EditorBackgroundMaterial);
    }

private:
    void Attach(bool on);
    Ref<Camera> m_Camera;
    Ref<ARCameraBackground> m_BackgroundRenderer;
    // Kept for the component's lifetime, since removing it from the camera takes the same buffer
    // that was added.
    std::shared_ptr<CommandBuffer> m_CommandBuffer;
    std::shared_ptr<RenderTexture> target_;
    int m_BackgroundTextureID = -1;
    // True while the buffer sits on both camera events; changed only by Attach.
    bool attached_ = false;
};

class CameraTexturesManager : public Vexo::Util::Singleton<CameraTexturesManager> {
public:
    Ref<RawImage> UIDepthImage;
    Ref<RawImage> UICameraImage;
    // Receives the copy made in Update and is then shown in UICameraImage. Without it no copy is
    // made.
    std::shared_ptr<RenderTexture> CameraTargetTexture;
    // Off by default, and ignored in the editor even when on.
    bool BlitBackground = false;
    // If left empty, Awake fills it with the main camera.
    Ref<Camera> MainCamera;
    Ref<ARCameraBackground> arCameraBackground;
    Ref<ARCameraManager> cameraManager;
    Ref<AROcclusionManager> occlusionManager;
    std::shared_ptr<Texture2D> editorBackgroundTextureTexture;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("UIDepthImage", UIDepthImage);
        v("UICameraImage", UICameraImage);
        v("CameraTargetTexture", CameraTargetTexture);
        v("BlitBackground", BlitBackground);
        v("MainCamera", MainCamera);
        v("arCameraBackground", arCameraBackground);
        v("cameraManager", cameraManager);
        v("occlusionManager", occlusionManager);
    }

private:
    // Live from OnEnable to OnDisable, so no frames are handled while the component is disabled.
    Connection cameraFrames_, depthFrames_;
};

// Reads its fields once in Start, so changing them later has no effect on the camera.
class CameraShaderReplacement : public Behaviour {
public:
    // Has to be assigned: unlike the manager above, this component does not fall back to the main
    // camera.
    Ref<Camera> MainCamera;
    std::shared_ptr<Shader> ReplaceShader;
    std::shared_ptr<RenderTexture> ForegroudTexture;

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("MainCamera", MainCamera);
        v("ReplaceShader", ReplaceShader);
        v("ForegroudTexture", ForegroudTexture);
    }
};
