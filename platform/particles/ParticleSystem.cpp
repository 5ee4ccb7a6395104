/*
 * Steps, emits and collides the particles of the enabled systems. The first system enabled
 * installs one frame hook, which calls Simulate on each live system; Simulate moves the old
 * particles, then emits new ones, then sends the collision messages. particles_ and the two
 * custom_ streams are parallel arrays, so code that adds, removes or resizes one must do the same
 * to the others. Emission draws from rng_, so the number and order of the draws decide what a
 * seeded run looks like.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <glm/gtc/constants.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/particles/WindZone.h"
#include "platform/particles/detail/ParticleWorld.h"
#include "platform/physics/Physics.h"

namespace {
constexpr glm::vec3 kGravity{0, -9.81f, 0};
// Floor for the cycle length: with a duration of 0 the loop in RunEmission would take steps of 0
// and never use up its time.
constexpr float kShortestCycle = 1e-4f;

}  // namespace

detail::ParticleWorld::ParticleWorld(Engine& engine) : engine_(engine) {}

void detail::ParticleWorld::Enable(ParticleSystem* system) {
    systems.push_back(system);
    if (hooked_) return;
    // From the first system on, so the phase keeps the order the libraries were first used in.
    hooked_ = true;
    engine_.AddHook(FramePhase::Animators, [this] {
        // A system's messages may enable or destroy others: walk a copy, by handle.
        std::vector<Ref<ParticleSystem>> live(systems.begin(), systems.end());
        const float dt = Time::deltaTime();
        // A handle whose system was destroyed earlier in the walk tests false. A system enabled
        // during the walk is not in the copy and waits for the next frame.
        for (auto& s : live)
            if (s) s->Simulate(dt);
    });
}

detail::ParticleWorld& detail::ParticleWorld::Get() {
    return Engine::Current().Subsystem<ParticleWorld>();
}

uint32_t ParticleSystem::Rng::Next() {
    // PCG32: small, fast and good enough for looks.
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t x = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates x right by rot. The mask keeps the left shift in range: for rot 0 it gives 0 instead
    // of 32, which would be undefined for a 32-bit value.
    return (x >> rot) | (x << ((32 - rot) & 31));
}

const std::vector<ParticleSystem*>& ParticleSystem::active() {
    return detail::ParticleWorld::Get().systems;
}

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    detail::ParticleWorld::Get().Enable(this);
}

// Only leaves the list. Particles, clock and play state stay, so enabling again resumes where the
// system stopped.
void ParticleSystem::OnDisable() {
    std::erase(detail::ParticleWorld::Get().systems, this);
}

// Runs once, from Play or the first emitted particle, whichever comes first. Later plays continue
// the same random stream, and a randomSeed changed after that has no effect.
void ParticleSystem::Seed() {
    const uint32_t seed =
        useAutoRandomSeed ? static_cast<uint32_t>(Random::Range(0, INT_MAX)) : randomSeed;
    rng_.state = (static_cast<uint64_t>(seed) << 1) | 1u;
    // The first output is thrown away: for a seed below 2^26 the state is still under 2^27, so the
    // shifts in Next give 0.
    rng_.Next();
    noisePhase_ = glm::vec3(rng_.Value(), rng_.Value(), rng_.Value()) * glm::two_pi<float>();
    seeded_ = true;
}

// Rewinds the emission clock only; living particles stay.
void ParticleSystem::Restart() {
    time_ = 0;
    delayLeft_ = std::max(0.0f, main.startDelay);
    emitCarry_ = 0;
    burstsDone_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Play() {
    if (!seeded_) Seed();
    // A playing system is not rewound. That includes a one-shot that has stopped emitting but
    // still has living particles.
    if (playing_) return;
    Restart();
    playing_ = emitting_ = true;
}

// Without clearing, the living particles go on ageing and moving, as Step does not look at
// playing_.
void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing_ = emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    custom_[0].clear();
    custom_[1].clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is dropped, not postponed. A negative maxParticles counts as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, main.maxParticles)) return;
    if (!seeded_) Seed();
    glm::vec3 pos(0), dir(0, 0, 1);
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere: {
                // A uniform z with a uniform angle spreads directions evenly over the sphere. The
                // ring is the circle's radius at that height, 0.8 for z = 0.6.
                const float z = rng_.Value() * 2 - 1, phi = rng_.Value() * glm::two_pi<float>();
                const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
                dir = {ring * std::cos(phi), ring * std::sin(phi), z};
                // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius,
                // and the inner half-radius ball holds an eighth of the volume.
                pos = dir * (shape.radius * std::cbrt(rng_.Value()));
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = (glm::vec3(rng_.Value(), rng_.Value(), rng_.Value()) - 0.5f) * shape.scale;
                break;
            case ParticleSystemShapeType::Cone: {
                // The square root fills the disc evenly by area; a draw of 0.25 lands at half the
                // radius.
                const float r = std::sqrt(rng_.Value()), phi = rng_.Value() * glm::two_pi<float>();
                // The lean grows with the distance from the axis. At 25 degrees the rim gets a
                // slope of about 0.47 and a particle halfway out about 0.23, while the centre goes
                // straight. The clamp stays below 90, where the tangent blows up.
                const float spread =
                    std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.9f))) * r;
                pos = glm::vec3(std::cos(phi), std::sin(phi), 0) * (r * shape.radius);
                dir = glm::normalize(glm::vec3(std::cos(phi) * spread, std::sin(phi) * spread, 1));
                break;
            }
        }
        pos += shape.position;
    }
    Particle p;
    // Each range takes its draw even when it is constant, so turning a range into a constant does
    // not shift the draws after it.
    p.startLifetime = p.remainingLifetime = main.startLifetime.Lerp(rng_.Value());
    const float speed = main.startSpeed.Lerp(rng_.Value());
    p.startSize = main.startSize.Lerp(rng_.Value());
    p.SetRotation(main.startRotation.Lerp(rng_.Value()));
    p.startColor = glm::mix(main.startColor.min, main.startColor.max, rng_.Value());
    p.randomSeed = rng_.Next();
    // World particles are converted once, at birth; moving the object afterwards does not drag
    // them along.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        pos = transform()->TransformPoint(pos);
        dir = transform()->TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * speed;
    particles_.push_back(p);
    custom_[0].emplace_back(0);
    custom_[1].emplace_back(0);
}

// Cuts dt at the ends of cycles, so a long frame can cover several. With duration 5, time_ 4.9 and
// dt 0.25, the first pass takes 0.1, the clock wraps, and the second pass takes 0.15.
void ParticleSystem::RunEmission(float dt) {
    if (!playing_ || !emitting_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // What overshoots the delay is emitted in the same frame: 0.1 left and dt 0.25 give 0.15
        // of emission.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    const float duration = std::max(main.duration, kShortestCycle);
    if (burstsDone_.size() != emission.bursts.size()) burstsDone_.resize(emission.bursts.size(), 0);
    float left = dt;
    for (;;) {
        const float step = std::min(left, duration - time_);
        if (emission.enabled) {
            // The fraction of a particle carries over. At 10 a second and dt 0.016 each frame adds
            // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12. The small bias counts
            // sums that rounding left just under a whole number.
            emitCarry_ += emission.rateOverTime * step;
            const int n = static_cast<int>(emitCarry_ + 1e-4f);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        time_ += step;
        left -= step;
        if (emission.enabled)
            for (size_t b = 0; b < emission.bursts.size(); ++b) {
                const Burst& burst = emission.bursts[b];
                // burstsDone_ counts the repeats already fired in this cycle. Time 1, 3 cycles and
                // interval 0.5 fall due at 1, 1.5 and 2, and a long step fires all that are due at
                // once.
                while (burstsDone_[b] < burst.cycles &&
                       burst.time + burstsDone_[b] * burst.repeatInterval <= time_ + 1e-5f) {
                    Emit(burst.count);
                    ++burstsDone_[b];
                }
            }
        if (time_ < duration - 1e-6f) break;
        if (!main.loop) {
            emitting_ = false;
            break;
        }
        time_ = 0;
        std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
        // With no time left, the new cycle's bursts at time 0 wait for the next call.
        if (left <= 0) break;
    }
}

// Moves the last particle into the gap, so removal is cheap but the order of particles is not
// stable.
void ParticleSystem::Remove(size_t i) {
    particles_[i] = particles_.back();
    particles_.pop_back();
    for (auto& c : custom_) {
        c[i] = c.back();
        c.pop_back();
    }
}

void ParticleSystem::Simulate(float seconds) {
    const float dt = seconds * main.simulationSpeed;
    // Hits stay readable through GetCollisionEvents until the next call clears them here.
    hits_.clear();
    Step(dt);
    RunEmission(dt);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;  // a one-shot ran out
    // Must stay last: a receiver may destroy this system.
    if (!hits_.empty()) SendCollisionMessages();
}

namespace {
// A collision plane with normal and point in the simulation space; the transform is what a hit
// reports.
struct Plane {
    glm::vec3 normal, point;
    Transform* transform;
};
}  // namespace

void ParticleSystem::Step(float dt) {
    if (particles_.empty() || dt <= 0) return;
    simTime_ += dt;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    Transform* self = transform();
    // Already multiplied by dt, so it is the velocity change of one step: about -0.196 for dt 0.02
    // and modifier 1.
    const glm::vec3 gravity =
        (local ? self->InverseTransformDirection(kGravity) : kGravity) * main.gravityModifier * dt;
    const bool wind = externalForces.enabled && !WindZone::active().empty();
    const bool needWorld =
        local &&
        (wind || (collision.enabled && collision.type == ParticleSystemCollisionType::World));
    const glm::mat4 toWorld = needWorld ? self->localToWorldMatrix() : glm::mat4(1);
    const glm::quat toLocal = local ? glm::inverse(self->rotation()) : glm::quat(1, 0, 0, 0);
    std::vector<Plane> planes;
    if (collision.enabled && collision.type == ParticleSystemCollisionType::Planes)
        for (const auto& ref : collision.planes)
            if (Transform* t = ref.get())
                planes.push_back(
                    {local ? self->InverseTransformDirection(t->up()) : t->up(),
                     local ? self->InverseTransformPoint(t->position()) : t->position(), t});
    const float windScale = externalForces.multiplier * dt;
    std::vector<detail::WindSample> zones;
    if (wind)
        for (const WindZone* z : WindZone::active()) zones.push_back(z->Sample(simTime_));
    const float noiseStep = noise.strength * dt;
    const float noiseTime = simTime_ * noise.scrollSpeed;
    // The index does not advance after a removal, because slot i then holds the former last
    // particle, which has not been stepped yet.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            Remove(i);
            continue;
        }
        p.velocity += gravity;
        if (wind) {
            const glm::vec3 at = local ? glm::vec3(toWorld * glm::vec4(p.position, 1)) : p.position;
            glm::vec3 force(0);
            for (const detail::WindSample& z : zones) force += z.At(at, simTime_);
            p.velocity += (local ? toLocal * force : force) * windScale;
        }
        const glm::vec3 from = p.position;
        p.position += p.velocity * dt;
        // Noise shifts the position and leaves the velocity alone, so a bounce does not reflect
        // it.
        if (noise.enabled)
            p.position +=
                detail::SineField(p.position * noise.frequency, noiseTime, noisePhase_) * noiseStep;
        p.rotation3D += p.angularVelocity3D * dt;
        if (collision.enabled) {
            const float r = p.startSize * collision.radiusScale * 0.5f;
            for (const Plane& plane : planes) {
                const float d = glm::dot(p.position - plane.point, plane.normal);
                // Only a crossing from the front counts; a particle that began the step behind the
                // contact distance passes through. With radius 0.5, going from 0.6 to 0.3 is a hit
                // and is pushed out by 0.2. The slack covers rounding for a particle resting
                // exactly at the radius.
                if (d >= r || glm::dot(from - plane.point, plane.normal) < r - 1e-4f) continue;
                p.position += plane.normal * (r - d);
                const glm::vec3 n = local ? self->TransformDirection(plane.normal) : plane.normal;
                Collide(p, n, plane.transform);
            }
            if (collision.type == ParticleSystemCollisionType::World) {
                const glm::vec3 a = local ? glm::vec3(toWorld * glm::vec4(from, 1)) : from;
                const glm::vec3 b =
                    local ? glm::vec3(toWorld * glm::vec4(p.position, 1)) : p.position;
                const float len = glm::length(b - a);
                RaycastHit hit;
                // The ray follows this step's path and reaches r further, so the particle's edge
                // hits before its centre. The length test avoids dividing by zero.
                if (len > 1e-7f &&
                    Physics::Raycast(Ray{a, (b - a) / len}, hit, len + r, collision.collidesWith,
                                     QueryTriggerInteraction::Ignore)) {
                    const glm::vec3 at = hit.point + hit.normal * r;
                    p.position = local ? self->InverseTransformPoint(at) : at;
                    Collide(p, hit.normal, hit.collider.get());
                }
            }
        }
        ++i;
    }
}

// The bounce itself, with `worldNormal` the surface's; the position is already put right.
void ParticleSystem::Collide(Particle& p, glm::vec3 worldNormal, Component* hitComponent) {
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const glm::vec3 n = local ? transform()->InverseTransformDirection(worldNormal) : worldNormal;
    const float into = glm::dot(p.velocity, n);
    // Acts only when moving into the surface. A speed of 4 into it comes back as 4 with bounce 1,
    // as 2 with 0.5, and with 0 the particle slides along.
    if (into < 0) p.velocity -= n * (into * (1 + collision.bounce));
    p.velocity *= 1 - std::clamp(collision.dampen, 0.0f, 1.0f);
    // This may take the lifetime below zero; the particle is then removed in the next step.
    p.remainingLifetime -= collision.lifetimeLoss * p.startLifetime;
    if (!collision.sendCollisionMessages || !hitComponent) return;
    const float r = p.startSize * collision.radiusScale * 0.5f;
    ParticleCollisionEvent e;
    const glm::vec3 at = local ? transform()->TransformPoint(p.position) : p.position;
    e.intersection = at - worldNormal * r;
    e.normal = worldNormal;
    // The velocity reported is the one after the bounce and dampening.
    e.velocity = local ? transform()->TransformDirection(p.velocity) : p.velocity;
    e.colliderComponent = hitComponent;
    hits_[hitComponent->gameObject()].push_back(e);
}

void ParticleSystem::SendCollisionMessages() {
    // The keys are copied to handles first, since a receiver may destroy objects or call Simulate,
    // which clears hits_.
    std::vector<Ref<GameObject>> others;
    for (auto& [go, events] : hits_) others.emplace_back(go);
    Ref<GameObject> self(gameObject());
    for (auto& other : others) {
        if (!other || !self) continue;
        SendToBehaviours(*self, [&](Behaviour* b) { b->OnParticleCollision(other.get()); });
        // Tested again because the first round may have destroyed either object. A system that hit
        // its own object gets only the first call.
        if (other && self && other.get() != self.get())
            SendToBehaviours(*other, [&](Behaviour* b) { b->OnParticleCollision(self.get()); });
    }
}

int ParticleSystem::GetCollisionEvents(GameObject* other,
                                       std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    auto it = hits_.find(other);
    if (it != hits_.end()) out = it->second;
    return static_cast<int>(out.size());
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

// `in` must not view particles_ itself, as assign does not allow that. Custom data stays with its
// index, not with the particle that had it.
void ParticleSystem::SetParticles(std::span<const Particle> in, int size) {
    size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(size));
    n = std::min(n, static_cast<size_t>(std::max(0, main.maxParticles)));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto& c : custom_) c.resize(n, glm::vec4(0));
}

int ParticleSystem::GetCustomParticleData(std::vector<glm::vec4>& out,
                                          ParticleSystemCustomData stream) const {
    out = custom_[static_cast<int>(stream)];
    return static_cast<int>(out.size());
}

void ParticleSystem::SetCustomParticleData(const std::vector<glm::vec4>& in,
                                           ParticleSystemCustomData stream) {
    auto& c = custom_[static_cast<int>(stream)];
    // Extra input is ignored and missing input leaves the old values, so the stream keeps the
    // length of particles_.
    for (size_t i = 0; i < c.size() && i < in.size(); ++i) c[i] = in[i];
}
