/*
 * Swaps a private copy of the configured material into the renderer's list; an index outside the
 * list logs a warning and leaves the renderer as it was.
 */
#include "src/experience/RendererMaterialSlot.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace Vexo::Kestrani {

void RendererMaterialSlot::Awake() {
    RendererComponent* renderer = Renderer.get();
    if (!renderer || !material) return;
    std::vector<std::shared_ptr<Material>> list = renderer->sharedMaterials();
    if (Index < 0 || Index >= static_cast<int>(list.size())) {
        Debug::LogWarning("[RendererMaterialSlot] " + gameObject()->name() + ": no material slot " +
                          std::to_string(Index));
        return;
    }
    // Copied so that animating this object's surface does not change others using the same
    // material.
    list[static_cast<size_t>(Index)] = std::make_shared<Material>(*material);
    renderer->SetMaterials(std::move(list));
}

}  // namespace Vexo::Kestrani
