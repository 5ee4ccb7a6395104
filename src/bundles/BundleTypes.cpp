/*
 * Enters the bundle manager in the type registry under the name "BundleManager".
 */
#include "src/bundles/BundleTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/bundles/BundleManager.h"

namespace Vexo::AssetBundles {

void RegisterBundleTypes() {
    TypeRegistry::Instance().RegisterComponent<BundleManager>("BundleManager");
}

}  // namespace Vexo::AssetBundles
