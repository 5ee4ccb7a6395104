/*
 * Ties the storage manager's class to the name string it is created by.
 */
#include "src/storage/StorageTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/storage/LocalStorageManager.h"

void RegisterStorageTypes() {
    TypeRegistry::Instance().RegisterComponent<Vexo::Storage::LocalStorageManager>(
        "LocalStorageManager");
}
