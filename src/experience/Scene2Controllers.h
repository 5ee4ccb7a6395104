#pragma once
// Scene 2, the wandering pram: the child and the pram it rides (one animator each, every
// trigger mirrored), and the lane's three secrets — the arm, the detonator that wakes at the
// ending, and the bounty puck.
#include <array>
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/tween/Tween.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"

namespace Vexo::Kestrani {

class DetonatorAnimationControllerSC2;

class KestraniChildAnimationControllerSC2 : public CharacterAnimationController {
public:
    Ref<Animator> AuxAnimator;
    std::shared_ptr<const AudioClip> UpAudio, OpenAudio;
    Ref<AudioSource> LoopAudioSource, ActionAudioSource;
    Ref<DetonatorAnimationControllerSC2> DetonatorController;
    float TimeOutEndLoop = 5;
    Coroutine endFlow;
    bool finalSet = false;

    void SetAnimationState(int state) { SetState(static_cast<AnimationStates>(state), 0, true); }
    void Init() override;
    Routine SetCurrentState(AnimationStates state, float delay) override;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) override;
    void OnDisable() override;

    // Entry points of the clips' animation events.
    void PlaySound(std::shared_ptr<const AudioClip> clip);
    void PlayOpen() { PlaySound(OpenAudio); }

    template <class V>
    void Fields(V& v) {
        CharacterAnimationController::Fields(v);
        v("AuxAnimator", AuxAnimator);
        v("UpAudio", UpAudio);
        v("OpenAudio", OpenAudio);
        v("LoopAudioSource", LoopAudioSource);
        v("ActionAudioSource", ActionAudioSource);
        v("DetonatorController", DetonatorController);
        v("TimeOutEndLoop", TimeOutEndLoop);
    }

    static constexpr std::array<std::string_view, 4> CleanStates{"Open", "Up", "Reset",
                                                                 "StartLoop"};

private:
    Routine EndingTimer();
};

class ArmAnimationControllerSC2 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;
    Ref<ParticleSystem> ArmParticles, SparkParticles;

    void SendMessage();
    void Action() override;
    void Reset() override;

    template <class V>
    void Fields(V& v) {
        v("AudioSource", audioSource);
        v("ArmParticles", ArmParticles);
        v("SparkParticles", SparkParticles);
    }
};

// Dormant until the child reaches its final loop; armed, a tap switches it off with a sound and
// its light goes out a moment later.
class DetonatorAnimationControllerSC2 : public EasterEggAnimationController {
public:
    std::shared_ptr<const AudioClip> LoopAudio, DeactivateAudio;
    Ref<AudioSource> audioSource;
    Ref<LightEffects> DetonatorLight;
    bool isActive = false;

    static constexpr float kLightOffDelay = 0.6f;

    void SendMessage();
    void StartDetonator();
    void Action() override;
    void Reset() override;
    void OnDisable() override;
    void OnDestroy() override { lightOff_.Kill(); }

    template <class V>
    void Fields(V& v) {
        v("LoopAudio", LoopAudio);
        v("DeactivateAudio", DeactivateAudio);
        v("AudioSource", audioSource);
        v("DetonatorLight", DetonatorLight);
        v("isActive", isActive);
    }

private:
    void SetLight(LightState state) {
        if (LightEffects* l = DetonatorLight.get()) l->State = state;
    }
    Tween lightOff_;
};

class PuckAnimationControllerSC2 : public EasterEggAnimationController {
public:
    Ref<BountyPuckAnimationController> PuckAnimationController;

    void SendMessage();
    void Action() override;
    void Reset() override;

    template <class V>
    void Fields(V& v) {
        v("PuckAnimationController", PuckAnimationController);
    }
};

void RegisterScene2Types();

}  // namespace Vexo::Kestrani
