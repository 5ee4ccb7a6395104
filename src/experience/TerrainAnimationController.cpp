#include "src/experience/TerrainAnimationController.h"

#include "platform/gfx/Shader.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"
#include "src/experience/PuckAnimation.h"

namespace Vexo::Kestrani {

SizeType TerrainAnimationController::Classify(float radius) {
    if (radius <= 0.3f) return SizeType::Small;
    if (radius < 0.8f) return SizeType::Medium;
    return SizeType::Big;
}

void TerrainAnimationController::SetTerrainRadius(float radius, float time, float delay,
                                                  bool instant) {
    size = Classify(radius);
    if (radius < currentRadius) SetPropsHidden(size);
    if (RendererComponent* r = TerrainRenderer.get()) {
        std::shared_ptr<Material> m = r->material();
        if (m) {
            TweenRunner::KillTarget(m.get());
            Material* raw = m.get();
            const SizeType classified = size;
            Tween::To([m] { return m->GetFloat("_Radius"); },
                      [raw](float v) { raw->SetFloat("_Radius", v); }, radius, time)
                .SetDelay(instant ? 0 : delay)
                .SetEase(Ease::InOutQuad)
                .SetTarget(raw)
                .OnComplete([this, radius, classified] {
                    if (radius >= currentRadius) SetPropsHidden(classified);
                });
        }
    }
    currentRadius = radius;
}

void TerrainAnimationController::OnDestroy() {
    if (RendererComponent* r = TerrainRenderer.get())
        if (auto m = r->material()) TweenRunner::KillTarget(m.get());
}

void TerrainAnimationController::SetPropsHidden(SizeType hidden) {
    SetPropsVisible();
    const auto& list = hidden == SizeType::Small    ? SmallSizeHide
                       : hidden == SizeType::Medium ? MediumSizeHide
                                                    : BigSizeHide;
    for (auto& r : list)
        if (r) r->SetEnabled(false);
}

void TerrainAnimationController::SetPropsVisible() {
    for (auto* list : {&SmallSizeHide, &MediumSizeHide, &BigSizeHide})
        for (auto& r : *list)
            if (r) r->SetEnabled(true);
}

void TerrainAnimationController::SetShadowPlane(bool enabled) {
    if (RendererComponent* r = ShadowRenderer.get()) r->SetEnabled(enabled);
}

void TerrainAnimationController::Update() {
    Shader::SetGlobalFloat("G_Terrain_Mask_Radius", MaxRadius);
    if (Transform* t = MaskTrasnform.get()) maskPosition = glm::vec4(t->position(), 0);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", maskPosition);
}

}  // namespace Vexo::Kestrani
