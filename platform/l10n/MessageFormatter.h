#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"
#include "platform/l10n/MessageArgument.h"

// One compiled ICU message pattern for one locale. Placeholders name positional arguments
// ("{0}") or properties of record arguments ("{secrets}"); plural and select patterns format
// with the locale's rules. A placeholder with no matching argument stays visible as "{name}".
// Apostrophes follow ICU: "''" is one apostrophe, and a lone one before "{" starts quoted text.
class MessageFormatter {
public:
    // An error saying where and why on a pattern that does not parse.
    static Result<std::unique_ptr<MessageFormatter>> Compile(std::string_view pattern,
                                                             const std::string& localeCode);
    ~MessageFormatter();

    // An error saying why on an argument of the wrong kind, such as a text given to a plural.
    Result<std::string> Format(const MessageArguments& arguments) const;

private:
    struct Impl;
    explicit MessageFormatter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
