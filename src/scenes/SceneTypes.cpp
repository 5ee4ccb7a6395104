/*
 * Puts RendererShadows in the shared type registry under its own class name.
 */
#include "src/scenes/SceneTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/scenes/RendererShadows.h"

void RegisterSceneTypes() {
    TypeRegistry::Instance().RegisterComponent<RendererShadows>("RendererShadows");
}
