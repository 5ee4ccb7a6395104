/*
 * Turns a stored instance id into a live locale and back. Get looks the id up afresh on each call
 * instead of holding a pointer, and the JSON functions go through Get and Set, so an id without a
 * live locale ends up as 0 both in the file and in memory.
 */
#include "src/storage/LocaleReference.h"

#include "platform/engine/Engine.h"
#include "platform/l10n/LocalizationService.h"
#include "src/localization/LocalizationServiceHolder.h"

using Vexo::Localization::LocalizationServiceHolder;

namespace Vexo::Storage {

const Locale* LocaleReference::Get() const {
    if (instanceID == 0) return nullptr;
    const LocalizationService* service = LocalizationServiceHolder::ServiceIfAny();
    return service ? service->GetLocaleByInstanceID(instanceID) : nullptr;
}

void LocaleReference::Set(const Locale* locale) {
    instanceID = locale ? locale->GetInstanceID() : 0;
}

}  // namespace Vexo::Storage

Json JsonIO<Vexo::Storage::LocaleReference>::Write(const Vexo::Storage::LocaleReference& value,
                                                   FieldContext*) {
    // Written from the live locale rather than the raw id, so a stale number does not reach the
    // file.
    const Locale* live = value.Get();
    return Json{{"instanceID", live ? live->GetInstanceID() : 0}};
}

bool JsonIO<Vexo::Storage::LocaleReference>::Read(const Json& json,
                                                  Vexo::Storage::LocaleReference& value,
                                                  FieldContext*, std::string&) {
    if (!json.is_object()) return false;
    auto it = json.find("instanceID");
    // A missing key is accepted and leaves the value as it was, while a non-integer such as "3" or
    // 3.5 is an error.
    if (it == json.end()) return true;
    if (!it->is_number_integer()) return false;
    // The file is usually read while the main scene wakes, so find or make the service now
    // rather than depend on which service woke first.
    const int id = it->get<int>();
    // Without a running engine the service is not asked for, and the reference reads as none.
    const bool resolvable = id != 0 && Engine::CurrentOrNull();
    value.Set(resolvable ? LocalizationServiceHolder::Service().GetLocaleByInstanceID(id)
                         : nullptr);
    return true;
}
