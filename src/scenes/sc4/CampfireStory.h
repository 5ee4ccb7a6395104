/*
 * Declares the figure that drives the campfire and the three secrets around it. The figure holds
 * references to the fire and bird controllers, and its event methods forward to them; a state
 * change enters through SetCurrentState and story steps leave through Report. The arm's secret
 * acts through the figure, while the other two act on the sound and the puck they refer to.
 */
#pragma once
// The campfire: the child figure lights the fire and calls the birds, and its three secrets
// (the carved arm that calls the birds again, the necklace's charm, the bounty puck).
#include "src/experience/EasterEggAnimationController.h"
#include "src/scenes/ChildStory.h"
#include "src/scenes/sc4/FireControllerSC4.h"

namespace Vexo::Kestrani {

class KestraniChildAnimationControllerSC4 : public ChildAnimationController {
public:
    // When set, StartFire turns the scene's easter eggs off and StopFire turns them on again.
    bool DisableEasterEggesOnFire = false;
    Ref<FireControllerSC4> FireController;
    Ref<DartflockAnimationController> DartflockController;

    Routine SetCurrentState(AnimationStates state, float delay) override;
    void Start() override;
    void OnDisable() override;

    // Animation events.
    void StartParticle(int index);
    // Through the bird controller this also sounds the cry and, if set up, the flash for that
    // index.
    void StopParticle(int index);
    void ResetParticles();
    void ForceParticles();
    void ForceSound();
    void StartFlames();
    void StopFlames();
    void StartFire();
    void StopFire();
    void ResetFire();

    template <class V>
    void Fields(V& v) {
        // Starts from CharacterAnimationController's fields, not the direct base's, so other
        // inherited fields needed here are listed by hand below.
        CharacterAnimationController::Fields(v);
        v("AuxAnimator", AuxAnimator);
        v("ActionAudioSource", ActionAudioSource);
        v("DisableEasterEggesOnFire", DisableEasterEggesOnFire);
        v("FireController", FireController);
        v("DartflockController", DartflockController);
        v("TimeOutEndLoop", TimeOutEndLoop);
    }

    // Triggers cleared before each request.
    static constexpr std::array<std::string_view, 5> CleanStates{"Action2", "Action1", "Reset",
                                                                 "Birds", "StartLoop"};

protected:
    void Report(int action, const char* messageKey, bool complete) override;
    const char* LogName() const override { return "KestraniChildAnimationControllerSC4"; }
};

// Calls the birds again through the figure.
class ArmAnimationControllerSC4 : public EasterEggAnimationController {
public:
    Ref<KestraniChildAnimationControllerSC4> AnimationController;
    void Action() override;
    template <class V>
    void Fields(V& v) {
        v("AnimationController", AnimationController);
    }
};

class NecklaceAnimationControllerSC4 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;
    void Action() override;
    void Reset() override;
    void OnDisable() override;
    template <class V>
    void Fields(V& v) {
        // The key has a capital A, unlike the member; data has to use the key's spelling.
        v("AudioSource", audioSource);
    }
};

class PuckAnimationControllerSC4 : public EasterEggAnimationController {
public:
    Ref<BountyPuckAnimationController> PuckAnimationController;
    void Action() override;
    void Reset() override;
    template <class V>
    void Fields(V& v) {
        v("PuckAnimationController", PuckAnimationController);
    }
};

}  // namespace Vexo::Kestrani
