/*
 * Linear search by pack id; the returned pointer aims into `items`, so changing that vector can
 * invalidate it.
 */
#include "src/menu/MenuData.h"

namespace Vexo::Kestrani {

const MenuDataItem* MenuData::ItemForId(const std::string& bundleId) const {
    for (const MenuDataItem& item : items)
        if (item.bundleId == bundleId) return &item;
    return nullptr;
}

}  // namespace Vexo::Kestrani
