#pragma once
// Fades a plane's visual in outside the experience and out during it, through the material's
// "_TexTintColor".
#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/render/RendererComponent.h"
#include "src/app/SectionType.h"
#include "src/app/UXManager.h"

namespace Vexo::AR {

class ARPlaneToggle : public Behaviour {
public:
    Ref<RendererComponent> rend;
    glm::vec4 visibleColor{1, 1, 1, 0.4f};
    glm::vec4 invisibleColor{1, 1, 1, 0};
    int shaderParam = 0;

    ARPlaneToggle();
    void Toggle(bool show);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("visibleColor", visibleColor);
        v("invisibleColor", invisibleColor);
    }

private:
    Connection sectionChanged_;  // the flow listened to while enabled
    void OnSectionChanged(SectionType type);
};

}  // namespace Vexo::AR
