#pragma once
// The stored language: a locale of the app's localization service, kept by its instance id.
// The id is only meaningful within one run; one that names no live locale reads as none.
#include <string>

#include "platform/engine/Json.h"

class Locale;

namespace Vexo::Storage {

struct LocaleReference {
    int instanceID = 0;

    // The live locale, or none (also when no localization service is running).
    const Locale* Get() const;
    void Set(const Locale* locale);
};

}  // namespace Vexo::Storage

// Written as {"instanceID": n}, 0 for none.
template <>
struct JsonIO<Vexo::Storage::LocaleReference> {
    static Json Write(const Vexo::Storage::LocaleReference& value, FieldContext* ctx);
    static bool Read(const Json& json, Vexo::Storage::LocaleReference& value, FieldContext* ctx,
                     std::string& error);
};
