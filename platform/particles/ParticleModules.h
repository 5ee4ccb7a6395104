#pragma once
// The parts of a particle system, each a record with one field list (scene data names them by
// these keys). Ranges read as a number (constant) or [min, max] (uniform random between).
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/Json.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tween/AnimationCurve.h"

// A value drawn per particle: constant, or uniform between min and max.
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    // A constant stays exact (an infinite lifetime must not turn into inf - inf).
    float Lerp(float t) const { return min == max ? min : min + (max - min) * t; }
    bool operator==(const ParticleRange&) const = default;
};

struct ColorRange {
    glm::vec4 min{1};
    glm::vec4 max{1};
    ColorRange() = default;
    ColorRange(glm::vec4 constant) : min(constant), max(constant) {}
    ColorRange(glm::vec4 lo, glm::vec4 hi) : min(lo), max(hi) {}
};

template <>
struct JsonIO<ParticleRange> {
    static Json Write(const ParticleRange& v, FieldContext*);
    static bool Read(const Json& j, ParticleRange& v, FieldContext*, std::string& error);
};
template <>
struct JsonIO<ColorRange> {
    static Json Write(const ColorRange& v, FieldContext*);
    static bool Read(const Json& j, ColorRange& v, FieldContext*, std::string& error);
};

// Colour by normalised age: keys in time order, linear between them.
struct ColorKey {
    float time = 0;
    glm::vec4 color{1};
    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("color", color);
    }
};
struct Gradient {
    std::vector<ColorKey> keys;
    glm::vec4 Evaluate(float t) const;
    template <class V>
    void Fields(V& v) {
        v("keys", keys);
    }
};

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Box = 5, Cone = 4 };
enum class ParticleSystemCollisionType { Planes = 0, World = 1 };

struct MainModule {
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    ParticleRange startLifetime{5};
    ParticleRange startSpeed{5};
    ParticleRange startSize{1};
    ParticleRange startRotation{0};  // degrees
    ColorRange startColor;
    float gravityModifier = 0;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
    int maxParticles = 1000;
    bool playOnAwake = true;

    template <class V>
    void Fields(V& v) {
        v("duration", duration);
        v("loop", loop);
        v("startDelay", startDelay);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startRotation", startRotation);
        v("startColor", startColor);
        v("gravityModifier", gravityModifier);
        v("simulationSpace", simulationSpace);
        v("simulationSpeed", simulationSpeed);
        v("maxParticles", maxParticles);
        v("playOnAwake", playOnAwake);
    }
};

// `count` particles at `time` into the cycle, repeated `cycles` times `repeatInterval` apart.
struct Burst {
    float time = 0;
    int count = 30;
    int cycles = 1;
    float repeatInterval = 0.01f;
    template <class V>
    void Fields(V& v) {
        v("time", time);
        v("count", count);
        v("cycles", cycles);
        v("repeatInterval", repeatInterval);
    }
};

struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles a second
    std::vector<Burst> bursts;
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
    }
};

// Where particles start and which way they go: a sphere (out from the centre), a box (along +Z)
// or a cone (along +Z, opening by `angle` degrees from a disc of `radius`).
struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;
    glm::vec3 scale{1};  // the box's size
    glm::vec3 position{0};
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("shapeType", shapeType);
        v("radius", radius);
        v("angle", angle);
        v("scale", scale);
        v("position", position);
    }
};

// A smooth moving field of sines that nudges positions by up to `strength` units a second.
struct NoiseModule {
    bool enabled = false;
    float strength = 1;
    float frequency = 0.5f;
    float scrollSpeed = 0;
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("strength", strength);
        v("frequency", frequency);
        v("scrollSpeed", scrollSpeed);
    }
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("color", color);
    }
};

// Multiplies the start size by the curve at the particle's normalised age.
struct SizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size = AnimationCurve::Constant(0, 1, 1);
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("size", size);
    }
};

// Particles bounce off the planes (each transform's up is the plane's normal) or off the
// colliders of the world on the layers of collidesWith.
struct CollisionModule {
    bool enabled = false;
    ParticleSystemCollisionType type = ParticleSystemCollisionType::Planes;
    std::vector<Ref<Transform>> planes;
    float dampen = 0;       // share of speed lost at each hit
    float bounce = 1;       // share of the speed into the surface sent back out
    float lifetimeLoss = 0;  // share of the start lifetime lost at each hit
    float radiusScale = 1;   // particle radius = size / 2 × this
    int collidesWith = ~0;
    bool sendCollisionMessages = false;
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("type", type);
        v("planes", planes);
        v("dampen", dampen);
        v("bounce", bounce);
        v("lifetimeLoss", lifetimeLoss);
        v("radiusScale", radiusScale);
        v("collidesWith", collidesWith);
        v("sendCollisionMessages", sendCollisionMessages);
    }
};

// Wind zones push the particles of systems that have this on.
struct ExternalForcesModule {
    bool enabled = false;
    float multiplier = 1;
    template <class V>
    void Fields(V& v) {
        v("enabled", enabled);
        v("multiplier", multiplier);
    }
};
