/*
 * Finds the supported locale closest to a language text from the OS. The constructor builds one
 * ICU matcher over the supported codes; Match turns the text into an ICU locale, from a tag or an
 * English language name, and asks that matcher for the best index. The index fits the list given
 * to the constructor because the locales are added in the same order. A matcher that could not be
 * built, a text that is not understood and a poor match all give no result.
 */
#include "platform/l10n/SystemLanguageMatcher.h"

#include <unicode/localematcher.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

namespace {

std::string ToLower(std::string_view text) {
    std::string lower(text);
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can hold in UTF-8 text.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// English language name ("japanese") -> ISO 639 code ("ja"), for OSes that report names.
const std::unordered_map<std::string, std::string>& LanguagesByEnglishName() {
    // Built on the first lookup by name and kept, so the walk over ICU's language list happens
    // once.
    static const std::unordered_map<std::string, std::string> byName = [] {
        std::unordered_map<std::string, std::string> names;
        const icu::Locale english = icu::Locale::getEnglish();
        for (const char* const* code = icu::Locale::getISOLanguages(); *code != nullptr; ++code) {
            icu::UnicodeString display;
            icu::Locale(*code).getDisplayLanguage(english, display);
            std::string name;
            display.toUTF8String(name);
            names.emplace(ToLower(name), *code);  // the first code for a name wins
        }
        return names;
    }();
    return byName;
}

bool IsAllLetters(std::string_view text) {
    // The empty test is needed because std::all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isalpha(c) != 0; });
}

// "fr_CA.UTF-8" is cut at the dot to "fr_CA" and becomes the tag "fr-CA"; " Japanese " is trimmed,
// lower-cased and looked up, giving "ja".
std::optional<icu::Locale> ToIcuLocale(std::string_view systemLanguage) {
    std::string_view text = Trim(systemLanguage);
    // POSIX adds ".codeset" and "@modifier"; neither changes the language.
    text = text.substr(0, std::min(text.find('.'), text.find('@')));
    // Blank text, or text that starts with '.' or '@', has nothing left here.
    if (text.empty()) return std::nullopt;

    // Language codes are two or three letters; anything longer made of letters is a name.
    if (text.size() > 3 && IsAllLetters(text)) {
        const auto& names = LanguagesByEnglishName();
        auto found = names.find(ToLower(text));
        if (found == names.end()) return std::nullopt;
        return icu::Locale(found->second.c_str());
    }

    std::string tag(text);
    std::replace(tag.begin(), tag.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    // A tag such as "und" parses without an error yet names no language, so the language is tested
    // as well.
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    return locale;
}

}  // namespace

struct SystemLanguageMatcher::Impl {
    std::vector<std::string> codes;
    std::unique_ptr<icu::LocaleMatcher> matcher;
};

SystemLanguageMatcher::SystemLanguageMatcher(std::vector<std::string> supportedCodes)
    : impl_(std::make_unique<Impl>()) {
    impl_->codes = std::move(supportedCodes);
    std::vector<icu::Locale> supported;
    for (const auto& code : impl_->codes) supported.emplace_back(code.c_str());
    UErrorCode status = U_ZERO_ERROR;
    // With no default locale a poor match gives index -1. Otherwise ICU would fall back to the
    // first supported locale and hide that nothing matched.
    icu::LocaleMatcher matcher = icu::LocaleMatcher::Builder()
                                     .setSupportedLocales(supported.begin(), supported.end())
                                     .setNoDefaultLocale()
                                     .build(status);
    if (U_SUCCESS(status))
        impl_->matcher = std::make_unique<icu::LocaleMatcher>(std::move(matcher));
}

SystemLanguageMatcher::~SystemLanguageMatcher() = default;

std::optional<std::size_t> SystemLanguageMatcher::Match(std::string_view systemLanguage) const {
    if (!impl_->matcher) return std::nullopt;
    const std::optional<icu::Locale> desired = ToIcuLocale(systemLanguage);
    if (!desired) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocaleMatcher::Result result = impl_->matcher->getBestMatchResult(*desired, status);
    if (U_FAILURE(status) || result.getSupportedIndex() < 0) return std::nullopt;
    return static_cast<std::size_t>(result.getSupportedIndex());
}
