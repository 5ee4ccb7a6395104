#pragma once
// The occlusion pass on the AR camera: real surfaces nearer than the virtual scene hide it.
// Recorded once on the first frame into the camera's "Camera texture" buffer (before the opaque
// queue): the camera image copied into "_BackgroundTexture" and the device's depth turned into
// "_OcclusionMap" (pass 0, at about the depth image's own detail); after the scene is drawn,
// pass 1 blends the camera image back over what lies behind real surfaces (and leaves the image
// as it is while occlusion is off).
// Each frame hands the shader the latest depth texture. Main thread only.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/RenderFields.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/AROcclusionManager.h"
#include "src/render/OcclusionImageConfig.h"

class Camera;

class OcclusionImageEffect : public Behaviour {
public:
    static constexpr const char* DepthTexturePropertyName = "_CurrentDepthTexture";
    static constexpr const char* BackgroundTexturePropertyName = "_BackgroundTexture";
    // Global: (offset, transition size, maximum distance, its transition) of the configuration
    // in force, for scene shaders that compare their own depth with "_OcclusionMap".
    static constexpr const char* OcclusionParamsPropertyName = "G_OcclusionParams";

    bool UseEditorBackground = true;
    std::shared_ptr<Texture2D> EditorBackgroundTextureTexture;
    std::shared_ptr<Material> EditorBackgroundMaterial;
    Ref<AROcclusionManager> occlusionManager;
    Ref<OcclusionImageConfig> config;
    // None: the built-in occlusion shader.
    std::shared_ptr<Shader> OcclusionShader;

    bool IsEnabled() const { return isEnabled; }
    void SetOcclusionEnabled(bool value);
    // None restores the default configuration.
    void SetOcclusionConfig(OcclusionImageConfig* value);
    OcclusionImageConfig* currentConfig() const { return _currentConfig.get(); }
    OcclusionImageConfig* defaultConfig() const { return _defaultConfig.get(); }
    const std::shared_ptr<Material>& occlusionMaterial() const { return _occlusionMaterial; }
    const std::shared_ptr<CommandBuffer>& commandBuffer() const { return _commandBuffer; }

    // Each writes the configuration in force; the shader's five values go to it at once.
    void UpdateBlurSize(float value);
    void UpdateBlurDownsample(float value);
    void UpdateOcclusionTransparency(float value);
    void UpdateOcclusionOffset(float value);
    void UpdateOcclusionFadeVelocity(float value);
    void UpdateTransitionSize(float value);
    void UpdateMaximumOcclusionDistance(float value);
    void UpdateMaximumOcclusionDistanceTransition(float value);

    // Takes `config`, or a new default one on its own object, as current and default.
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("UseEditorBackground", UseEditorBackground);
        v("EditorBackgroundTextureTexture", EditorBackgroundTextureTexture);
        v("EditorBackgroundMaterial", EditorBackgroundMaterial);
        v("occlusionManager", occlusionManager);
        v("config", config);
        v("OcclusionShader", OcclusionShader);
    }

private:
    void PushConfig();
    void Record();
    void Attach(bool on);
    glm::ivec2 OcclusionMapSize(glm::ivec2 screen) const;

    Ref<Camera> _camera;
    std::shared_ptr<Material> _occlusionMaterial;
    std::shared_ptr<CommandBuffer> _commandBuffer;
    Ref<OcclusionImageConfig> _currentConfig;
    Ref<OcclusionImageConfig> _defaultConfig;
    bool isEnabled = true;
    Ref<ARCameraBackground> background_;
    std::shared_ptr<Texture> recordedImage_, depthTexture_;
    glm::ivec2 recordedScreen_{0};
    std::shared_ptr<RenderTexture> backgroundTarget_, occlusionTarget_;
    bool attached_ = false;
};
