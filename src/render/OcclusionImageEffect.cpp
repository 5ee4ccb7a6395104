/*
 * Hides virtual things behind real surfaces by drawing the camera's own picture back over them. A
 * command buffer copies the camera image and renders an occlusion map from the depth image, and a
 * material effect composites the two as the last camera pass. Awake creates the material, the
 * settings and the buffer that Start needs to record the commands; Update then feeds in the
 * current depth image and records again when an input changes. Settings live in a config component
 * and reach the shaders through PushConfig.
 */
#include "src/render/OcclusionImageEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/AROcclusionManager.h"
#include "src/render/OcclusionShader.h"

void OcclusionImageEffect::Awake() {
    if (!OcclusionShader) OcclusionShader = ::OcclusionShader();
    if (OcclusionShader) _occlusionMaterial = std::make_shared<Material>(OcclusionShader);
    // There is a default from here on, assigned or added, for SetOcclusionConfig to fall back to.
    // PushConfig writes to the material, so it has to follow the material's creation.
    _defaultConfig = config ? config.get() : gameObject()->AddComponent<OcclusionImageConfig>();
    _currentConfig = _defaultConfig;
    PushConfig();
    if (Camera* camera = GetComponent<Camera>()) {
        _camera = camera;
        camera->depthTextureMode = DepthTextureMode::Depth;
    }
    _commandBuffer = std::make_shared<CommandBuffer>("Camera texture");
}

void OcclusionImageEffect::Start() {
    background_ = FindObjectOfType<ARCameraBackground>();
    // Without a background there is no camera image to put back, so nothing is recorded; the
    // re-recording in Update also depends on it.
    if (!background_) {
        Debug::LogError(
            "[OcclusionImageEffect] the occlusion effect needs the AR camera background "
            "component somewhere in the scene");
        return;
    }
    Record();
    const bool editor = Application::isEditor();
    if (_occlusionMaterial) _occlusionMaterial->SetFloat("_CorrectUV", editor ? 1.0f : 0.0f);
    // In the editor occlusion starts switched off; it can still be turned on through this call.
    SetOcclusionEnabled(!editor);
}

// Rebuilds the whole command list, since sizes and source textures are fixed at the time of
// recording. It needs the camera, the material and the buffer from Awake and does nothing if one
// is missing.
void OcclusionImageEffect::Record() {
    Camera* camera = _camera.get();
    if (!camera || !_occlusionMaterial || !_commandBuffer) return;
    // Without this the new commands would be added behind the old ones and the passes would run
    // twice.
    _commandBuffer->Clear();
    const glm::ivec2 size(std::max(1, camera->pixelWidth()), std::max(1, camera->pixelHeight()));
    // Remembered so that Update can tell when the screen no longer fits the recording. Sizes are
    // kept at 1 or more, as a texture can't have a side of 0.
    recordedScreen_ = size;
    // Keeps a texture that already has the right size, so recording again for another reason
    // allocates nothing here.
    auto target = [&](std::shared_ptr<RenderTexture>& t, const char* name) {
        if (!t || t->width() != size.x || t->height() != size.y) {
            t = std::make_shared<RenderTexture>(size.x, size.y, 0);
            t->filterMode = FilterMode::Bilinear;
            t->name = name;
        }
    };
    // The editor has a picture of its own to stand in for the camera image, published under the
    // same global name, so shaders reading it need no special case.
    if (Application::isEditor() && UseEditorBackground) {
        if (EditorBackgroundMaterial) {
            EditorBackgroundMaterial->SetTexture("_MainTex", EditorBackgroundTextureTexture);
            _commandBuffer->Blit(EditorBackgroundTextureTexture, nullptr, EditorBackgroundMaterial);
        }
        Shader::SetGlobalTexture(BackgroundTexturePropertyName, EditorBackgroundTextureTexture);
    } else if (ARCameraBackground* background = background_.get()) {
        target(backgroundTarget_, BackgroundTexturePropertyName);
        std::shared_ptr<Material> m = background->material();
        // Update compares this with the background's present texture to notice a changed camera
        // image.
        recordedImage_ = m ? m->GetTexture("_MainTex") : nullptr;
        _commandBuffer->Blit(recordedImage_, backgroundTarget_, m, 0,
                             BackgroundTexturePropertyName);
    }
    // The map needs no more detail than the depth image has: about two texels a depth sample
    // across the screen, read back bilinearly by the composite (floats: filtered depths mean
    // something).
    const glm::ivec2 mapSize = OcclusionMapSize(size);
    // The size typically changes when the first depth image arrives, as a quarter of the screen
    // size is used until then.
    if (!occlusionTarget_ || occlusionTarget_->width() != mapSize.x ||
        occlusionTarget_->height() != mapSize.y) {
        occlusionTarget_ =
            std::make_shared<RenderTexture>(mapSize.x, mapSize.y, 0, RenderTextureFormat::ARGBHalf);
        occlusionTarget_->filterMode = FilterMode::Bilinear;
        occlusionTarget_->name = "_OcclusionMap";
    }
    // Pass 0 reads only the depth image: any source spares the renderer a copy of the frame.
    _commandBuffer->Blit(recordedImage_ ? recordedImage_ : depthTexture_, occlusionTarget_,
                         _occlusionMaterial, 0, "_OcclusionMap");
    // Follows the component's state: while disabled the commands are merely prepared. If the
    // buffer is already attached this changes nothing.
    Attach(isActiveAndEnabled());
}

// Scales both sides of the screen alike, so the map keeps its shape. A 2048x1024 screen and a
// 128x64 depth image have a pixel ratio of 1/256, whose root is 1/16; doubled, the scale is 1/8
// and the map 256x128, two texels a sample each way. The cap of 1 keeps the map from outgrowing
// the screen, and without a depth image a quarter of each side is used.
glm::ivec2 OcclusionImageEffect::OcclusionMapSize(glm::ivec2 screen) const {
    if (!depthTexture_) return glm::max(glm::ivec2(1), screen / 4);
    const float samples = static_cast<float>(depthTexture_->width()) * depthTexture_->height();
    const float scale =
        std::min(1.0f, 2.0f * std::sqrt(samples / (static_cast<float>(screen.x) * screen.y)));
    return glm::max(glm::ivec2(1), glm::ivec2(glm::ceil(glm::vec2(screen) * scale)));
}

// Adds or removes the buffer and the composite together, as the composite needs the map the buffer
// draws. The attached_ flag makes repeated calls harmless, so OnEnable, OnDisable and Record can
// all call this without adding anything twice.
void OcclusionImageEffect::Attach(bool on) {
    Camera* camera = _camera.get();
    if (!camera || !_commandBuffer || on == attached_) return;
    if (on) {
        camera->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, _commandBuffer);
        // Last of the camera's passes: what it puts back is the camera's own picture, which no
        // virtual effect (fog) may tint.
        camera->AddMaterialEffect(_occlusionMaterial, 1, 100);
    } else {
        camera->RemoveCommandBuffer(CameraEvent::BeforeForwardOpaque, _commandBuffer);
        camera->RemoveMaterialEffect(_occlusionMaterial);
    }
    attached_ = on;
}

void OcclusionImageEffect::OnEnable() {
    Attach(true);
}

void OcclusionImageEffect::OnDisable() {
    Attach(false);
}

void OcclusionImageEffect::Update() {
    if (!_occlusionMaterial) return;
    AROcclusionManager* depth = occlusionManager.get();
    // An assigned manager comes first; otherwise one on this same object is looked for.
    if (!depth) depth = GetComponent<AROcclusionManager>();
    std::shared_ptr<Texture> depthTexture = depth ? depth->environmentDepthTexture() : nullptr;
    // Set each frame, because the texture can be replaced by another of the same size, which
    // doesn't trigger a new recording. Without depth the material gets null, not an outdated
    // image.
    _occlusionMaterial->SetTexture(DepthTexturePropertyName, depthTexture);
    // The camera image changes only with the camera configuration, the screen with the
    // resolution, the depth image with the depth configuration: record again then.
    if (Camera* camera = _camera.get(); camera && background_) {
        std::shared_ptr<Material> m = background_->material();
        const bool imageChanged =
            !Application::isEditor() && m && m->GetTexture("_MainTex") != recordedImage_;
        // Compared before depthTexture_ is replaced, or the difference would be lost; the
        // replacement in turn comes before Record, which sizes the map from it. A frame without
        // depth counts as no change, so a short gap doesn't rebuild the map.
        const bool depthChanged =
            depthTexture && (!depthTexture_ || depthTexture->width() != depthTexture_->width() ||
                             depthTexture->height() != depthTexture_->height());
        if (depthTexture) depthTexture_ = depthTexture;
        const glm::ivec2 screen(std::max(1, camera->pixelWidth()),
                                std::max(1, camera->pixelHeight()));
        // Turning the phone counts too: 1080x2400 becoming 2400x1080 has the same number of pixels
        // but needs new targets.
        const bool resized = screen != recordedScreen_;
        if (imageChanged || depthChanged || resized) Record();
    }
}

// The shader's flag is inverted, so true writes 0. The passes stay attached and go on running;
// disabling the component is what removes them from the camera.
void OcclusionImageEffect::SetOcclusionEnabled(bool value) {
    if (_occlusionMaterial) _occlusionMaterial->SetFloat("_OcclusionDisabled", value ? 0.0f : 1.0f);
    isEnabled = value;
}

// Null returns to the default from Awake. The values are pushed at once, so the new look of the
// effect doesn't wait for a setter.
void OcclusionImageEffect::SetOcclusionConfig(OcclusionImageConfig* value) {
    _currentConfig = value ? Ref<OcclusionImageConfig>(value) : _defaultConfig;
    PushConfig();
}

// Copies the settings; the shaders don't watch the component, so a field changed directly shows
// after the next push. Blur and fade values aren't sent, which is why their setters below skip
// this call.
void OcclusionImageEffect::PushConfig() {
    OcclusionImageConfig* c = _currentConfig.get();
    if (!c || !_occlusionMaterial) return;
    Material& m = *_occlusionMaterial;
    m.SetFloat("_OcclusionTransparency", c->OcclusionTransparency);
    m.SetFloat("_OcclusionOffsetMeters", c->OcclusionOffset);
    m.SetFloat("_TransitionSize", c->TransitionSize);
    m.SetFloat("_MaximumOcclusionDistance", c->MaximumOcclusionDistance);
    m.SetFloat("_MaximumOcclusionDistanceTransition", c->MaximumOcclusionDistanceTransition);
    // For scene shaders that hide their own transparent things (snow) behind "_OcclusionMap".
    Shader::SetGlobalVector(OcclusionParamsPropertyName,
                            {c->OcclusionOffset, c->TransitionSize, c->MaximumOcclusionDistance,
                             c->MaximumOcclusionDistanceTransition});
}

namespace {
// Applies a change to the config in force, or does nothing without one. The setters write into the
// component itself, so a value stays with that config and another config brings its own.
template <class F>
void Write(OcclusionImageConfig* c, F f) {
    if (c) f(*c);
}
}  // namespace

void OcclusionImageEffect::UpdateBlurSize(float v) {
    Write(currentConfig(), [&](OcclusionImageConfig& c) { c.BlurSize = v; });
}
void OcclusionImageEffect::UpdateBlurDownsample(float v) {
    // The fraction is cut off, not rounded: 2.9 gives 2.
    Write(currentConfig(),
          [&](OcclusionImageConfig& c) { c.BlurDownsample = static_cast<int>(v); });
}
void OcclusionImageEffect::UpdateOcclusionFadeVelocity(float v) {
    Write(currentConfig(), [&](OcclusionImageConfig& c) { c.OcclusionFadeVelocity = v; });
}
void OcclusionImageEffect::UpdateOcclusionTransparency(float v) {
    Write(currentConfig(), [&](OcclusionImageConfig& c) { c.OcclusionTransparency = v; });
    PushConfig();
}
// The push after the write renews both the material's value and the global vector, so the
// composite and the scene shaders that hide their own things stay in step.
void OcclusionImageEffect::UpdateOcclusionOffset(float v) {
    Write(currentConfig(), [&](OcclusionImageConfig& c) { c.OcclusionOffset = v; });
    PushConfig();
}
void OcclusionImageEffect::UpdateTransitionSize(float v) {
    Write(currentConfig(), [&](OcclusionImageConfig& c) { c.TransitionSize = v; });
    PushConfig();
}
// In metres, like the transition below.
void OcclusionImageEffect::UpdateMaximumOcclusionDistance(float v) {
    Write(currentConfig(), [&](OcclusionImageConfig& c) { c.MaximumOcclusionDistance = v; });
    PushConfig();
}
void OcclusionImageEffect::UpdateMaximumOcclusionDistanceTransition(float v) {
    Write(currentConfig(),
          [&](OcclusionImageConfig& c) { c.MaximumOcclusionDistanceTransition = v; });
    PushConfig();
}
