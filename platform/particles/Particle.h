#pragma once
// One particle as GetParticles / SetParticles exchange it. Positions and velocities are in the
// system's simulation space (its object's local space, or world space).
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

class ParticleSystem;

struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    glm::vec3 rotation3D{0};  // degrees; billboards turn by z
    glm::vec3 angularVelocity3D{0};
    float startSize = 1;
    glm::vec4 startColor{1};
    float startLifetime = 1;
    float remainingLifetime = 1;  // a particle at or below zero is gone at the next step
    uint32_t randomSeed = 0;

    float rotation() const { return rotation3D.z; }
    void SetRotation(float degrees) { rotation3D.z = degrees; }
    // 0 when born, 1 when it dies (0 for a particle that never dies).
    float NormalizedAge() const;
    // Start size and colour with the system's over-lifetime modules applied.
    float GetCurrentSize(const ParticleSystem& system) const;
    glm::vec4 GetCurrentColor(const ParticleSystem& system) const;
};

// What a particle hit, for OnParticleCollision receivers (ParticleSystem::GetCollisionEvents).
struct ParticleCollisionEvent {
    glm::vec3 intersection{0};  // world space
    glm::vec3 normal{0};
    glm::vec3 velocity{0};
    Ref<Component> colliderComponent;  // the collider, or the plane's transform
};
