#pragma once
// Development probe: every physics step, a ray from its object along its forward direction
// against the probe layer only; the ray is drawn (yellow up to the hit, else white and long)
// and the outcome logged.
#include "platform/engine/Behaviour.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace Vexo::AR {

class RayCast : public Behaviour {
public:
    static constexpr int kProbeLayerMask = 1 << 13;
    static constexpr float kMissLength = 1000;
    static constexpr glm::vec4 kHitColor{1, 0.92f, 0.016f, 1};
    static constexpr glm::vec4 kMissColor{1, 1, 1, 1};

    // The last step's outcome, as drawn.
    bool didHit = false;
    RaycastHit hit;

    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V&) {}

    // The drawn ray (a thin box from the probe along the ray), made on the first step.
    MeshRenderer* debugRay() const { return line_.get(); }

private:
    void DrawRay(float length, glm::vec4 color);
    Ref<MeshRenderer> line_;
};

}  // namespace Vexo::AR
