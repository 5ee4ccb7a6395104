#pragma once
// The full-screen sections of the app, in the order of their numbers (not the order the flow
// visits them: see UXManager::NextSection).
#include <array>
#include <string>
#include <string_view>

namespace Vexo {

enum class SectionType {
    Loading = 0,
    Start = 1,
    Menu = 2,
    Education = 3,
    CameraPermission = 4,
    Tutorial = 5,
    Placement = 6,
    Experience = 7,
};

inline constexpr std::array<std::string_view, 8> kSectionTypeNames{
    "Loading",          "Start",    "Menu",      "Education",
    "CameraPermission", "Tutorial", "Placement", "Experience"};
static_assert(kSectionTypeNames.size() == static_cast<size_t>(SectionType::Experience) + 1,
              "one name per section type");

// The member name; empty for a value outside the enumeration.
constexpr std::string_view SectionTypeName(SectionType type) {
    auto i = static_cast<size_t>(type);
    return i < kSectionTypeNames.size() ? kSectionTypeNames[i] : std::string_view();
}

// The member name, or the number for a value outside the enumeration (as log lines show it).
std::string ToString(SectionType type);

}  // namespace Vexo
