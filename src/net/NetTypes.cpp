/*
 * Binds the networking component classes to fixed registry names; changing a string breaks scene
 * files that use it.
 */
#include "src/net/NetTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/net/NetworkManager.h"
#include "src/net/ServerConfigManager.h"

void RegisterNetTypes() {
    auto& registry = TypeRegistry::Instance();
    registry.RegisterComponent<Vexo::Networking::NetworkManager>("NetworkManager");
    registry.RegisterComponent<Vexo::Data::ServerConfigManager>("ServerConfigManager");
}
