/*
 * Makes the particle components known to the type registry by name, exposes three ParticleSystem
 * methods to callers by name, and registers the particle shaders in the same call.
 */
#include "platform/engine/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/particles/WindZone.h"

void RegisterParticleTypes() {
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<ParticleSystem>("ParticleSystem");
    r.RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer");
    r.RegisterComponent<WindZone>("WindZone");
    r.RegisterMethod("Play", &ParticleSystem::Play);
    r.RegisterMethod("Clear", &ParticleSystem::Clear);
    r.RegisterMethod("Emit", &ParticleSystem::Emit);
    RegisterParticleShaders();
}
