#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

// A value a message placeholder can show: a whole number, a real number or a text.
using MessageValue = std::variant<std::int64_t, double, std::string>;

struct MessageProperty {
    std::string name;
    MessageValue value;
};

// One argument of a lookup. Either a single value, which placeholders reach by position ("{0}"),
// or a record whose properties placeholders reach by name ("{secrets}", "{secretsTotal}").
// A named argument is a record with one property.
class MessageArgument {
public:
    template <std::integral T>
    MessageArgument(T value) : value_(static_cast<std::int64_t>(value)) {}
    template <std::floating_point T>
    MessageArgument(T value) : value_(static_cast<double>(value)) {}
    MessageArgument(std::string value) : value_(std::move(value)) {}
    MessageArgument(const char* value) : value_(std::string(value)) {}
    MessageArgument(std::initializer_list<MessageProperty> properties)
        : isRecord_(true), properties_(properties) {}

    static MessageArgument Record(std::vector<MessageProperty> properties);
    static MessageArgument Named(std::string name, MessageValue value);

    bool IsRecord() const { return isRecord_; }
    // Meaningful only when not a record.
    const MessageValue& Value() const { return value_; }
    // Empty unless a record.
    const std::vector<MessageProperty>& Properties() const { return properties_; }

private:
    MessageArgument() = default;

    bool isRecord_ = false;
    MessageValue value_;
    std::vector<MessageProperty> properties_;
};

using MessageArguments = std::vector<MessageArgument>;
