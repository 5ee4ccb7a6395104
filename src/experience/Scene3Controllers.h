#pragma once
// Scene 3, tea by the pond: the child who stands up and sips from its cup, and the pond's three
// secrets — the fob that glows for a while, the bounty puck, and the water that ripples where
// the finger holds and chases the swarm away from it.
#include <array>
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/tween/Tween.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/SwarmParticleController.h"

namespace Vexo::Kestrani {

class ChildAnimationControllerSC3 : public CharacterAnimationController {
public:
    float TimeOutEndLoop = 5;
    Coroutine endFlow;
    bool finalSet = false;
    std::shared_ptr<const AudioClip> SipAudio;
    Ref<AudioSource> ActionAudioSource;

    void SetAnimationState(int state) { SetState(static_cast<AnimationStates>(state), 0, true); }
    Routine SetCurrentState(AnimationStates state, float delay) override;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo) override;
    void OnDisable() override;

    // Entry points of the clips' animation events.
    void PlaySound(std::shared_ptr<const AudioClip> clip);
    void PlaySip() { PlaySound(SipAudio); }

    template <class V>
    void Fields(V& v) {
        CharacterAnimationController::Fields(v);
        v("TimeOutEndLoop", TimeOutEndLoop);
        v("SipAudio", SipAudio);
        v("ActionAudioSource", ActionAudioSource);
    }

    static constexpr std::array<std::string_view, 4> CleanStates{"Sip", "Up", "Reset", "StartLoop"};

private:
    Routine EndingTimer();
};

// Glows and hums for a while when tapped; taps while it glows are ignored.
class FobAnimationControllerSC3 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;
    Ref<LightEffects> FobLight;
    bool isActive = false;

    static constexpr float kBusyTime = 4.5f;

    void SendMessage();
    void Action() override;
    void Reset() override;
    void OnDisable() override;
    void OnDestroy() override { done_.Kill(); }

    template <class V>
    void Fields(V& v) {
        v("AudioSource", audioSource);
        v("FobLight", FobLight);
        v("isActive", isActive);
    }

private:
    void Quiet();
    Tween done_;
};

class PuckAnimationControllerSC3 : public EasterEggAnimationController {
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

// The water secret, and its ripples: while the secret is enabled, a held finger on the water
// leaves one ripple a frame under it and pushes the swarm away. A ripple camera draws them into
// the texture the ground's water material reads as "_NormalEffectTex".
class WaterAnimationControllerSC3 : public EasterEggAnimationController {
public:
    Ref<InteractionController> interactionController;
    Ref<SwarmParticleController> SwarmController;
    int TextureSize = 256;
    Ref<Camera> RippleCamera;
    Ref<RendererComponent> GroundRenderer;
    Ref<AudioSource> audioSource;
    Ref<ParticleSystem> RippleParticles;

    Ref<Collider> ownCollider;
    Ref<Camera> mainCamera;
    bool hold = false;
    std::shared_ptr<RenderTexture> rippleTexture;
    std::shared_ptr<Material> groundWaterMaterial;

    void SendMessage();
    void Action() override;
    void Reset() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("interactionController", interactionController);
        v("SwarmController", SwarmController);
        v("TextureSize", TextureSize);
        v("RippleCamera", RippleCamera);
        v("GroundRenderer", GroundRenderer);
        v("AudioSource", audioSource);
        v("RippleParticles", RippleParticles);
    }
};

void RegisterScene3Types();

}  // namespace Vexo::Kestrani
