/*
 * Converts particle number and colour ranges to and from JSON, and works out a particle's size and
 * colour at its current age. A range with equal ends is written as a single value, which Read
 * accepts as well as a pair. NormalizedAge supplies the position at which the over-lifetime curves
 * are evaluated, and the result is multiplied onto the start value.
 */
#include "platform/particles/ParticleModules.h"

#include <algorithm>

#include "platform/particles/ParticleSystem.h"

Json JsonIO<ParticleRange>::Write(const ParticleRange& v, FieldContext*) {
    if (v.min == v.max) return detail::FloatJson(v.min);
    return Json::array({detail::FloatJson(v.min), detail::FloatJson(v.max)});
}

bool JsonIO<ParticleRange>::Read(const Json& j, ParticleRange& v, FieldContext*, std::string& error) {
    if (j.is_number()) {
        v = ParticleRange(j.get<float>());
        return true;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        v = ParticleRange(j[0].get<float>(), j[1].get<float>());
        return true;
    }
    error = "expected a number or [min, max]";
    return false;
}

Json JsonIO<ColorRange>::Write(const ColorRange& v, FieldContext* ctx) {
    if (v.min == v.max) return WriteValue(v.min, ctx);
    return Json::array({WriteValue(v.min, ctx), WriteValue(v.max, ctx)});
}

bool JsonIO<ColorRange>::Read(const Json& j, ColorRange& v, FieldContext* ctx, std::string& error) {
    // A pair is told from a single colour by its elements: [[1,0,0,1],[0,0,1,1]] is a range, while
    // [1,0,0,1] goes to the single-colour branch.
    if (j.is_array() && j.size() == 2 && j[0].is_array() && j[1].is_array()) {
        // Read into locals, so v stays unchanged unless both ends are good.
        glm::vec4 lo{1}, hi{1};
        if (ReadValue(j[0], lo, ctx, error) && ReadValue(j[1], hi, ctx, error)) {
            v = ColorRange(lo, hi);
            return true;
        }
    } else {
        glm::vec4 c{1};
        if (ReadValue(j, c, ctx, error)) {
            v = ColorRange(c);
            return true;
        }
    }
    // A more exact message from ReadValue is kept.
    if (error.empty()) error = "expected a colour or [colour, colour]";
    return false;
}

// Expects keys sorted by time. No keys give white, and times outside the keys hold the nearest end
// colour. With keys at 0.2 and 0.6, t = 0.3 gives k = 0.25, a quarter of the way to the second.
glm::vec4 Gradient::Evaluate(float t) const {
    if (keys.empty()) return glm::vec4(1);
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const float span = keys[i].time - keys[i - 1].time;
        const float k = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
        return glm::mix(keys[i - 1].color, keys[i].color, k);
    }
    return keys.back().color;
}

float Particle::NormalizedAge() const {
    // The negated test also catches NaN, and an infinite lifetime is handled here because infinity
    // divided by infinity would be NaN. Otherwise a lifetime of 4 with 1 remaining gives 0.75.
    if (!(startLifetime > 0) || std::isinf(startLifetime)) return 0;
    return std::clamp(1.0f - remainingLifetime / startLifetime, 0.0f, 1.0f);
}

float Particle::GetCurrentSize(const ParticleSystem& system) const {
    if (!system.sizeOverLifetime.enabled) return startSize;
    return startSize * system.sizeOverLifetime.size.Evaluate(NormalizedAge());
}

glm::vec4 Particle::GetCurrentColor(const ParticleSystem& system) const {
    if (!system.colorOverLifetime.enabled) return startColor;
    // Multiplied per channel, so the gradient's alpha also fades the start alpha.
    return startColor * system.colorOverLifetime.color.Evaluate(NormalizedAge());
}
