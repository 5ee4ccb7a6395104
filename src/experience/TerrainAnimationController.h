#pragma once
// Reveals the scene's ground through a circular mask: animates the terrain's "_Radius",
// publishes the mask's centre and size to every shader each frame, and hides the props that
// fall outside the current ground size (before the ground shrinks, after it grows).
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/render/RendererComponent.h"
#include "src/experience/StoryTypes.h"

namespace Vexo::Kestrani {

class TerrainAnimationController : public Behaviour {
public:
    float InitialRadius = 1;
    std::vector<Ref<RendererComponent>> SmallSizeHide, MediumSizeHide, BigSizeHide;
    Ref<RendererComponent> TerrainRenderer;
    Ref<RendererComponent> ShadowRenderer;
    Ref<Transform> MaskTrasnform;
    float MaxRadius = 3;
    glm::vec4 maskPosition{0};
    SizeType size = SizeType::Medium;
    float currentRadius = 0;

    void Init() { SetTerrainRadius(InitialRadius, 0, 0, true); }
    void Reset() { SetTerrainRadius(InitialRadius, 0, 0, true); }
    void SetTerrainRadius(float radius, float time, float delay, bool instant);
    // The ground grows out of its centre to InitialRadius: how a freshly placed scene arrives.
    void Reveal(float time, float delay);
    void SetPropsHidden(SizeType size);
    void SetPropsVisible();
    void SetShadowPlane(bool enabled);
    static SizeType Classify(float radius);

    void Awake() override { Init(); }
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("InitialRadius", InitialRadius);
        v("SmallSizeHide", SmallSizeHide);
        v("MediumSizeHide", MediumSizeHide);
        v("BigSizeHide", BigSizeHide);
        v("TerrainRenderer", TerrainRenderer);
        v("ShadowRenderer", ShadowRenderer);
        v("MaskTrasnform", MaskTrasnform);
        v("MaxRadius", MaxRadius);
    }
};

}  // namespace Vexo::Kestrani
