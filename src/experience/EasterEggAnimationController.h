#pragma once
// The secret props. Action() plays the prop's effect and, the first time in a playthrough,
// reports the secret to the flow manager (which saves it and announces the running count);
// Reset() puts the prop back for the next playthrough.
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/particles/ParticleSystem.h"
#include "src/storage/ExperienceTypes.h"

namespace Vexo::Kestrani {

class BountyPuckAnimationController;

class EasterEggAnimationController : public Behaviour {
public:
    bool messageUpdated = false;
    bool MessageUpdated() const { return messageUpdated; }
    void SetMessageUpdated(bool v) { messageUpdated = v; }

    virtual void Action() {}
    virtual void Reset() { messageUpdated = false; }

protected:
    // The once-per-playthrough report of scene 1's secret `action`.
    void SendMessage(Storage::Experience1Actions action);
};

namespace detail {
inline void Restart(AudioSource* source) {
    if (!source) return;
    source->Stop();
    source->Play();
}
}  // namespace detail

class ArmAnimationControllerSC1 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;
    Ref<ParticleSystem> ArmParticles, SparkParticles;

    void Action() override;
    void Reset() override;

    template <class V>
    void Fields(V& v) {
        v("AudioSource", audioSource);
        v("ArmParticles", ArmParticles);
        v("SparkParticles", SparkParticles);
    }
};

class PuckAnimationControllerSC1 : public EasterEggAnimationController {
public:
    Ref<BountyPuckAnimationController> PuckAnimationController;

    void Action() override;
    void Reset() override;

    template <class V>
    void Fields(V& v) {
        v("PuckAnimationController", PuckAnimationController);
    }
};

class StepsAnimationControllerSC1 : public EasterEggAnimationController {
public:
    Ref<AudioSource> audioSource;

    void Action() override;
    void Reset() override;

    template <class V>
    void Fields(V& v) {
        v("AudioSource", audioSource);
    }
};

}  // namespace Vexo::Kestrani
