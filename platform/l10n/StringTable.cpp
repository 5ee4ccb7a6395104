/*
 * Reads one locale's key-to-text table from JSON and hands out compiled patterns on demand. Load
 * reads the file and passes its content to Parse; a failure in either comes back as a table with
 * an error and no patterns. Formatter compiles a text when its key is first asked for and caches
 * the result in compiled_.
 */
#include "platform/l10n/StringTable.h"
#include "platform/engine/FileRead.h"

#include <nlohmann/json.hpp>
#include <utility>

StringTable::StringTable(StringTable&&) noexcept = default;
StringTable& StringTable::operator=(StringTable&&) noexcept = default;
StringTable::~StringTable() = default;

StringTable StringTable::Load(std::string localeCode, const std::filesystem::path& file) {
    Result<std::string> text = ReadWholeFile<std::string>(file, kMaxWholeFileBytes);
    if (!text) {
        StringTable table;
        table.localeCode_ = std::move(localeCode);
        // The existence check only picks the wording: an existing file was unreadable, a missing
        // one could not be opened.
        table.error_ =
            (std::filesystem::exists(file) ? "cannot read " : "cannot open ") + file.string();
        return table;
    }
    return Parse(std::move(localeCode), *text, file.string());
}

StringTable StringTable::Parse(std::string localeCode, std::string_view jsonText,
                               const std::string& sourceName) {
    StringTable table;
    table.localeCode_ = std::move(localeCode);
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        table.error_ = sourceName + " is not valid JSON: " + e.what();
        return table;
    }
    if (!document.is_object()) {
        table.error_ = sourceName + " must hold one JSON object of key -> text";
        return table;
    }
    // A half-read table would mix keys and texts silently; reject the whole file instead.
    std::map<std::string, std::string, std::less<>> patterns;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            table.error_ = sourceName + ": the value of \"" + key + "\" is not a text";
            return table;
        }
        patterns.emplace(key, value.get<std::string>());
    }
    // Assigned only after every entry has passed, so the early returns above leave patterns_
    // empty.
    table.patterns_ = std::move(patterns);
    return table;
}

std::vector<std::string> StringTable::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(patterns_.size());
    for (const auto& [key, pattern] : patterns_) keys.push_back(key);
    return keys;
}

// The result points into patterns_, so it must not outlive the table; null means the key is
// absent.
const std::string* StringTable::FindPattern(std::string_view key) const {
    auto found = patterns_.find(key);
    return found == patterns_.end() ? nullptr : &found->second;
}

Result<const MessageFormatter*> StringTable::Formatter(std::string_view key) const {
    auto cached = compiled_.find(key);
    if (cached != compiled_.end()) return cached->second.get();
    const std::string* pattern = FindPattern(key);
    // A missing key is a null formatter rather than an error, which lets the caller tell it from a
    // broken pattern.
    if (pattern == nullptr) return static_cast<const MessageFormatter*>(nullptr);
    auto formatter = MessageFormatter::Compile(*pattern, localeCode_);
    // The leading :: is needed because the member function Error hides the type of that name here.
    if (!formatter) return ::Error{formatter.error()};  // not cached: reported again next time
    // The cache owns the formatter through a pointer, so the address returned stays valid as more
    // entries are added.
    return static_cast<const MessageFormatter*>(
        compiled_.emplace(std::string(key), std::move(*formatter)).first->second.get());
}
