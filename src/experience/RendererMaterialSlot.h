#pragma once
// Puts a pack's material into one slot of a model's renderer as the object wakes, for a surface
// whose look a model file cannot carry (the pond's water, drawn by its own shader). Objects
// wake in the order of the scene, so it sits before anything that takes that material.
#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/gfx/Material.h"
#include "platform/render/RendererComponent.h"

namespace Vexo::Kestrani {

class RendererMaterialSlot : public Behaviour {
public:
    Ref<RendererComponent> Renderer;
    int Index = 0;
    std::shared_ptr<Material> material;

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("Renderer", Renderer);
        v("Index", Index);
        v("Material", material);
    }
};

}  // namespace Vexo::Kestrani
