/*
 * Compiles ICU message patterns and fills them with arguments. Compile parses a pattern once for a
 * locale; Format can then run repeatedly, flattening positional and record arguments into parallel
 * lists of names and values that ICU matches to the placeholders. ICU status codes are turned into
 * Result errors, and ICU types stay behind Impl, out of the header.
 */
#include "platform/l10n/MessageFormatter.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/parseerr.h>
#include <unicode/unistr.h>

#include <utility>
#include <vector>

struct MessageFormatter::Impl {
    std::unique_ptr<icu::MessageFormat> format;
};

namespace {

icu::Formattable ToFormattable(const MessageValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return icu::Formattable(*whole);
    if (const auto* real = std::get_if<double>(&value)) return icu::Formattable(*real);
    return icu::Formattable(icu::UnicodeString::fromUTF8(std::get<std::string>(value)));
}

// ICU looks arguments up by name; positional ones are named by their index.
void AddArgument(std::vector<icu::UnicodeString>& names, std::vector<icu::Formattable>& values,
                 const icu::UnicodeString& name, const MessageValue& value) {
    // Leaving before either push keeps names and values the same length, with each value at the
    // index of its name.
    for (const auto& existing : names) {
        if (existing == name) return;  // the first argument to offer a name wins
    }
    names.push_back(name);
    values.push_back(ToFormattable(value));
}

}  // namespace

MessageFormatter::MessageFormatter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying impl_ needs the complete Impl type.
MessageFormatter::~MessageFormatter() = default;

Result<std::unique_ptr<MessageFormatter>> MessageFormatter::Compile(std::string_view pattern,
                                                                    const std::string& localeCode) {
    // Must start as success: ICU functions do nothing when handed a status that already holds a
    // failure.
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    // The length is passed along because a string_view need not end in a null character.
    auto format = std::make_unique<icu::MessageFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())),
        icu::Locale(localeCode.c_str()), parseError, status);
    if (U_FAILURE(status))
        return Error{std::string(u_errorName(status)) + " at offset " +
                     std::to_string(parseError.offset)};
    auto impl = std::make_unique<Impl>();
    impl->format = std::move(format);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<MessageFormatter>(new MessageFormatter(std::move(impl)));
}

Result<std::string> MessageFormatter::Format(const MessageArguments& arguments) const {
    std::vector<icu::UnicodeString> names;
    std::vector<icu::Formattable> values;
    // Records use up a position too: 5, a record with "secrets", then "x" yield the names "0",
    // "secrets" and "2".
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const MessageArgument& argument = arguments[index];
        if (!argument.IsRecord()) {
            AddArgument(names, values, icu::UnicodeString::fromUTF8(std::to_string(index)),
                        argument.Value());
            continue;
        }
        for (const MessageProperty& property : argument.Properties()) {
            AddArgument(names, values, icu::UnicodeString::fromUTF8(property.name), property.value);
        }
    }

    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    impl_->format->format(names.data(), values.data(), static_cast<int32_t>(names.size()), out,
                          status);
    // U_FAILURE is true for errors only, so an ICU warning status still returns the text.
    if (U_FAILURE(status)) return Error{u_errorName(status)};
    std::string text;
    out.toUTF8String(text);
    return text;
}
