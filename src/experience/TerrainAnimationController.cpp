/*
 * Moves the ground's visible circle to a wanted radius, at once or as a tween, and switches props
 * to suit the size class of that radius. Resetting and revealing both go through SetTerrainRadius,
 * which keeps the last requested radius to tell shrinking from growing. The tween calls back into
 * the controller, so it is killed when a new radius replaces it and when the component is
 * destroyed. Separately, each Update hands the mask's values to the shaders as globals.
 */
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

// `instant` only drops the delay; with a time above 0 the circle still tweens. A time of 0 with a
// delay, and not instant, goes through the tween too, so that the wait is kept.
void TerrainAnimationController::SetTerrainRadius(float radius, float time, float delay,
                                                  bool instant) {
    size = Classify(radius);
    // When shrinking, props must go before the circle closes over them, or they would stand
    // outside the ground while it moves.
    if (radius < currentRadius) SetPropsHidden(size);
    if (RendererComponent* r = TerrainRenderer.get()) {
        // Every part of the ground (the ice or water too) shows the same circle.
        std::vector<std::shared_ptr<Material>> parts;
        for (const std::shared_ptr<Material>& m : r->materials())
            if (m) parts.push_back(m);
        if (!parts.empty()) {
            // The controller is the tween's target: it alone grows these materials, and its
            // end needs the controller, which may go before the renderer does.
            TweenRunner::KillTarget(this);
            auto set = [parts](float v) {
                for (const auto& m : parts) m->SetFloat("_Radius", v);
            };
            // Copied so that the callback hides props for this call's size, whatever `size` holds
            // by the time the tween ends.
            const SizeType classified = size;
            auto grown = [this, radius, classified] {
                if (radius >= currentRadius) SetPropsHidden(classified);
            };
            if (time <= 0 && (instant || delay <= 0)) {
                // At once, so a size set now is what the next tween starts from.
                set(radius);
                currentRadius = radius;
                grown();
                return;
            }
            // The getter reads one material, since all of them are set to the same value. Its raw
            // pointer stays valid because the setter's copy of `parts` shares ownership of that
            // material.
            Material* first = parts.front().get();
            Tween::To([first] { return first->GetFloat("_Radius"); }, set, radius, time)
                .SetDelay(instant ? 0 : delay)
                .SetEase(Ease::InOutQuad)
                .SetTarget(this)
                .OnComplete(grown);
        }
    }
    // Stores the target at once, not when the tween ends, so a call made during the tween compares
    // its radius with where the ground is heading.
    currentRadius = radius;
}

void TerrainAnimationController::Reveal(float time, float delay) {
    // Puts the circle at 0 immediately, so the tween below starts from there. With InitialRadius
    // 1, the props for Small stay in force while the ground grows, and those for Big take over at
    // the end.
    SetTerrainRadius(0, 0, 0, true);
    SetTerrainRadius(InitialRadius, time, delay, false);
}

void TerrainAnimationController::OnDestroy() {
    TweenRunner::KillTarget(this);
}

// Each list holds what to hide at that size. Showing everything first brings back what the
// previous size hid, and a renderer that sits in several lists still ends up hidden if the chosen
// list has it.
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
    // Without a mask transform the last known position goes on being published.
    if (Transform* t = MaskTrasnform.get()) maskPosition = glm::vec4(t->position(), 0);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", maskPosition);
}

}  // namespace Vexo::Kestrani
