/*
 * Picks the visible or invisible colour from the current section and tweens the material towards
 * it. The state is applied once on enable, and section changes drive it from then until disable.
 */
#include "src/ar/ARPlaneToggle.h"

#include "platform/gfx/Shader.h"
#include "platform/tween/Tween.h"
#include "src/app/UXManager.h"

namespace Vexo::AR {

ARPlaneToggle::ARPlaneToggle() : shaderParam(Shader::PropertyToID("_TexTintColor")) {}

void ARPlaneToggle::OnEnable() {
    rend = GetComponent<RendererComponent>();
    const bool inExperience = UXManager::IsInstantiated() &&
                              UXManager::Instance()->CurrentSection() == SectionType::Experience;
    Toggle(!inExperience);
    if (UXManager* ux = UXManager::Existing())
        sectionChanged_ = ux->SectionChanged.Connect({this, &ARPlaneToggle::OnSectionChanged});
}

void ARPlaneToggle::OnDisable() {
    sectionChanged_.Disconnect();
}

void ARPlaneToggle::OnSectionChanged(SectionType type) {
    Toggle(type != SectionType::Experience);
}

void ARPlaneToggle::Toggle(bool show) {
    if (!rend) return;
    std::shared_ptr<Material> material = rend->material();
    if (!material) return;
    // The lambdas hold the material and a copied id instead of this component, so the material
    // stays alive as long as the tween keeps them. The getter reads the current colour, which may
    // be partway through an earlier fade.
    const int id = shaderParam;
    // A running tween is left to run; the newer one wins as it writes last.
    Tween::To([material, id] { return material->GetVector(id); },
              [material, id](glm::vec4 c) { material->SetVector(id, c); },
              show ? visibleColor : invisibleColor, 1.0f)
        .SetTarget(this);
}

}  // namespace Vexo::AR
