#pragma once

namespace Vexo::AssetBundles {

// Makes the bundle manager nameable by scene files. Safe to call more than once.
void RegisterBundleTypes();

}  // namespace Vexo::AssetBundles
