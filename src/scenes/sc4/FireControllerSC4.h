/*
 * Declares two effect players and the settings that shape them. FireControllerSC4 has paired
 * calls, StartFire with StopFire and StartFlames with StopFlames, plus the force burst and a Reset
 * that also runs on wake, enable and disable. DartflockAnimationController works by index, where
 * the same number picks an emitter, a sound and a light. Values visited by Fields are the tuning;
 * the public tween lists are working state.
 */
#pragma once
// The campfire: lit and put out in staggered steps across its emitters, with its crackling
// loop, a flickering fire light, a flame burst (light and roar), a force burst (particles and
// a thump) and the embers' glow on the ground. Every step waits in real time, so a paused or
// slowed scene still finishes the lighting it began. Main thread only.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/RendererComponent.h"
#include "platform/tween/Tween.h"
#include "src/render/SmallEffects.h"

namespace Vexo::Kestrani {

// Names ending in IN serve StartFire and those in OUT serve StopFire; each side has its own
// emitter list, which may hold the same emitters or others.
class FireControllerSC4 : public Behaviour {
public:
    std::vector<Ref<ParticleSystem>> FireParticlesIN;
    // Delay added per emitter: by the default the first starts at once and the third after 0.4 s.
    float FireStepIN = 0.2f;
    float SimulationSpeedIN = 0.8f;
    float StartSizeMinIN = 0.7f;
    float StartSizeMaxIN = 1;
    float LifetimeIN = 1;
    Ref<AudioSource> FireLoopAudioSource;
    float FireAudioVolume = 0.7f;
    float FireAudioTimeIn = 0.3f;
    float FireAudioTimeOut = 1;
    std::vector<Ref<ParticleSystem>> FireParticlesOUT;
    // When false, StopFire leaves the emitters running in their OUT shape.
    bool StopOnOUT = false;
    // Counted from the StopFire call plus the emitter's stagger; FireStartOUT isn't added.
    float StopOnOUTDelay = 0;
    float FireStartOUT = 0;
    float FireStepOUT = 0.2f;
    float SimulationSpeedOUT = 1;
    float StartSizeMinOUT = 0.2f;
    float StartSizeMaxOUT = 0.3f;
    float LifetimeOUT = 1;
    Ref<FireLightEffect> LightObject;
    float LightObjectIntensityIn = 1;
    float LightObjectTimeIn = 1;
    float LightObjectDelayIn = 0;
    // Above zero by default, so a dim light stays on after StopFire until Reset takes it to zero.
    float LightObjectIntensityOut = 0.3f;
    float LightObjectTimeOut = 4;
    float LightObjectDelayOut = 0.5f;
    Ref<FireLightEffect> FlameObject;
    float FlameIntensity = 30;
    float FlameTimeIn = 0.4f;
    float FlameTimeOut = 4;
    Ref<AudioSource> FlameAudioSource;
    float FlameAudioVolume = 1;
    float FlameAudioTimeIn = 0.1f;
    float FlameAudioTimeOut = 0.5f;
    Ref<RendererComponent> GroundRenderer;
    // The value the material's _Emission rises to from where it stands; Reset puts it back to 0.
    float GroundIntensity = 10;
    float GroundTime = 5;
    float GroundDelay = 1.5f;
    Ref<AudioSource> ForceAudioSource;
    std::vector<Ref<ParticleSystem>> ForceParticles;
    // Pending delayed steps, one per emitter.
    std::vector<Tween> FireInTweens, FireOutTweens, FireOutStopTweens;

    void StartFire();
    void StopFire();
    void StartFlames();
    void StopFlames();
    void StartForceParticles();
    void ForceSound();
    void Reset();

    void Awake() override;
    // Enabling starts from an unlit fire, and disabling cancels the pending steps and silences the
    // sounds.
    void OnEnable() override { Reset(); }
    void OnDisable() override { Reset(); }
    void OnDestroy() override;

    // The tween lists aren't visited, as Awake, StartFire and StopFire size and fill them at run
    // time.
    template <class V>
    void Fields(V& v) {
        v("FireParticlesIN", FireParticlesIN);
        v("FireStepIN", FireStepIN);
        v("SimulationSpeedIN", SimulationSpeedIN);
        v("StartSizeMinIN", StartSizeMinIN);
        v("StartSizeMaxIN", StartSizeMaxIN);
        v("LifetimeIN", LifetimeIN);
        v("FireLoopAudioSource", FireLoopAudioSource);
        v("FireAudioVolume", FireAudioVolume);
        v("FireAudioTimeIn", FireAudioTimeIn);
        v("FireAudioTimeOut", FireAudioTimeOut);
        v("FireParticlesOUT", FireParticlesOUT);
        v("StopOnOUT", StopOnOUT);
        v("StopOnOUTDelay", StopOnOUTDelay);
        v("FireStartOUT", FireStartOUT);
        v("FireStepOUT", FireStepOUT);
        v("SimulationSpeedOUT", SimulationSpeedOUT);
        v("StartSizeMinOUT", StartSizeMinOUT);
        v("StartSizeMaxOUT", StartSizeMaxOUT);
        v("LifetimeOUT", LifetimeOUT);
        v("LightObject", LightObject);
        v("LightObjectIntensityIn", LightObjectIntensityIn);
        v("LightObjectTimeIn", LightObjectTimeIn);
        v("LightObjectDelayIn", LightObjectDelayIn);
        v("LightObjectIntensityOut", LightObjectIntensityOut);
        v("LightObjectTimeOut", LightObjectTimeOut);
        v("LightObjectDelayOut", LightObjectDelayOut);
        v("FlameObject", FlameObject);
        v("FlameIntensity", FlameIntensity);
        v("FlameTimeIn", FlameTimeIn);
        v("FlameTimeOut", FlameTimeOut);
        v("FlameAudioSource", FlameAudioSource);
        v("FlameAudioVolume", FlameAudioVolume);
        v("FlameAudioTimeIn", FlameAudioTimeIn);
        v("FlameAudioTimeOut", FlameAudioTimeOut);
        v("GroundRenderer", GroundRenderer);
        v("GroundIntensity", GroundIntensity);
        v("GroundTime", GroundTime);
        v("GroundDelay", GroundDelay);
        v("ForceAudioSource", ForceAudioSource);
        v("ForceParticles", ForceParticles);
    }

private:
    // Null when no renderer is wired, so callers test the result.
    std::shared_ptr<Material> GroundMaterial();
};

// Bird swarms by index: each an emitter, a cry and an optional flash of light as it strikes.
class DartflockAnimationController : public Behaviour {
public:
    bool ClearParticles = false;
    std::vector<Ref<ParticleSystem>> Particles;
    std::vector<Ref<AudioSource>> Audio;
    bool UseLights = false;
    // Used when UseLights is set; may be shorter than Particles, since Stop checks each list on
    // its own.
    std::vector<Ref<Light>> Lights;
    float LightIntensity = 1;
    float LightTimeIn = 0.5f;
    float LightTimeOut = 0.5f;

    void Play(int index);
    // Ends the swarm and sets off its cry and flash; a negative index is ignored.
    void Stop(int index);
    void Reset();
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("ClearParticles", ClearParticles);
        v("Particles", Particles);
        v("Audio", Audio);
        v("UseLights", UseLights);
        v("Lights", Lights);
        v("LightIntensity", LightIntensity);
        v("LightTimeIn", LightTimeIn);
        v("LightTimeOut", LightTimeOut);
    }
};

}  // namespace Vexo::Kestrani
