/*
 * Registers the section controller, its view and the instruction card with the TypeRegistry, each
 * under its class name as a string.
 */
#include "src/placement/PlacementTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/placement/PlacementSectionController.h"

void RegisterPlacementTypes() {
    using namespace Vexo::Kestrani;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<PlacementSectionController>("PlacementSectionController");
    r.RegisterComponent<PlacementSectionUI>("PlacementSectionUI");
    r.RegisterComponent<PlacementInstruction>("PlacementInstruction");
}
