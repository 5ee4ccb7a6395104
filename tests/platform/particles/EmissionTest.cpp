/*
 * Checks when particles are born and how many are alive, by running a system on the manual clock
 * and comparing counts at chosen times. The tests also cover play, stop and clear, repeatable
 * randomness from a seed, and systems loaded from JSON. Systems come from the fixture with a rate
 * of zero, so a test sees just the emission it asks for.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/particles/WindZone.h"
#include "tests/platform/particles/ParticleFixture.h"

using Emission = ParticleFixture;

// Counts at given times for rates, delays, bursts, simulation speed and the particle cap;
// frames are 1/60 s on the manual clock.
TEST_F(Emission, CountsFollowTheClock) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem*)> setup;
        std::vector<std::pair<double, int>> counts;  // seconds since start, particles
    };
    const std::vector<Case> cases = {
        {"rate 10", [](auto* ps) { ps->emission.rateOverTime = 10; }, {{0.5, 5}, {1.0, 10}, {3.0, 30}}},
        {"start delay", [](auto* ps) {
             ps->emission.rateOverTime = 10;
             // The delay holds back the rate as well: at 1.0 s only 0.5 s of emission has passed,
             // and 10 × 0.5 = 5.
             ps->main.startDelay = 0.5f;
         },
         {{0.45, 0}, {1.0, 5}}},
        {"half simulation speed", [](auto* ps) {
             ps->emission.rateOverTime = 10;
             ps->main.simulationSpeed = 0.5f;
         },
         {{1.0, 5}, {2.0, 10}}},
        {"bursts", [](auto* ps) {
             // A burst is time, count, cycles and interval. The first gives 5 at 0 s; the second
             // gives 2 at 0.5, 0.75 and 1.0 s, so the count goes 5, 7, 9, 11. At 2 s the loop
             // starts over and the first burst fires again: 16.
             ps->emission.bursts = {{0, 5, 1, 0}, {0.5f, 2, 3, 0.25f}};
             ps->main.duration = 2;
         },
         {{0.1, 5}, {0.55, 7}, {0.8, 9}, {1.05, 11}, {1.9, 11}, {2.1, 16}}},
        {"capped", [](auto* ps) {
             ps->emission.rateOverTime = 100;
             // A second at this rate would make 100, but births stop at the cap of 20.
             ps->main.maxParticles = 20;
         },
         {{1.0, 20}}},
        {"lifetime 0.5", [](auto* ps) {
             ps->emission.rateOverTime = 10;
             // Deaths balance births once the first particles expire: 10 a second × 0.5 s leaves 5
             // alive.
             ps->main.startLifetime = 0.5f;
         },
         {{2.0, 5}}},
        {"one shot", [](auto* ps) {
             ps->emission.rateOverTime = 10;
             ps->main.loop = false;
             ps->main.duration = 1;
             // Emission ends at 1 s with the five born after 0.5 s alive. At 1.4 s just the last
             // one, born at 1.0 s, is left, and it is gone by 1.6 s.
             ps->main.startLifetime = 0.5f;
         },
         {{1.0, 5}, {1.4, 1}, {1.6, 0}}},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = MakeSystem(c.setup);
        const double start = clock.Now();
        for (auto [t, n] : c.counts) {
            // Times count from start, so each run covers what is left to the next check. The tiny
            // extra keeps rounding in the subtraction from landing just short of a frame.
            RunFor(start + t - clock.Now() + 1e-6);
            EXPECT_EQ(ps->particleCount(), n) << c.name << " at " << t << " s";
        }
        // The clock is not reset between cases, which is why each one reads its own start.
        DestroyImmediate(ps->gameObject());
    }
}

TEST_F(Emission, PlayStopClearAndEmit) {
    ParticleSystem* ps = MakeSystem([](auto* p) {
        p->main.playOnAwake = false;
        p->emission.rateOverTime = 10;
    });
    RunFor(1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);  // emits while stopped
    EXPECT_EQ(ps->particleCount(), 3);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    RunFor(1);
    // The 3 emitted by hand are still there, and one second of playing adds 10.
    EXPECT_EQ(ps->particleCount(), 13);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    RunFor(1);
    EXPECT_EQ(ps->particleCount(), 13);  // stopping keeps the particles
    ps->Clear();
    // Stopped means neither playing nor holding particles, so it is checked after Clear; after
    // Stop alone the system was still alive.
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    RunFor(0.5);
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);

    // The one-shot that ran out is not playing; playing it again starts a new cycle.
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 1;
    ps->Play();
    // The last particle is born at 0.5 s and lives 1 s, so at 1.2 s some remain and at 2.2 s none
    // do.
    RunFor(1.2);
    EXPECT_TRUE(ps->isPlaying());  // done emitting, particles still alive
    EXPECT_FALSE(ps->isEmitting());
    RunFor(1);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    RunFor(0.25);
    EXPECT_TRUE(ps->isPlaying());
    // A quarter second at 10 a second is 2.5, and just the whole particles are born.
    EXPECT_EQ(ps->particleCount(), 2);
}

// Randomness comes from the engine's seed (or the system's own fixed seed): a rerun repeats.
TEST_F(Emission, SeededRunsRepeat) {
    // Builds a system from scratch after resetting the engine's generator, so two runs differ only
    // by the arguments.
    auto run = [&](uint32_t engineSeed, bool fixed) {
        Random::InitState(engineSeed);
        ParticleSystem* ps = MakeSystem([&](auto* p) {
            p->main.startSpeed = ParticleRange(1, 3);
            p->main.startSize = ParticleRange(0.5f, 1);
            p->shape.shapeType = ParticleSystemShapeType::Sphere;
            p->useAutoRandomSeed = !fixed;
            // Set in both modes, yet it counts only when the automatic seed is off; otherwise runs
            // with engine seeds 5 and 6 would match.
            p->randomSeed = 77;
        });
        ps->Emit(20);
        std::vector<Particle> out;
        ps->GetParticles(out);
        DestroyImmediate(ps->gameObject());
        return out;
    };
    auto same = [](const std::vector<Particle>& a, const std::vector<Particle>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || a[i].startSize != b[i].startSize)
                return false;
        return true;
    };
    EXPECT_TRUE(same(run(5, false), run(5, false)));
    EXPECT_FALSE(same(run(5, false), run(6, false)));
    // Different engine seeds, same particles: the fixed seed alone decides.
    EXPECT_TRUE(same(run(5, true), run(6, true)));
}

TEST_F(Emission, SystemsComeFromSceneData) {
    // The JSON names components by type, so the types are registered before loading.
    RegisterParticleTypes();
    // A range may be one number or a [min, max] pair, and enums are given as numbers:
    // simulationSpace 1 loads as World and shapeType 5 as Box.
    const char* doc = R"({"objects":[{"id":1,"name":"Snow","components":[{"type":"ParticleSystem","fields":{
      "main":{"startLifetime":[1,2],"startSize":0.1,"startColor":[[1,1,1,1],[0.5,0.5,1,1]],"maxParticles":50,
              "simulationSpace":1,"playOnAwake":false},
      "emission":{"rateOverTime":800,"bursts":[{"time":0.5,"count":7}]},
      "shape":{"shapeType":5,"scale":[4,0,4]},
      "externalForces":{"enabled":true}}},
      {"type":"WindZone","fields":{"windMain":0.2,"windTurbulence":0.5,"windPulseMagnitude":0.2,"windPulseFrequency":0.2}}]}]})";
    PrefabLoadResult r = LoadObjects(Json::parse(doc));
    ASSERT_EQ(r.error, "");
    auto* ps = r.roots[0]->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->main.startLifetime, ParticleRange(1, 2));
    EXPECT_EQ(ps->main.startSize, ParticleRange(0.1f));
    EXPECT_EQ(ps->main.startColor.max, glm::vec4(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->shape.shapeType, ParticleSystemShapeType::Box);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count, 7);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FLOAT_EQ(r.roots[0]->GetComponent<WindZone>()->windTurbulence, 0.5f);

    // A value of the wrong kind must show up as a load error that says what was expected.
    const char* bad = R"({"objects":[{"id":1,"components":[{"type":"ParticleSystem","fields":{"main":{"startSize":"big"}}}]}]})";
    PrefabLoadResult broken = LoadObjects(Json::parse(bad));
    EXPECT_NE(broken.error.find("expected a number or [min, max]"), std::string::npos) << broken.error;
}
