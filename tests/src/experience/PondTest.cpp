// Scene 3's pond on the manual clock: the swarm keeps to its volume, turns to where it goes and
// flees a touch; the water ripples under a held finger only while its secret is enabled; both
// hand their textures to the ground's water material; and the look of each time of day.
#include <cmath>

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/RendererMaterialSlot.h"
#include "tests/src/experience/StoryScenesFixture.h"

namespace story {
namespace {

// The pond's parts are created inactive and wired by hand, and Wake then activates them together,
// so no controller starts with half its references. Work that belongs before waking, such as
// setting a count or a renderer, must therefore precede Wake.
class Pond : public StoryScenes {
protected:
    // A ground with a matte material and the water as its second.
    MeshRenderer* Ground(int materials = 2) {
        auto* ground = Inactive<MeshRenderer>("Ground");
        std::vector<std::shared_ptr<Material>> list;
        for (int i = 0; i < materials; ++i) list.push_back(std::make_shared<Material>("Lit"));
        ground->SetSharedMaterials(list);
        return ground;
    }

    // A swarm of `count` over a 2 x 2 m volume centred on `at`, moved by hand.
    SwarmParticleController* Swarm(glm::vec3 at, int count = 12) {
        // The collider is the volume that bounds the swarm. Particle system and controller sit on
        // the same object, so all three share the centre `at`.
        auto* limit = Inactive<BoxCollider>("Swarm", at);
        limit->size = {2, 0.1f, 2};
        limit->isTrigger = true;
        auto* ps = limit->gameObject()->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // With no emission over time and no play on awake, the system adds nothing by itself, and
        // the particles counted in the tests are those the controller asked for.
        ps->emission.rateOverTime = 0;
        ps->shape.enabled = true;
        ps->shape.shapeType = ParticleSystemShapeType::Box;
        ps->shape.scale = {1.6f, 0.01f, 1.6f};
        auto* swarm = limit->gameObject()->AddComponent<SwarmParticleController>();
        swarm->LimitCollider = limit;
        swarm->SwarmParticles = ps;
        swarm->MaxSwarmCount = count;
        return swarm;
    }

    // Returns a copy. Changing an element has no effect on the swarm until the vector is handed
    // back through SetParticles, as the touch tests do.
    std::vector<Particle> Particles(SwarmParticleController* swarm) {
        std::vector<Particle> out;
        swarm->SwarmParticles->GetParticles(out);
        return out;
    }

    // Activates everything built so far. The two frames let the controllers finish starting, so
    // textures, limits and particles exist when the test reads them.
    void Wake() {
        Root()->SetActive(true);
        RunFrames(2);
    }
};

TEST_F(Pond, TheSwarmWandersInsideItsVolumeAndTurnsToWhereItGoes) {
    SwarmParticleController* swarm = Swarm({0, 0, 5});
    Wake();
    ASSERT_EQ(swarm->numActiveParticles, 12);
    // An infinite lifetime means that no particle expires during the 600 frames below, which is
    // what makes comparing them by index possible.
    EXPECT_TRUE(std::isinf(swarm->SwarmParticles->main.startLifetime.min));
    // The limits are taken from the controller after waking. For a 2 m box centred on (0, 0, 5)
    // they should lie at x from -1 to 1 and z from 4 to 6.
    const glm::vec3 lo = swarm->limitMin, hi = swarm->limitMax;
    EXPECT_NEAR(hi.x - lo.x, 2, 1e-4);
    std::vector<glm::vec3> start;
    for (const Particle& p : Particles(swarm)) start.push_back(p.position);
    // Checked after every frame and not just at the end, since a particle that leaves the volume
    // and comes back would otherwise pass.
    for (int frame = 0; frame < 600; ++frame) {
        RunFrames(1);
        for (const Particle& p : Particles(swarm)) {
            ASSERT_GE(p.position.x, lo.x - 1e-4f) << "frame " << frame;
            ASSERT_LE(p.position.x, hi.x + 1e-4f) << "frame " << frame;
            ASSERT_GE(p.position.z, lo.z - 1e-4f) << "frame " << frame;
            ASSERT_LE(p.position.z, hi.z + 1e-4f) << "frame " << frame;
        }
    }
    const std::vector<Particle> now = Particles(swarm);
    // Equal sizes are asserted before the loop below, which indexes `start` with positions from
    // `now`.
    ASSERT_EQ(now.size(), start.size()) << "none dies";
    float moved = 0;
    // Sums straight-line distances from start to end, not path lengths. The average over the swarm
    // must exceed 0.1 m, so a few particles that end near their start do no harm.
    for (size_t i = 0; i < now.size(); ++i) moved += glm::distance(now[i].position, start[i]);
    EXPECT_GT(moved / now.size(), 0.1f) << "they wander";

    // Heading: each one faces along its last step (the angle of goal minus position, negated).
    std::vector<Particle> before = Particles(swarm);
    // Exactly one frame separates `before` from the new positions, so the difference is the last
    // step, which the heading is measured against.
    RunFrames(1);
    int facing = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const glm::vec3 step = Particles(swarm)[i].position - before[i].position;
        // A step of almost no length has no usable direction, so that particle is passed over. It
        // still counts in the total that the final check halves.
        if (glm::length(glm::vec2(step.x, step.z)) < 1e-5f) continue;
        // Both components are negated, then the angle too. A step along +z gives atan2(-1, 0) =
        // -90 degrees and so a heading of 90; a step along -x gives 0.
        const float heading = -glm::degrees(std::atan2(-step.z, -step.x));
        // Angles wrap, so the shorter way round counts. A heading of 175 against a rotation of
        // -175 differs by 350, and min(350, 10) gives 10, which is within the 20 degrees allowed.
        float off = std::fmod(std::abs(heading - Particles(swarm)[i].rotation()), 360.0f);
        facing += std::min(off, 360 - off) < 20;
    }
    // With 12 particles at least 6 must face their step. The rest may have been skipped as
    // motionless or may be off by 20 degrees or more.
    EXPECT_GE(facing, static_cast<int>(before.size()) / 2);

    // Deactivating must stop the updates and reset the count at once: both are read without
    // running another frame.
    Root()->SetActive(false);
    EXPECT_FALSE(swarm->canUpdate);
    EXPECT_EQ(swarm->numActiveParticles, 0);
}

TEST_F(Pond, TheSwarmFleesTheTouchedPointOnlyWhileItIsTouched) {
    SwarmParticleController* swarm = Swarm({0, 0, 5}, 1);
    swarm->MoveSpeed = 0;  // the wander point stays under the particle
    Wake();
    std::vector<Particle> one = Particles(swarm);
    one[0].position = {0.1f, 0, 5.1f};
    swarm->SwarmParticles->SetParticles(one);
    // This vector holds x and z, so the world point (0.1, 0, 5.1) becomes {0.1, 5.1}. It has to
    // match the particle set above, or the particle would be drawn back to its old wander point
    // and the baseline check would fail.
    swarm->currentPositions[0] = {0.1f, 5.1f};
    // The baseline: with no touch, one second must leave the particle where it is. Movement after
    // this can then be put down to the touch.
    RunFor(1);
    EXPECT_NEAR(glm::distance(Particles(swarm)[0].position, one[0].position), 0, 1e-4f)
        << "untouched, it stays at its wander point";
    // The touch is 0.05 m short of the particle in both x and z, about 0.07 m away. That offset
    // gives the flight a known direction, towards larger x and z.
    const glm::vec3 touch{0.05f, 0, 5.05f};
    for (int i = 0; i < 60; ++i) {
        // Renewed before each frame, because the controller drops the point again after one. A
        // single call would push for one frame only.
        swarm->UpdateRepelPosition(touch);
        RunFrames(1);
    }
    const glm::vec3 fled = Particles(swarm)[0].position;
    EXPECT_GT(glm::distance(glm::vec2(fled.x, fled.z), glm::vec2(touch.x, touch.z)), 0.3f);
    EXPECT_GT(fled.x, 0.1f) << "away from the touch, not towards it";
    // The last frame has put the point back to (1000, 1000), far outside the 2 m volume, so it no
    // longer pushes a particle.
    EXPECT_EQ(swarm->repelPosition, glm::vec2(1000, 1000)) << "a touch lasts one frame";
}

// Held on the water: one ripple a frame under the finger and the swarm pushed off, but only
// while the water's secret is enabled.
TEST_F(Pond, TheWaterRipplesUnderAHeldFingerOnlyWhileItsSecretIsEnabled) {
    MeshRenderer* ground = Ground();
    SwarmParticleController* swarm = Swarm({0, 0, 5}, 1);
    // Without wandering, whatever movement the particle shows comes from the push of the water
    // controller.
    swarm->MoveSpeed = 0;
    auto* box = Inactive<BoxCollider>("Water", {0, 0, 5});
    box->size = {2, 0.1f, 2};
    box->isTrigger = true;
    auto* interaction = box->gameObject()->AddComponent<InteractionController>();
    interaction->DisabeOnInteract = false;  // the water keeps rippling after it is found
    auto* water = box->gameObject()->AddComponent<WaterAnimationControllerSC3>();
    water->interactionController = interaction;
    water->SwarmController = swarm;
    water->GroundRenderer = ground;
    // A size chosen by the test, so the width checked below shows that the texture follows this
    // setting.
    water->TextureSize = 64;
    auto* ripples = Inactive<ParticleSystem>("Ripples");
    ripples->main.playOnAwake = false;
    // The lifetime is far longer than the test and nothing is emitted over time. The particle
    // count is therefore the total of ripples ever emitted, and none is lost before it is read.
    ripples->main.startLifetime = 100;
    ripples->emission.rateOverTime = 0;
    water->RippleParticles = ripples;
    auto* rippleCamera = Inactive<Camera>("RippleCamera");
    water->RippleCamera = rippleCamera;
    // The camera looks from (0, 2, 3) to (0, 0, 5), down at 45 degrees. The touched point must lie
    // in its view, since the touch is injected in screen coordinates.
    camera->transform()->SetPosition({0, 2, 3});
    camera->transform()->LookAt({0, 0, 5});
    Wake();
    ASSERT_TRUE(water->rippleTexture);
    EXPECT_EQ(water->rippleTexture->width(), 64);
    // One texture links the two ends: the ripple camera renders into it and the ground's second
    // material reads it as `_NormalEffectTex`.
    EXPECT_EQ(rippleCamera->targetTexture, water->rippleTexture);
    EXPECT_EQ(ground->materials()[1]->GetTexture("_NormalEffectTex"), water->rippleTexture);

    // The box is 0.1 m high and centred at height 0, so y = 0.05 puts the point on its top face.
    const glm::vec3 at{0.3f, 0.05f, 5.2f};
    const glm::vec2 screen(camera->WorldToScreenPoint(at));
    // The finger is down for exactly `frames` frames: one Began and `frames` - 1 Stationary.
    // Lifting takes one more, so hold(10) runs 11 frames and should give 10 ripples.
    auto hold = [&](int frames) {
        InputSystem::InjectTouch(0, TouchPhase::Began, screen);
        RunFrames(1);
        for (int i = 1; i < frames; ++i) {
            InputSystem::InjectTouch(0, TouchPhase::Stationary, screen);
            RunFrames(1);
        }
        InputSystem::InjectTouch(0, TouchPhase::Ended, screen);
        RunFrames(1);
    };
    // The disabled case comes first, while the count is still 0 and the particle unmoved, so any
    // reaction would show.
    interaction->DisableAction();
    std::vector<Particle> one = Particles(swarm);
    // The particle is put right under the finger, where a push would act on it, and its wander
    // point is moved along so that it has no other reason to leave.
    one[0].position = at;
    swarm->SwarmParticles->SetParticles(one);
    swarm->currentPositions[0] = {at.x, at.z};
    hold(10);
    EXPECT_EQ(ripples->particleCount(), 0);
    EXPECT_NEAR(glm::distance(Particles(swarm)[0].position, at), 0, 1e-4f) << "not pushed";

    interaction->EnableAction();
    hold(10);
    EXPECT_EQ(ripples->particleCount(), 10) << "one a frame while held, none once lifted";
    // The emitter itself is moved under the finger. The 2 cm allow for the way from world to
    // screen and back again.
    EXPECT_NEAR(ripples->transform()->position().x, at.x, 0.02f);
    EXPECT_NEAR(ripples->transform()->position().z, at.z, 0.02f);
    EXPECT_GT(glm::distance(Particles(swarm)[0].position, at), 0.1f) << "pushed off";
    // Five frames without a finger: the count must stay at 10, so rippling ends with the touch.
    RunFrames(5);
    EXPECT_EQ(ripples->particleCount(), 10);
}

TEST_F(Pond, BothEffectTexturesGoToTheWaterMaterialAndASingleMaterialIsLeftAlone) {
    MeshRenderer* two = Ground(2);
    MeshRenderer* single = Ground(1);
    SwarmParticleController* swarm = Swarm({0, 0, 5});
    // The two swarms differ in what matters: this one has a ground with a water slot and a camera,
    // the other a ground with a single material and no camera.
    swarm->GroundRenderer = two;
    swarm->KrillCamera = Inactive<Camera>("KrillCamera");
    SwarmParticleController* other = Swarm({0, 0, 9});
    other->GroundRenderer = single;
    Wake();
    EXPECT_EQ(two->materials()[1]->GetTexture("_ParticleTex"), swarm->krillTexture);
    EXPECT_EQ(swarm->KrillCamera->targetTexture, swarm->krillTexture);
    EXPECT_EQ(swarm->krillTexture->width(), 256);
    // Slot 0 of the single-material ground must not receive the texture as a substitute for the
    // missing slot 1.
    EXPECT_EQ(single->materials()[0]->GetTexture("_ParticleTex"), nullptr);
    EXPECT_FALSE(other->groundWaterMaterial);
}

// The water's own material goes into the ground's slot before the pond takes it; a slot the
// renderer lacks is named in a warning and changes nothing.
TEST_F(Pond, TheWaterMaterialTakesItsSlotAndAMissingSlotIsReported) {
    MeshRenderer* ground = Ground();
    auto water = std::make_shared<Material>("Lit");
    water->name = "Water";
    auto* slot = Inactive<RendererMaterialSlot>("Slot");
    slot->Renderer = ground;
    slot->Index = 1;
    slot->material = water;
    // Points at slot 5 of a ground with two slots. It has a ground of its own, so a wrong write
    // can't be confused with the valid replacement above.
    auto* wrong = Inactive<RendererMaterialSlot>("Wrong");
    wrong->Renderer = Ground();
    wrong->Index = 5;
    wrong->material = water;
    auto* swarm = Swarm({0, 0, 5});
    swarm->GroundRenderer = ground;
    Wake();
    ASSERT_EQ(ground->sharedMaterials().size(), 2u);
    // The name survives the copy while the pointer differs, so both checks are needed: the right
    // material arrived, and the source asset isn't the one in use.
    EXPECT_EQ(ground->sharedMaterials()[1]->name, "Water");
    EXPECT_NE(ground->sharedMaterials()[1], water) << "each scene its own copy";
    // The swarm must hold the replaced material. Had it taken its material before the slot was
    // filled, it would go on writing to one that is no longer drawn.
    EXPECT_EQ(swarm->groundWaterMaterial, ground->materials()[1]);
    EXPECT_TRUE(log.Contains("no material slot 5"));
    EXPECT_NE(wrong->Renderer->sharedMaterials()[1]->name, "Water");
}

// One row for each time of day. `reflect` and `ambient` are the expected results, while
// `particles` only labels the trace.
struct LookCase {
    TimeType time;
    float reflect;
    const char* particles;
    const char* ambient;
};

TEST_F(Pond, TheLookOfEachTimeOfDay) {
    const LookCase cases[] = {{TimeType::Day, 0.8f, "Dust", "day"},
                              {TimeType::Night, 0.3f, "Fireflies", "night"}};
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.particles);
        // The time must be set before Wake, because the flow manager chooses its configuration
        // when it starts.
        daytime = c.time;
        auto* flow3 = Inactive<SceneFlowManagerSC3>("Flow3");
        auto* dust = Inactive<ParticleSystem>("Dust");
        auto* flies = Inactive<ParticleSystem>("Fireflies");
        flow3->ParticlesDust = dust;
        flow3->ParticlesFireflies = flies;
        flow3->WaterRenderer = Ground();
        auto* audio = Inactive<Controllers::SceneAudioController>("Ambient");
        audio->AudioAmbientSources = {audio->gameObject()->AddComponent<AudioSource>()};
        flow3->SceneAudioController = audio;
        auto* light = Inactive<Light>("Secondary");
        flow3->secundaryLight = light;
        Transform* place = Inactive<BoxCollider>("Place", {1, 2, 3})->transform();
        // Both configurations are built in each round, with different values in every field. The
        // flow manager has to choose, and a wrong choice shows in several checks at once.
        for (auto [time, slot] : {std::pair{TimeType::Day, &flow3->sceneConfigDay},
                                  std::pair{TimeType::Night, &flow3->sceneConfigNight}}) {
            auto* config = Inactive<SceneConfigSC3>(time == TimeType::Day ? "Day" : "Night");
            const bool day = time == TimeType::Day;
            config->Particles = day ? dust : flies;
            config->EnvironmentAudio = Tone(day ? "day" : "night");
            config->ReflectIntensity = day ? 0.8f : 0.3f;
            // The day has no transform for the light, so the position is checked for the night
            // alone. The angle applies in both.
            config->SecundaryLightTransform = day ? nullptr : place;
            config->SecundaryLightAngle = day ? 110 : 80;
            *slot = config;
        }
        Wake();
        EXPECT_EQ(dust->gameObject()->activeSelf(), c.time == TimeType::Day);
        EXPECT_EQ(flies->gameObject()->activeSelf(), c.time == TimeType::Night);
        EXPECT_FLOAT_EQ(flow3->WaterRenderer->materials()[1]->GetFloat("_ReflectIntensity"),
                        c.reflect);
        EXPECT_EQ(audio->AudioAmbientSources[0]->clip->Name(), c.ambient);
        EXPECT_TRUE(audio->AudioAmbientSources[0]->loop);
        EXPECT_FLOAT_EQ(light->spotAngle, c.time == TimeType::Day ? 110 : 80);
        if (c.time == TimeType::Night) {
            EXPECT_EQ(light->transform()->position(), glm::vec3(1, 2, 3));
        }
        // The next round creates objects with the same names, so this round's scene has to go
        // first.
        DropScene();
    }
}

TEST_F(Pond, TheLaneByNightSetsItsFireLightsGroundGlowAndSecondaryLight) {
    daytime = TimeType::Night;
    auto* flow2 = Inactive<SceneFlowManagerSC2>("Flow2");
    auto* fire = Inactive<LightEffects>("Fire");
    auto* glow = Inactive<LightEffects>("Glow");
    // The null entry stands for an unset reference in the list; applying the look must pass over
    // it.
    flow2->fireLights = {fire, nullptr};
    flow2->fireLightsGround = {glow};
    auto* light = Inactive<Light>("Secondary");
    flow2->secundaryLight = light;
    Transform* place = Inactive<BoxCollider>("Place", {0.5f, 1, -0.5f})->transform();
    place->SetRotation(glm::quat(glm::radians(glm::vec3(40, 10, 0))));
    auto* night = Inactive<SceneConfigSC2>("Night");
    night->LightInstensityMin = 1.1f;
    night->LightInstensityMax = 1.8f;
    night->GroundLightInstensityMin = 0.5f;
    night->GroundLightInstensityMax = 0.9f;
    night->SecundaryLightTransform = place;
    night->SecundaryLightAngle = 90;
    night->SecundaryLightIntensity = 1.2f;
    flow2->sceneConfigNight = night;
    // The day configuration keeps its defaults, so the values expected below are those written to
    // the night one.
    flow2->sceneConfigDay = Inactive<SceneConfigSC2>("Day");
    Wake();
    EXPECT_FLOAT_EQ(fire->LightInstensityMin, 1.1f);
    EXPECT_FLOAT_EQ(fire->LightInstensityMax, 1.8f);
    EXPECT_FLOAT_EQ(glow->LightInstensityMin, 0.5f);
    EXPECT_FLOAT_EQ(glow->LightInstensityMax, 0.9f);
    EXPECT_FLOAT_EQ(light->spotAngle, 90);
    EXPECT_FLOAT_EQ(light->intensity, 1.2f);
    EXPECT_NEAR(glm::distance(light->transform()->position(), place->position()), 0, 1e-5f);
    // A quaternion and its negative describe the same rotation, with dot products of 1 and -1. The
    // absolute value accepts either.
    EXPECT_NEAR(std::abs(glm::dot(light->transform()->rotation(), place->rotation())), 1, 1e-5f);
}

}  // namespace
}  // namespace story
