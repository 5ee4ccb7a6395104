/*
 * Awake finds the main camera and the fog setting in a volume's profile, Bind writes the
 * configuration and the switch into that setting, and Update keeps the origin in the configuration
 * current. Without a camera or volume in Awake, binding and unbinding do nothing.
 */
#include "src/render/HeightFogController.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gfx/Shader.h"
#include "platform/render/Camera.h"
#include "src/render/PostProcessComponents.h"

void HeightFogController::Awake() {
    mainCamera = Camera::main();
    if (!mainCamera) return;
    // The camera's own volume, else the global one (every volume applies everywhere here).
    PostProcessVolume* volume = mainCamera->GetComponent<PostProcessVolume>();
    if (!volume) volume = FindObjectOfType<PostProcessVolume>();
    // Shares the profile's setting object, so later writes here reach the stack directly.
    if (volume) heightFogEffect = volume->profile().heightFog;
}

void HeightFogController::OnEnable() {
    Bind();
}

void HeightFogController::OnDisable() {
    // The configuration stays bound; OnEnable switches the fog on again through Bind.
    if (heightFogEffect) heightFogEffect->enabled = false;
}

void HeightFogController::SetHeightFogConfig(::HeightFogConfig* config, bool init) {
    // Without init the stack keeps its earlier configuration until the next Bind, though Update
    // already writes the origin into the new one.
    HeightFogConfig = config;
    if (init) Bind();
}

void HeightFogController::Bind() {
    // A null configuration leaves the stack's setting as it was and does not switch the fog off.
    if (!heightFogEffect || !HeightFogConfig) return;
    heightFogEffect->Config = HeightFogConfig;
    heightFogEffect->enabled = HeightFogEnabled;
}

void HeightFogController::Update() {
    if (Camera* camera = mainCamera.get()) {
        Shader::SetGlobalFloat("G_Matrix_Multiplier", Application::isEditor() ? -1.0f : 1.0f);
        Shader::SetGlobalMatrix("G_CameraToWorldMatrix", camera->cameraToWorldMatrix());
        if (::HeightFogConfig* c = HeightFogConfig.get()) {
            const glm::vec3 origin = transform()->position();
            c->ScreenPosition = camera->WorldToScreenPoint(origin);
            c->Position = origin;
        }
    }
}
