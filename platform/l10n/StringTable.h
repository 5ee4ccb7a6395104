#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/l10n/MessageFormatter.h"

// The texts of one locale: a flat JSON object, key -> ICU message pattern, read from one file.
// A table that failed to load is empty and says why in `Error()`; lookups then find nothing.
class StringTable {
public:
    StringTable() = default;
    StringTable(StringTable&&) noexcept;
    StringTable& operator=(StringTable&&) noexcept;
    ~StringTable();

    static StringTable Load(std::string localeCode, const std::filesystem::path& file);
    // `sourceName` names the text's origin in error messages.
    static StringTable Parse(std::string localeCode, std::string_view jsonText,
                             const std::string& sourceName);

    const std::string& LocaleCode() const { return localeCode_; }
    bool IsLoaded() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    std::size_t Size() const { return patterns_.size(); }
    std::vector<std::string> Keys() const;  // sorted
    const std::string* FindPattern(std::string_view key) const;

    // The compiled pattern of `key`, compiled on first use and kept. Null when the key is
    // missing; an error saying why when its pattern does not parse.
    Result<const MessageFormatter*> Formatter(std::string_view key) const;

private:
    std::string localeCode_;
    std::string error_;
    std::map<std::string, std::string, std::less<>> patterns_;
    mutable std::map<std::string, std::unique_ptr<MessageFormatter>, std::less<>> compiled_;
};
