/*
 * Ties each component class to the name that scene files use for it, in the shared type registry.
 * The string is separate from the class name, so a class can be renamed or moved as long as its
 * string stays; changing the string breaks scenes that hold the old one. The call has to come
 * before such scenes are loaded.
 */
#include "src/render/VexoRenderTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/render/CameraTextures.h"
#include "src/render/DepthTextureOrientation.h"
#include "src/render/EffectsManager.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/GraphicsManager.h"
#include "src/render/HeightFogController.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightEffects.h"
#include "src/render/LightingConfig.h"
#include "src/render/LightingManager.h"
#include "src/render/NotchedBarController.h"
#include "src/render/OcclusionImageConfig.h"
#include "src/render/OcclusionImageEffect.h"
#include "src/render/OcclusionToggles.h"
#include "src/render/PostProcessComponents.h"
#include "src/render/SmallEffects.h"

void RegisterVexoRenderTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<GraphicsConfig>("GraphicsConfig");
    // Registered without its namespace, as are EffectsManager and LightingManager, so these short
    // names must stay unique among all registered components.
    r.RegisterComponent<Vexo::EngineGraphics::GraphicsManager>("GraphicsManager");
    r.RegisterComponent<Vexo::Effects::EffectsManager>("EffectsManager");
    r.RegisterComponent<NotchedBarController>("NotchedBarController");
    r.RegisterComponent<PostProcessLayer>("PostProcessLayer");
    r.RegisterComponent<PostProcessVolume>("PostProcessVolume");
    r.RegisterComponent<OcclusionImageConfig>("OcclusionImageConfig");
    r.RegisterComponent<OcclusionImageEffect>("OcclusionImageEffect");
    r.RegisterComponent<HologramEffectController>("HologramEffectController");
    r.RegisterComponent<LightEffects>("LightEffects");
    r.RegisterComponent<ObjectTransformSync>("ObjectTransformSync");
    r.RegisterComponent<FireLightEffect>("FireLightEffect");
    r.RegisterComponent<CameraBillboard>("CameraBillboard");
    r.RegisterComponent<RotateTowards>("RotateTowards");
    r.RegisterComponent<LightingConfig>("LightingConfig");
    r.RegisterComponent<DepthTextureOrientation>("DepthTextureOrientation");
    // Its Fields is empty, so a scene can place it but sets no values on it; it finds the effect
    // and the depth component itself when enabled.
    r.RegisterComponent<ToggleOcclusion>("ToggleOcclusion");
    r.RegisterComponent<HeightFogConfig>("HeightFogConfig");
    r.RegisterComponent<BackgroundTextureProvider>("BackgroundTextureProvider");
    r.RegisterComponent<CameraTexturesManager>("CameraTexturesManager");
    r.RegisterComponent<CameraShaderReplacement>("CameraShaderReplacement");
    r.RegisterComponent<HeightFogController>("HeightFogController");
    // Looks for ToggleOcclusion with GetComponent, so the object needs that component too; without
    // it no quality setting is applied.
    r.RegisterComponent<AutoOcclusionToggle>("AutoOcclusionToggle");
    r.RegisterComponent<PositionalOcclusion>("PositionalOcclusion");
    r.RegisterComponent<Vexo::Lighting::LightingManager>("LightingManager");
}
