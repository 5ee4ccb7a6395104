/*
 * Checks what particles do once they are born: the region and direction they start with, the
 * forces that move them, collisions, and changes over their lifetime. Systems from the fixture
 * start still at the origin, so movement comes from what a test turns on. Most tests emit by hand,
 * run the clock and compare positions or velocities with values worked out from simple motion.
 * Others write particles in directly, or use behaviours that listen for collision messages.
 */
#include <gtest/gtest.h>

#include "platform/particles/WindZone.h"
#include "platform/physics/PrimitiveColliders.h"
#include "tests/platform/particles/ParticleFixture.h"

namespace {
// Compares each axis, edges included. The slack absorbs rounding and matters most for the cone,
// whose bounds have no depth at all.
bool Inside(const Bounds& b, glm::vec3 p, float slack = 1e-4f) {
    return glm::all(glm::greaterThanEqual(p, b.min() - slack)) &&
           glm::all(glm::lessThanEqual(p, b.max() + slack));
}

// Keeps the names of the objects reported to it, in order of arrival. It can sit on the particle
// system's object or on a collider's, so a test can look at both ends of a collision.
struct CollisionProbe : Behaviour {
    std::vector<std::string> hits;
    void OnParticleCollision(GameObject* other) override { hits.push_back(other->name()); }
};
}  // namespace

using Simulation = ParticleFixture;

// Where particles start and which way they leave, for each shape, in local and world space
// (the system sits at x = 10, turned a quarter about y).
TEST_F(Simulation, ShapesKeepParticlesInTheirBounds) {
    struct Case {
        const char* name;
        ParticleSystemShapeType shape;
        Bounds bounds;        // of positions, in the system's space
        float maxAngleFromZ;  // degrees between velocity and +Z
    };
    // Bounds take a centre and half sizes, so the 2x4x6 box has {1, 2, 3}. An angle of 180 accepts
    // any direction. The cone's zero depth means that its particles are born on the base disc.
    const Case cases[] = {
        {"sphere r 2", ParticleSystemShapeType::Sphere, {{0, 0, 0}, {2, 2, 2}}, 180},
        {"box 2x4x6", ParticleSystemShapeType::Box, {{0, 0, 0}, {1, 2, 3}}, 0.01f},
        {"cone r 2, 30 degrees", ParticleSystemShapeType::Cone, {{0, 0, 0}, {2, 2, 0}}, 30.01f},
    };
    for (const Case& c : cases) {
        for (auto space :
             {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
            ParticleSystem* ps = MakeSystem([&](auto* p) {
                p->transform()->SetPosition({10, 0, 0});
                p->transform()->SetEulerAngles({0, 90, 0});
                p->main.simulationSpace = space;
                p->main.startSpeed = 1;
                p->shape.enabled = true;
                p->shape.shapeType = c.shape;
                // Radius, angle and scale are set for each shape alike. The sphere and cone must
                // still keep to radius 2, so scale may stretch the box but not them.
                p->shape.radius = 2;
                p->shape.angle = 30;
                p->shape.scale = {2, 4, 6};
            });
            ps->Emit(500);
            const bool world = space == ParticleSystemSimulationSpace::World;
            Transform* t = ps->transform();
            for (const Particle& p : ps->particles()) {
                // World particles hold world coordinates and are brought back into the system's
                // space, so one table of bounds serves both modes.
                const glm::vec3 local = world ? t->InverseTransformPoint(p.position) : p.position;
                const glm::vec3 dir =
                    glm::normalize(world ? t->InverseTransformDirection(p.velocity) : p.velocity);
                ASSERT_TRUE(Inside(c.bounds, local)) << c.name << (world ? " world" : " local");
                if (c.shape == ParticleSystemShapeType::Sphere) {
                    // The bounds alone would let corners through: (1.9, 1.9, 1.9) is inside them
                    // but about 3.3 from the centre.
                    ASSERT_LE(glm::length(local), 2.0001f) << c.name;
                }
                // Rounding can leave dir.z slightly above 1, where acos gives NaN and the
                // comparison would fail, hence the clamp.
                ASSERT_LE(glm::degrees(std::acos(std::clamp(dir.z, -1.0f, 1.0f))), c.maxAngleFromZ)
                    << c.name;
            }
            // Moving the system carries local particles along and leaves world ones behind.
            auto seen = [&] {
                // Gives the first particle's place in the world, whichever space it is stored in.
                return world ? ps->particles()[0].position
                             : t->TransformPoint(ps->particles()[0].position);
            };
            const glm::vec3 before = seen();
            t->SetPosition({20, 0, 0});
            // The system moves from x = 10 to x = 20, so a local particle shifts by 10 and a world
            // one by nothing.
            const glm::vec3 expected = world ? before : before + glm::vec3(10, 0, 0);
            EXPECT_NEAR(glm::distance(seen(), expected), 0, 1e-3) << c.name;
            DestroyImmediate(ps->gameObject());
        }
    }
}

TEST_F(Simulation, GravityWindAndNoiseMoveParticles) {
    ParticleSystem* falling = MakeSystem([](auto* p) { p->main.gravityModifier = 1; });
    falling->Emit(1);
    RunFor(1);
    // One second at 9.81 a second squared; the tolerance leaves room for a frame more or less,
    // which is worth 9.81 / 60 = 0.16.
    EXPECT_NEAR(falling->particles()[0].velocity.y, -9.81f, 0.2f);

    // A wind of 2 along +X with no pulse or turbulence: 2 units a second squared, but only for
    // systems with external forces on.
    GameObject* windObject = GameObject::Create("Wind");
    // The zone blows along its own +Z, which a quarter turn about y points to +X.
    windObject->transform()->SetEulerAngles({0, 90, 0});
    auto* wind = windObject->AddComponent<WindZone>();
    wind->windMain = 2;
    wind->windTurbulence = 0;
    wind->windPulseMagnitude = 0;
    ParticleSystem* blown = MakeSystem([](auto* p) { p->externalForces.enabled = true; });
    ParticleSystem* sheltered = MakeSystem();
    blown->Emit(1);
    sheltered->Emit(1);
    RunFor(1);
    EXPECT_NEAR(blown->particles()[0].velocity.x, 2.0f, 0.05f);
    // Half of 2 × 1² is 1. Moving in steps of 1/60 s can add about 0.017 to that, well within the
    // tolerance.
    EXPECT_NEAR(blown->particles()[0].position.x, 1.0f, 0.05f);
    // External forces are off by default, so the comparison can be exact.
    EXPECT_EQ(sheltered->particles()[0].velocity, glm::vec3(0));

    // Pulse: main × (1 + magnitude × sin(2π f t)); turbulence stays within its amount.
    wind->windPulseMagnitude = 0.5f;
    wind->windPulseFrequency = 0.25f;
    EXPECT_NEAR(wind->ForceAt({0, 0, 0}, 1).x, 3.0f, 1e-4);  // sin(π/2) = 1
    // Three quarters through the cycle the sine is -1, so the force is 2 × (1 - 0.5) = 1.
    EXPECT_NEAR(wind->ForceAt({0, 0, 0}, 3).x, 1.0f, 1e-4);
    wind->windTurbulence = 0.5f;
    // Takes the expected pulse away and bounds what is left. Turbulence may reach 0.5 on each
    // axis, so the length of the vector may reach 0.5 × √3. Place and time both vary, to sample
    // different values.
    for (float t = 0; t < 5; t += 0.37f) {
        const glm::vec3 f = wind->ForceAt({t, 2 * t, -t}, t);
        EXPECT_LE(
            glm::length(
                f - glm::vec3(2 * (1 + 0.5f * std::sin(glm::two_pi<float>() * 0.25f * t)), 0, 0)),
            0.5f * std::sqrt(3.0f) + 1e-3f);
    }
    wind->mode = WindZoneMode::Spherical;
    wind->radius = 10;
    wind->windTurbulence = 0;
    wind->windPulseMagnitude = 0;
    // Strength falls off evenly with distance: 2 × (1 - 5 / 10) = 1.
    EXPECT_NEAR(wind->ForceAt({0, 5, 0}, 0).y, 1.0f,
                1e-4);  // outward, half strength at half radius
    // Beyond the radius of 10 there is no wind at all.
    EXPECT_EQ(wind->ForceAt({0, 11, 0}, 0), glm::vec3(0));

    ParticleSystem* noisy = MakeSystem([](auto* p) {
        p->noise.enabled = true;
        p->noise.strength = 1;
    });
    noisy->Emit(10);
    RunFor(1);
    for (const Particle& p : noisy->particles())
        EXPECT_LE(glm::length(p.position), std::sqrt(3.0f) + 1e-3f);
    EXPECT_GT(glm::length(noisy->particles()[0].position), 0.01f);
}

// Particles fall on a plane and on a floor collider: they stop at their radius above it, the
// bounce keeps the share asked for, and the messages name what was hit.
TEST_F(Simulation, CollisionsBounceAndReport) {
    GameObject* floorObject = GameObject::Create("Floor");
    floorObject->transform()->SetPosition({0, -1, 0});
    auto* floor = floorObject->AddComponent<BoxCollider>();
    floor->size = {10, 0.2f, 10};  // top at y = -0.9
    GameObject* plane = GameObject::Create("Plane");
    plane->transform()->SetPosition({0, -2, 0});
    auto* floorProbe = floorObject->AddComponent<CollisionProbe>();

    struct Case {
        const char* name;
        ParticleSystemCollisionType type;
        float bounce;
        float restY;
        const char* hit;
    };
    // The radius is half the start size, 0.1, so the rest heights are -1.9 and -0.8. The plane
    // lies below the floor, so the first case also shows that a system set to Planes falls through
    // colliders.
    const Case cases[] = {
        {"plane, no bounce", ParticleSystemCollisionType::Planes, 0, -2 + 0.1f, "Plane"},
        {"world, no bounce", ParticleSystemCollisionType::World, 0, -0.9f + 0.1f, "Floor"},
    };
    for (const Case& c : cases) {
        floorProbe->hits.clear();
        ParticleSystem* ps = MakeSystem([&](auto* p) {
            p->main.gravityModifier = 1;
            p->main.startSize = 0.2f;
            p->collision.enabled = true;
            p->collision.type = c.type;
            p->collision.planes = {plane->transform()};
            p->collision.bounce = c.bounce;
            p->collision.sendCollisionMessages = true;
        });
        auto* probe = ps->gameObject()->AddComponent<CollisionProbe>();
        ps->Emit(1);
        // The longer fall, 1.9 units, takes about 0.62 s, which leaves time to settle.
        RunFor(2);
        const Particle& p = ps->particles()[0];
        EXPECT_NEAR(p.position.y, c.restY, 0.02f) << c.name;
        // Gravity adds about 0.16 in a single frame, so a resting particle may not read exactly
        // zero.
        EXPECT_NEAR(p.velocity.y, 0, 0.2f) << c.name;
        ASSERT_FALSE(probe->hits.empty()) << c.name;
        // Just the first name is compared, since a particle lying on a surface may be reported
        // again.
        EXPECT_EQ(probe->hits.front(), c.hit) << c.name;
        if (c.type == ParticleSystemCollisionType::World) {
            ASSERT_FALSE(floorProbe->hits.empty());
            // The message goes both ways: the floor is told the name of the system's object.
            EXPECT_EQ(floorProbe->hits.front(), "ParticleSystem");
        }
        DestroyImmediate(ps->gameObject());
    }

    // A full bounce sends the particle back up about as fast as it came.
    ParticleSystem* ball = MakeSystem([&](auto* p) {
        p->main.startSize = 0.2f;
        p->main.startSpeed = 0;
        p->collision.enabled = true;
        p->collision.planes = {plane->transform()};
        p->collision.bounce = 1;
        p->collision.sendCollisionMessages = true;
    });
    Particle drop;
    drop.position = {0, -1.5f, 0};
    drop.velocity = {0, -3, 0};
    // Built by hand, so it gets its lifetime here and not from the system's settings.
    drop.startLifetime = drop.remainingLifetime = 10;
    ball->SetParticles(std::vector<Particle>{drop});
    // Unhindered, the particle would go from -1.5 to -2.4 in this time, past the plane at -2, so
    // an upward velocity can only come from the bounce.
    RunFor(0.3);
    EXPECT_NEAR(ball->particles()[0].velocity.y, 3, 1e-3);
    EXPECT_GT(ball->particles()[0].position.y, -1.9f);
}

// Particles and their custom data are read and written as separate arrays matched by index. The
// test checks that the pairing survives when a particle dies.
TEST_F(Simulation, GetAndSetParticlesWithCustomData) {
    ParticleSystem* ps = MakeSystem([](auto* p) {
        p->main.startLifetime = std::numeric_limits<float>::infinity();
        p->main.maxParticles = 20;
    });
    // Five more than the cap, so 20 are kept.
    ps->Emit(25);
    ASSERT_EQ(ps->particleCount(), 20);
    std::vector<Particle> buffer(20);
    ASSERT_EQ(ps->GetParticles(std::span<Particle>(buffer)), 20);
    std::vector<glm::vec4> custom;
    ASSERT_EQ(ps->GetCustomParticleData(custom, ParticleSystemCustomData::Custom1), 20);
    for (int i = 0; i < 20; ++i) {
        // Position, rotation and custom value all carry the same index i, so each survivor can be
        // matched later without relying on the order they come back in.
        buffer[i].position = {static_cast<float>(i), 0, 0};
        buffer[i].SetRotation(10.0f * i);
        custom[i] = {static_cast<float>(i), 0, 0, 0};
    }
    buffer[3].remainingLifetime = 0;  // gone at the next step
    ps->SetParticles(buffer, 20);
    ps->SetCustomParticleData(custom, ParticleSystemCustomData::Custom1);
    RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 19);
    ps->GetCustomParticleData(custom, ParticleSystemCustomData::Custom1);
    std::vector<Particle> back;
    ps->GetParticles(back);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].position.x, custom[i].x) << "custom data follows its particle";
        EXPECT_EQ(back[i].rotation(), 10 * back[i].position.x);
        EXPECT_TRUE(std::isinf(back[i].remainingLifetime));
        // Dividing infinity by infinity would give NaN, so an endless particle has to report age
        // 0.
        EXPECT_EQ(back[i].NormalizedAge(), 0);
    }
}

TEST_F(Simulation, ColourAndSizeOverLifetime) {
    ParticleSystem* ps = MakeSystem([](auto* p) {
        p->main.startLifetime = 2;
        p->main.startSize = 2;
        p->main.startColor = glm::vec4(1, 1, 1, 1);
        p->colorOverLifetime.enabled = true;
        // Halfway from opaque red to clear blue is (0.5, 0, 0.5, 0.5).
        p->colorOverLifetime.color.keys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}};
        p->sizeOverLifetime.enabled = true;
        // The curve falls from 1 to 0 and scales the start size, so at half age the size is 2 ×
        // 0.5 = 1.
        p->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0);
    });
    ps->Emit(1);
    RunFor(1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.NormalizedAge(), 0.5f, 0.01f);
    EXPECT_NEAR(p.GetCurrentSize(*ps), 1.0f, 0.02f);
    const glm::vec4 c = p.GetCurrentColor(*ps);
    EXPECT_NEAR(c.x, 0.5f, 0.01f);
    EXPECT_NEAR(c.z, 0.5f, 0.01f);
    EXPECT_NEAR(c.w, 0.5f, 0.01f);
}

// A collider's behaviour that destroys its own object when a particle hits it is still running:
// the object goes at the end of the frame, as from any other hook.
TEST_F(Simulation, DestroyImmediateOfItselfFromACollisionWaitsForTheEndOfTheFrame) {
    struct SelfDestroyer : Behaviour {
        int hits = 0;
        void OnParticleCollision(GameObject*) override {
            DestroyImmediate(gameObject());
            ++hits;  // still its own memory
        }
    };
    GameObject* floorObject = GameObject::Create("Floor");
    floorObject->transform()->SetPosition({0, -1, 0});
    floorObject->AddComponent<BoxCollider>()->size = {10, 0.2f, 10};
    floorObject->AddComponent<SelfDestroyer>();
    // The reference tests false once the object is destroyed, whereas the raw pointer would be
    // left dangling.
    Ref<GameObject> floor(floorObject);
    ParticleSystem* ps = MakeSystem([&](auto* p) {
        p->main.gravityModifier = 1;
        p->main.startSize = 0.2f;
        p->collision.enabled = true;
        p->collision.type = ParticleSystemCollisionType::World;
        p->collision.sendCollisionMessages = true;
    });
    ps->Emit(1);
    log.Clear();
    RunFor(2);
    EXPECT_FALSE(floor) << "gone by the end of the frame";
    // Exactly one message: a floor that outlived the frame could be hit again and log another.
    EXPECT_EQ(log.Count("use Destroy"), 1);
}
