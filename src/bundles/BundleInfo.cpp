/*
 * Builds a readable summary of a pack for logging, with absent addresses shown as empty text.
 */
#include "src/bundles/BundleInfo.h"

namespace Vexo::AssetBundles {

std::string BundleInfo::Description() const {
    return "BundleInfo with name: " + name + "\nwebUrl:" + webUrl.value_or("") +
           "\nmanifestUrl:" + manifestUrl.value_or("");
}

}  // namespace Vexo::AssetBundles
