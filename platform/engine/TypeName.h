#pragma once
// Compile-time type names, used for object names ("LocalStorageManager") and log prefixes.
#include <string_view>

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}
}  // namespace detail

// Fully qualified name, e.g. "Vexo::Storage::LocalStorageManager".
template <class T>
constexpr std::string_view QualifiedTypeName() {
    return detail::RawTypeName<T>();
}

// The class name without namespaces or template arguments, e.g. "LocalStorageManager".
template <class T>
constexpr std::string_view ShortTypeName() {
    std::string_view n = detail::RawTypeName<T>();
    auto lt = n.find('<');
    std::string_view head = lt == std::string_view::npos ? n : n.substr(0, lt);
    auto colon = head.rfind("::");
    return colon == std::string_view::npos ? head : head.substr(colon + 2);
}
