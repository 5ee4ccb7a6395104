/*
 * Supplies small value types that compare by content. The enumerators of the states, reasons and
 * alignments double as indices into constexpr name tables, which EnumName reads for the ToString
 * overloads. TrackableType works differently: it is a bit mask, combined with the operators below
 * and tested with Any. Pose stores a position and a rotation and derives its axes and matrix on
 * demand, so there is no cached value to refresh after a change.
 */
#pragma once
// Values the AR platform hands the app: session states, not-tracking reasons, trackable ids,
// poses and the plane vocabulary. Every enumeration has a name table tied to its count.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The session's life, in the order a phone walks through it.
enum class ARSessionState : int32_t {
    None,
    Unsupported,
    CheckingAvailability,
    NeedsInstall,
    Installing,
    Ready,
    SessionInitializing,
    SessionTracking,
    Count
};
inline constexpr std::array<std::string_view, 8> kARSessionStateNames = {
    "None",       "Unsupported", "CheckingAvailability", "NeedsInstall",
    "Installing", "Ready",       "SessionInitializing",  "SessionTracking"};
// Compares sizes only: a new enumerator without a name fails to compile, but two names in the
// wrong order do not. Keep the table in enumerator order.
static_assert(kARSessionStateNames.size() == static_cast<size_t>(ARSessionState::Count));

// Why the device is not tracking; values are fixed (the app stores and compares them).
enum class NotTrackingReason : int32_t {
    None = 0,
    Initializing = 1,
    Relocalizing = 2,
    InsufficientLight = 3,
    InsufficientFeatures = 4,
    ExcessiveMotion = 5,
    Unsupported = 6,
    Count
};
inline constexpr std::array<std::string_view, 7> kNotTrackingReasonNames = {"None",
                                                                            "Initializing",
                                                                            "Relocalizing",
                                                                            "InsufficientLight",
                                                                            "InsufficientFeatures",
                                                                            "ExcessiveMotion",
                                                                            "Unsupported"};
static_assert(kNotTrackingReasonNames.size() == static_cast<size_t>(NotTrackingReason::Count));

// How well one trackable (plane, anchor) is known.
enum class TrackingState : int32_t { None, Limited, Tracking, Count };
inline constexpr std::array<std::string_view, 3> kTrackingStateNames = {"None", "Limited",
                                                                        "Tracking"};
static_assert(kTrackingStateNames.size() == static_cast<size_t>(TrackingState::Count));

enum class PlaneAlignment : int32_t {
    None,
    HorizontalUp,
    HorizontalDown,
    Vertical,
    NotAxisAligned,
    Count
};
inline constexpr std::array<std::string_view, 5> kPlaneAlignmentNames = {
    "None", "HorizontalUp", "HorizontalDown", "Vertical", "NotAxisAligned"};
static_assert(kPlaneAlignmentNames.size() == static_cast<size_t>(PlaneAlignment::Count));

inline bool IsHorizontal(PlaneAlignment a) {
    return a == PlaneAlignment::HorizontalUp || a == PlaneAlignment::HorizontalDown;
}

// What a ray cast may hit; flags combine.
enum class TrackableType : uint32_t {
    None = 0,
    PlaneWithinPolygon = 1,
    PlaneWithinBounds = 2,
    PlaneWithinInfinity = 4,
    PlaneEstimated = 8,
    // The four plane flags together: 1 + 2 + 4 + 8.
    Planes = 15,
    FeaturePoint = 16,
    Image = 32,
    Face = 64,
    Depth = 128,
    All = 255,
};
constexpr TrackableType operator|(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TrackableType operator&(TrackableType a, TrackableType b) {
    return static_cast<TrackableType>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// Turns a mask into a yes or no, as in Any(mask & TrackableType::Depth); a scoped enumeration does
// not convert to bool by itself.
constexpr bool Any(TrackableType t) {
    return static_cast<uint32_t>(t) != 0;
}

template <class E, size_t N>
std::string EnumName(E value, const std::array<std::string_view, N>& names) {
    // A negative value becomes a huge index here, so one bounds test covers both ends. Values
    // outside the table come back as digits: 9 cast to NotTrackingReason gives "9", and -1 gives
    // "-1".
    auto i = static_cast<size_t>(value);
    return i < N ? std::string(names[i]) : std::to_string(static_cast<long long>(value));
}
inline std::string ToString(ARSessionState s) {
    return EnumName(s, kARSessionStateNames);
}
inline std::string ToString(NotTrackingReason r) {
    return EnumName(r, kNotTrackingReasonNames);
}
inline std::string ToString(TrackingState s) {
    return EnumName(s, kTrackingStateNames);
}
inline std::string ToString(PlaneAlignment a) {
    return EnumName(a, kPlaneAlignmentNames);
}

// Unique per trackable for the life of a session; zero is "none".
struct TrackableId {
    uint64_t subId1 = 0;
    uint64_t subId2 = 0;
    static TrackableId invalidId() { return {}; }
    // One nonzero half is enough.
    bool valid() const { return subId1 != 0 || subId2 != 0; }
    friend bool operator==(const TrackableId&, const TrackableId&) = default;
    // Orders by subId1, then subId2, so ids can be keys in sorted containers.
    friend auto operator<=>(const TrackableId&, const TrackableId&) = default;
    std::string ToString() const;
};

struct Pose {
    glm::vec3 position{0};
    // The scalar part comes first, so this is the identity rotation.
    glm::quat rotation{1, 0, 0, 0};
    // The pose looks along +z with +y up and +x right. The rotation must have unit length for the
    // three axes to have it too.
    glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }
    glm::mat4 matrix() const;
    // Compares floats exactly, so poses that differ by rounding alone are unequal.
    friend bool operator==(const Pose&, const Pose&) = default;
};
