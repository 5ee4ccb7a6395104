#pragma once
// Scene ids and the per-scene action enumerations. An action is stored by its member name, so
// each enumeration comes with its names in value order.
#include <array>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vexo::Storage {

enum class ExperienceId {
    Experience1 = 0,
    Experience2 = 1,
    Experience3 = 2,
    Experience4 = 3,
    Experience5 = 4,
    None = 5
};

enum class Experience1Actions {
    Action1 = 0,
    Action2 = 1,
    Action3 = 2,
    Action4 = 3,
    Action5 = 4,
    Action6 = 5,
    Action7 = 6
};
enum class Experience2Actions {
    Action1 = 0,
    Action2 = 1,
    Action3 = 2,
    Action4 = 3,
    Action5 = 4,
    Action6 = 5,
    Action7 = 6
};
enum class Experience3Actions {
    Action1 = 0,
    Action2 = 1,
    Action3 = 2,
    Action4 = 3,
    Action5 = 4,
    Action6 = 5,
    Action7 = 6
};
enum class Experience4Actions {
    Action1 = 0,
    Action2 = 1,
    Action3 = 2,
    Action4 = 3,
    Action5 = 4,
    Action6 = 5,
    Action7 = 6
};
enum class Experience5Actions {
    Action1 = 0,
    Action2 = 1,
    Action3 = 2,
    Action4 = 3,
    Action5 = 4,
    Action6 = 5,
    Action7 = 6
};

// Member names of an enumeration, index = value. Specialise for every enumeration whose
// members are stored by name.
template <class T>
struct EnumMembers;

namespace detail {
struct SevenActions {
    static constexpr std::array<std::string_view, 7> names{
        "Action1", "Action2", "Action3", "Action4", "Action5", "Action6", "Action7"};
};
}  // namespace detail

template <>
struct EnumMembers<Experience1Actions> : detail::SevenActions {};
template <>
struct EnumMembers<Experience2Actions> : detail::SevenActions {};
template <>
struct EnumMembers<Experience3Actions> : detail::SevenActions {};
template <>
struct EnumMembers<Experience4Actions> : detail::SevenActions {};
template <>
struct EnumMembers<Experience5Actions> : detail::SevenActions {};
template <>
struct EnumMembers<ExperienceId> {
    static constexpr std::array<std::string_view, 6> names{
        "Experience1", "Experience2", "Experience3", "Experience4", "Experience5", "None"};
};

// The member's name; a value outside the enumeration reads as its number.
template <class T>
requires std::is_enum_v<T> std::string MemberName(T value) {
    const auto index = static_cast<long long>(value);
    const auto& names = EnumMembers<T>::names;
    if (index >= 0 && index < static_cast<long long>(names.size()))
        return std::string(names[static_cast<size_t>(index)]);
    return std::to_string(index);
}

}  // namespace Vexo::Storage
