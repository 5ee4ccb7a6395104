// Animation clips: each channel's key times and values, mirrored into the engine's axes.
#include <cmath>

#include "platform/model/GltfBuilder.h"

namespace gltf {

// Turns each animation of the parsed model into a clip in out_.clips, channel by channel: the
// target and sampler are checked, times and values are read through read_, their counts are
// matched, and the values are then mirrored in place. Channels refer to nodes by the path NodePath
// gives, so Run calls this after Nodes has filled and named out_.nodes. The first bad channel ends
// the step with a message naming the clip; an empty string means success.
std::string Builder::Animations() {
    NameSet names;
    for (size_t ai = 0; ai < m_.animations.size(); ++ai) {
        const tg::Animation& g = m_.animations[ai];
        auto clip = std::make_shared<AnimationClip>();
        // Two clips called 'Walk' become 'Walk' and 'Walk (1)'; an unnamed third one is
        // 'Animation2', from its index.
        clip->name = Uniquify(g.name.empty() ? "Animation" + std::to_string(ai) : g.name, names);
        const std::string where = "animation '" + clip->name + "'";
        for (size_t ci = 0; ci < g.channels.size(); ++ci) {
            const tg::AnimationChannel& gc = g.channels[ci];
            if (gc.target_node < 0) continue;  // targets named by extensions only
            if (static_cast<size_t>(gc.target_node) >= out_.nodes.size())
                return where + " animates a missing node";
            if (gc.sampler < 0 || static_cast<size_t>(gc.sampler) >= g.samplers.size())
                return where + " channel " + std::to_string(ci) + " names a missing sampler";
            const tg::AnimationSampler& gs = g.samplers[static_cast<size_t>(gc.sampler)];
            AnimationChannel c;
            c.path = out_.NodePath(gc.target_node);
            if (gc.target_path == "translation")
                c.property = AnimatedProperty::Translation;
            else if (gc.target_path == "rotation")
                c.property = AnimatedProperty::Rotation;
            else if (gc.target_path == "scale")
                c.property = AnimatedProperty::Scale;
            else if (gc.target_path == "weights")
                c.property = AnimatedProperty::Weights;
            else
                return where + " animates an unknown property '" + gc.target_path + "'";
            if (gs.interpolation == "STEP")
                c.interpolation = Interpolation::Step;
            else if (gs.interpolation == "CUBICSPLINE")
                c.interpolation = Interpolation::CubicSpline;
            else
                c.interpolation = Interpolation::Linear;
            if (std::string e = read_.Floats(gs.input, 1, c.times); !e.empty())
                return where + " times: " + e;
            // Equal neighbouring times pass. The negated test also refuses NaN, which a plain
            // less-than would let through.
            for (size_t k = 1; k < c.times.size(); ++k)
                if (!(c.times[k] >= c.times[k - 1])) return where + " has key times that go back";
            // The times are in order by now, so testing the two ends covers the whole list.
            if (!(c.times.front() >= 0) || !std::isfinite(c.times.back()))
                return where + " has key times below zero";
            // A cubic spline key holds an in-tangent, a value and an out-tangent, so 5 keys need
            // 15 outputs.
            const size_t perKey = c.interpolation == Interpolation::CubicSpline ? 3 : 1;
            const size_t outputs = read_.Count(gs.output);
            if (c.property == AnimatedProperty::Weights) {
                // The number of weights per key is not stored, so it is derived: 4 linear keys
                // with 12 outputs give a width of 3, while 10 outputs leave a remainder and are
                // refused.
                const size_t keys = c.times.size() * perKey;
                if (outputs == 0 || outputs % keys)
                    return where + " has a weights output that does not fit its keys";
                c.width = static_cast<int>(outputs / keys);
            } else {
                c.width = c.property == AnimatedProperty::Rotation ? 4 : 3;
                if (outputs != c.times.size() * perKey)
                    return where + " has " + std::to_string(outputs) + " values for " +
                           std::to_string(c.times.size()) + " keys";
            }
            if (c.property == AnimatedProperty::Weights) {
                if (std::string e = read_.Floats(gs.output, 1, c.values); !e.empty())
                    return where + " values: " + e;
            } else if (std::string e = read_.Floats(gs.output, c.width, c.values); !e.empty()) {
                return where + " values: " + e;
            }
            for (float v : c.values)
                if (!std::isfinite(v)) return where + " has a value that is not a number";
            // Mirror X: translation x, rotation y and z (tangents alike).
            if (c.property == AnimatedProperty::Translation)
                for (size_t k = 0; k < c.values.size(); k += 3) c.values[k] = -c.values[k];
            // A mirror in X reverses turns about Y and Z but not about X, so x and w keep their
            // signs.
            if (c.property == AnimatedProperty::Rotation)
                for (size_t k = 0; k < c.values.size(); k += 4)
                    c.values[k + 1] = -c.values[k + 1], c.values[k + 2] = -c.values[k + 2];
            clip->channels.push_back(std::move(c));
        }
        clip->RecalculateLength();
        out_.clips.push_back(std::move(clip));
    }
    return {};
}

}  // namespace gltf
