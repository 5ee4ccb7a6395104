/*
 * Copies the two switches onto the renderers once, at Awake, so later changes to the fields have
 * no effect.
 */
#include "src/scenes/RendererShadows.h"

#include "platform/engine/GameObject.h"
#include "platform/render/RendererComponent.h"

void RendererShadows::Awake() {
    for (RendererComponent* r : gameObject()->GetComponentsInChildren<RendererComponent>(true)) {
        r->shadowCastingMode = castShadows ? ShadowCastingMode::On : ShadowCastingMode::Off;
        r->receiveShadows = receiveShadows;
    }
}
