#pragma once
// The cliff top at sunrise: the child figure's jetpack hop and first flight, and its three
// secrets (the shining arm, the helmet's chime, the bounty puck that is broken and only
// flickers open).
#include <vector>

#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "src/render/SmallEffects.h"
#include "src/scenes/ChildStory.h"

namespace Vexo::Kestrani {

// The jetpack: flame emitters, fire lights that fade in and out, its roar fading with them,
// and the dust it kicks up near the ground.
class JeckpackAnimationController : public Behaviour {
public:
    std::vector<Ref<ParticleSystem>> JetpackParticles, DustParticles;
    std::vector<Ref<FireLightEffect>> Lights;
    float FadeLightTime = 2;
    float FadeLightDelay = 0;
    Ref<AudioSource> ActionAudioSource;
    float AudioVolume = 1;
    float AudioFadeInTime = 1;
    float AudioFadeOutTime = 1;

    void TurnOn();
    void TurnOff();
    void DustOn();
    void DustOff();
    void Reset();
    void OnDisable() override { Reset(); }
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("JetpackParticles", JetpackParticles);
        v("DustParticles", DustParticles);
        v("Lights", Lights);
        v("FadeLightTime", FadeLightTime);
        v("FadeLightDelay", FadeLightDelay);
        v("ActionAudioSource", ActionAudioSource);
        v("AudioVolume", AudioVolume);
        v("AudioFadeInTime", AudioFadeInTime);
        v("AudioFadeOutTime", AudioFadeOutTime);
    }
};

class KestraniChildAnimationControllerSC5 : public ChildAnimationController {
public:
    std::shared_ptr<const AudioClip> ActionInClip, ActionOutClip;
    Ref<JeckpackAnimationController> JeckpackController;

    Routine SetCurrentState(AnimationStates state, float delay) override;
    void Start() override;
    void OnDisable() override;

    // Animation events.
    void Rise() { PlaySound(ActionInClip); }
    void Land() { PlaySound(ActionOutClip); }
    void StartJeckpack();
    void StopJeckpack();
    void StartDust();
    void StopDust();
    void ResetJeckpack();

    template <class V>
    void Fields(V& v) {
        CharacterAnimationController::Fields(v);
        v("AuxAnimator", AuxAnimator);
        v("ActionAudioSource", ActionAudioSource);
        v("ActionInClip", ActionInClip);
        v("ActionOutClip", ActionOutClip);
        v("JeckpackController", JeckpackController);
        v("TimeOutEndLoop", TimeOutEndLoop);
    }

    // Triggers cleared before each request.
    static constexpr std::array<std::string_view, 4> CleanStates{"Action2", "Action1", "Reset",
                                                                 "StartLoop"};

protected:
    void Report(int action, const char* messageKey, bool complete) override;
    const char* LogName() const override { return "KestraniChildAnimationControllerSC5"; }
};

class ArmAnimationControllerSC5 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;
    Ref<ParticleSystem> ShineParticles;
    void Action() override;
    void Reset() override;
    template <class V>
    void Fields(V& v) {
        v("AudioSource", audioSource);
        v("ShineParticles", ShineParticles);
    }
};

class HelmetAnimationControllerSC5 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;
    void Action() override;
    void Reset() override;
    void OnDisable() override;
    template <class V>
    void Fields(V& v) {
        v("AudioSource", audioSource);
    }
};

// A broken puck flickers open and falls shut again, sparking; a sound one toggles as usual.
class PuckAnimationControllerSC5 : public EasterEggAnimationController {
public:
    bool IsBroken = false;
    Ref<BountyPuckAnimationController> PuckAnimationController;
    std::vector<Ref<ParticleSystem>> PuckParticles;
    bool TryToopenOnFail = false;
    float TimeFailIn = 0.2f;
    float TimeFailDelay = 0.5f;
    float TimeFailOut = 0.2f;
    Ref<AudioSource> ActionAudioSource;

    void Action() override;
    void Reset() override;
    void OnDestroy() override { failClose_.Kill(); }

    template <class V>
    void Fields(V& v) {
        v("IsBroken", IsBroken);
        v("PuckAnimationController", PuckAnimationController);
        v("PuckParticles", PuckParticles);
        v("TryToopenOnFail", TryToopenOnFail);
        v("TimeFailIn", TimeFailIn);
        v("TimeFailDelay", TimeFailDelay);
        v("TimeFailOut", TimeFailOut);
        v("ActionAudioSource", ActionAudioSource);
    }

private:
    Tween failClose_;
};

}  // namespace Vexo::Kestrani
