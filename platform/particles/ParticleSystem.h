#pragma once
// A particle emitter and its particles. While it plays it emits at rateOverTime and in its
// bursts over each cycle of `duration` seconds (repeating when looping), from its shape; every
// frame, after the tweens and before LateUpdate, the enabled systems step their particles by
// the frame's scaled time × simulationSpeed: age, gravity, wind (external forces), noise,
// collisions, then motion. New particles start where they are born (they do not move in the
// frame they appear). Randomness is the system's own, seeded from the engine's random source
// when it first plays (or from randomSeed when useAutoRandomSeed is off), so a seeded run
// repeats exactly.
//
// Collisions with sendCollisionMessages call OnParticleCollision(other) on the behaviours of
// this object (other: the object hit) and of the object hit (other: this object), once per
// object per step; GetCollisionEvents gives the hits of that step. Main thread only.
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleModules.h"

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemCustomData { Custom1 = 0, Custom2 = 1 };

class ParticleSystem final : public Behaviour {
public:
    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    NoiseModule noise;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    CollisionModule collision;
    ExternalForcesModule externalForces;
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear();
    // Emits now, playing or not, up to maxParticles.
    void Emit(int count);

    // Playing: started and not stopped; stays on after a one-shot cycle until its last
    // particle dies.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // Copies up to out.size() particles; returns how many.
    int GetParticles(std::span<Particle> out) const;
    // Resizes `out` to the particle count and fills it.
    int GetParticles(std::vector<Particle>& out) const;
    // The live particles become the first `size` of `in` (all of them when size < 0), capped
    // by maxParticles. Custom data of particles past the old count starts at zero.
    void SetParticles(std::span<const Particle> in, int size = -1);
    int GetCustomParticleData(std::vector<glm::vec4>& out, ParticleSystemCustomData stream) const;
    void SetCustomParticleData(const std::vector<glm::vec4>& in, ParticleSystemCustomData stream);
    // The hits on `other` in the last step; returns how many.
    int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const;

    // Advances by `seconds` of simulation time (before simulationSpeed) as a frame would.
    void Simulate(float seconds);

    const std::vector<Particle>& particles() const { return particles_; }
    static const std::vector<ParticleSystem*>& active();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("main", main);
        v("emission", emission);
        v("shape", shape);
        v("noise", noise);
        v("colorOverLifetime", colorOverLifetime);
        v("sizeOverLifetime", sizeOverLifetime);
        v("collision", collision);
        v("externalForces", externalForces);
        v("useAutoRandomSeed", useAutoRandomSeed);
        v("randomSeed", randomSeed);
    }

private:
    struct Rng {
        uint64_t state = 1;
        uint32_t Next();
        float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    };
    void Restart();
    void Seed();
    void EmitOne();
    void RunEmission(float dt);
    void Step(float dt);
    void Collide(Particle& p, glm::vec3 worldNormal, Component* hitComponent);
    void SendCollisionMessages();
    void Remove(size_t i);

    std::vector<Particle> particles_;
    std::vector<glm::vec4> custom_[2];
    std::map<GameObject*, std::vector<ParticleCollisionEvent>> hits_;
    Rng rng_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    std::vector<int> burstsDone_;
    glm::vec3 noisePhase_{0};
    float simTime_ = 0;
};

void RegisterParticleTypes();
