#pragma once
// Keyframed curves for a node tree, as read from glTF animations: each channel drives one
// property (translation, rotation, scale or morph weights) of the node at a path below the
// animated object ("Armature/Hips/Spine"). Values are already in the engine's axes.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Asset.h"
#include "platform/engine/Json.h"
#include "platform/engine/TypeRegistry.h"  // Json values in records

enum class AnimatedProperty { Translation, Rotation, Scale, Weights, Count };
inline constexpr std::array<std::string_view, 4> kAnimatedPropertyNames = {
    "translation", "rotation", "scale", "weights"};
static_assert(kAnimatedPropertyNames.size() == static_cast<size_t>(AnimatedProperty::Count));

enum class Interpolation { Step, Linear, CubicSpline, Count };
inline constexpr std::array<std::string_view, 3> kInterpolationNames = {"STEP", "LINEAR",
                                                                        "CUBICSPLINE"};
static_assert(kInterpolationNames.size() == static_cast<size_t>(Interpolation::Count));

struct AnimationChannel {
    std::string path;  // of the target node, below the animated object; "" is the object itself
    AnimatedProperty property = AnimatedProperty::Translation;
    Interpolation interpolation = Interpolation::Linear;
    int width = 3;  // floats per value: 3, 4 (rotation x y z w) or the morph target count
    std::vector<float> times;  // seconds, rising
    // width floats per key; cubic splines hold in-tangent, value, out-tangent per key.
    std::vector<float> values;

    // True when the width suits the property and `values` holds one value (three for cubic
    // splines) of `width` floats per key.
    bool ValuesFitKeys() const;
    // Writes `width` floats at `time` (clamped to the keys). Rotations come out normalised.
    // False, writing nothing, when the values do not fit the keys or `out` is too short.
    [[nodiscard]] bool Sample(float time, std::span<float> out) const;
    // The same, looking first at the key `cursor` names (the last sample's key) and the one
    // after, then leaving the key found in it: a time that moves a little each frame finds its
    // key without a search.
    [[nodiscard]] bool Sample(float time, std::span<float> out, uint32_t& cursor) const;
};

// A named entry point called when the playhead passes `time` (seconds into the clip).
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    Json argument;                 // null: no argument; {"asset": path} names an asset of the pack
    std::shared_ptr<Asset> asset;  // that asset, found when the controller is resolved
    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("function", functionName);
        v("argument", argument);
    }
};

class AnimationClip final : public Asset {
public:
    std::vector<AnimationChannel> channels;
    std::vector<AnimationEvent> events;  // by time
    float length = 0;                    // seconds: the last key of any channel
    bool loop = false;

    void RecalculateLength();
};
