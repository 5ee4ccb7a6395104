#pragma once
// The stored language meets the localization service: the app's locale routine at start, and
// the debug selector's choice.
#include "platform/engine/Routine.h"

class Locale;

namespace Vexo::Storage {

struct StoredLanguage {
    // Applies the stored language, or the phone's, once the string tables are in; the save
    // makes every launch write the data file.
    static Routine ApplyAtStart();
    // The stored choice, or none.
    static const Locale* Get();
    // Stores and applies `locale`, and saves.
    static void Choose(const Locale* locale);
};

}  // namespace Vexo::Storage
