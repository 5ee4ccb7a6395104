#pragma once

#include <string>

// The code that names a locale in the string tables ("en", "fr", "es", "ko", "ja").
struct LocaleIdentifier {
    std::string Code;

    bool operator==(const LocaleIdentifier&) const = default;
};

// One locale the localization service offers. Locales are owned by the service and live as long
// as it does; everyone else holds `const Locale*`. The instance id is unique within one run and is
// what the app stores to remember a choice.
class Locale {
public:
    Locale(LocaleIdentifier identifier, std::string localeName);

    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    const LocaleIdentifier& Identifier() const { return identifier_; }
    // The English display name ("French"), shown by pickers and matched by name.
    const std::string& LocaleName() const { return localeName_; }
    int GetInstanceID() const { return instanceId_; }

private:
    LocaleIdentifier identifier_;
    std::string localeName_;
    int instanceId_;
};
