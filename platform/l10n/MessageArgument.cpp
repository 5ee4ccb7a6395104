/*
 * Builds record arguments; a named argument takes the same route as a record with a single
 * property, so both read alike.
 */
#include "platform/l10n/MessageArgument.h"

#include <utility>

MessageArgument MessageArgument::Record(std::vector<MessageProperty> properties) {
    MessageArgument argument;
    argument.isRecord_ = true;
    argument.properties_ = std::move(properties);
    return argument;
}

MessageArgument MessageArgument::Named(std::string name, MessageValue value) {
    return Record({MessageProperty{std::move(name), std::move(value)}});
}
