#pragma once
// A world with a helper that makes a particle system, still (no speed, long lived, born at the
// origin) unless the setup says otherwise.
#include "platform/particles/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

class ParticleFixture : public EngineFixture {
protected:
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem*)>& setup = {}) {
        return Make<ParticleSystem>([&](ParticleSystem* ps) {
            ps->main.startSpeed = 0;
            ps->main.startLifetime = 100;
            ps->emission.rateOverTime = 0;
            ps->shape.enabled = false;  // born at the origin, heading +Z
            if (setup) setup(ps);
        });
    }
};
