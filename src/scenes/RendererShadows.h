#pragma once
// Shadow switches for every renderer below this object, applied at wake: for model nodes whose
// renderers the model makes (falling snow, light beams), which a prefab cannot reach field by
// field. Main thread only.
#include "platform/engine/Behaviour.h"

class RendererShadows : public Behaviour {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
    }
};
