/*
 * Runs the campfire's emitters, sounds, lights and ground glow, and the bird swarms. StartFire and
 * StopFire schedule one delayed step per emitter and keep its tween, so a later call can replace
 * it; fades on sounds, the ground material and the bird lights are found again by their target.
 * The fire's Reset cancels both kinds and puts its effects out at once, and its OnDestroy cancels
 * them too, because delayed steps hold a raw this pointer.
 */
#include "src/scenes/sc4/FireControllerSC4.h"

#include "platform/engine/Random.h"
#include "platform/gfx/Material.h"
#include "platform/tween/TweenRunner.h"
#include "src/scenes/ChildStory.h"

namespace Vexo::Kestrani {

namespace {
constexpr std::string_view kEmission = "_Emission";

// An emitter that is already running is left to go on, so relighting doesn't restart it.
void PlayIfIdle(ParticleSystem* p) {
    if (p && !p->isPlaying()) p->Play();
}
// Clear runs even on a stopped emitter, since particles it sent out earlier can still be alive.
void StopAndClear(ParticleSystem* p) {
    if (!p) return;
    if (p->isPlaying()) p->Stop();
    p->Clear();
}
// Draws one start size per call, not per particle: between 0.7 and 1 that may be 0.85, kept until
// the next Shape. The pointer must not be null.
void Shape(ParticleSystem* p, float speed, float sizeMin, float sizeMax, float lifetime) {
    p->main.simulationSpeed = speed;
    p->main.startSize = Random::Range(sizeMin, sizeMax);
    p->main.startLifetime = lifetime;
}
}  // namespace

void FireControllerSC4::Awake() {
    FireInTweens.assign(FireParticlesIN.size(), Tween());
    FireOutTweens.assign(FireParticlesOUT.size(), Tween());
    FireOutStopTweens.assign(FireParticlesOUT.size(), Tween());
    Reset();
}

void FireControllerSC4::OnDestroy() {
    for (auto* list : {&FireInTweens, &FireOutTweens, &FireOutStopTweens})
        for (Tween& t : *list) t.Kill();
    if (auto m = GroundMaterial()) TweenRunner::KillTarget(m.get());
    for (AudioSource* a :
         {FireLoopAudioSource.get(), FlameAudioSource.get(), ForceAudioSource.get()})
        if (a) TweenRunner::KillTarget(a);
}

std::shared_ptr<Material> FireControllerSC4::GroundMaterial() {
    RendererComponent* r = GroundRenderer.get();
    return r ? r->material() : nullptr;
}

void FireControllerSC4::Reset() {
    for (AudioSource* a :
         {FireLoopAudioSource.get(), ForceAudioSource.get(), FlameAudioSource.get()})
        if (a) {
            TweenRunner::KillTarget(a);
            a->Stop();
        }
    for (FireLightEffect* l : {LightObject.get(), FlameObject.get()})
        if (l) l->FadeLight(0, 0, 0, nullptr);
    for (size_t i = 0; i < FireParticlesIN.size(); ++i) {
        // The lists differ in length if Reset runs before Awake or emitters were added since,
        // hence the bounds check.
        if (i < FireInTweens.size()) FireInTweens[i].Kill();
        StopAndClear(FireParticlesIN[i].get());
    }
    for (size_t i = 0; i < FireParticlesOUT.size(); ++i) {
        if (i < FireOutTweens.size()) FireOutTweens[i].Kill();
        if (i < FireOutStopTweens.size()) FireOutStopTweens[i].Kill();
        StopAndClear(FireParticlesOUT[i].get());
    }
    for (const auto& p : ForceParticles) StopAndClear(p.get());
    if (auto m = GroundMaterial()) {
        TweenRunner::KillTarget(m.get());
        m->SetFloat(kEmission, 0);
    }
}

void FireControllerSC4::StartFire() {
    // With no lighting emitters the whole call does nothing, sound and glow included.
    if (FireParticlesIN.empty()) return;
    FireInTweens.resize(FireParticlesIN.size());
    for (size_t i = 0; i < FireParticlesIN.size(); ++i) {
        FireInTweens[i].Kill();
        Ref<ParticleSystem> p = FireParticlesIN[i];
        // Emitter i starts i steps in: at 0.2 s a step the fourth waits 0.6 s. The captured Ref
        // lets the step skip an emitter destroyed meanwhile.
        FireInTweens[i] = Tween::DelayedCall(FireStepIN * static_cast<float>(i), [this, p] {
            if (!p) return;
            Shape(p.get(), SimulationSpeedIN, StartSizeMinIN, StartSizeMaxIN, LifetimeIN);
            PlayIfIdle(p.get());
        });
    }
    if (AudioSource* loop = FireLoopAudioSource.get()) {
        // Ends a fade still running on this source, which would otherwise pull against the new
        // one; the volume starts at zero so the loop rises from silence.
        TweenRunner::KillTarget(loop);
        loop->Stop();
        loop->SetVolume(0);
        loop->Play();
        FadeVolume(loop, FireAudioVolume, FireAudioTimeIn, false);
    }
    if (FireLightEffect* l = LightObject.get())
        l->FadeLight(LightObjectIntensityIn, LightObjectTimeIn, LightObjectDelayIn, nullptr);
    if (auto m = GroundMaterial()) {
        // A weak pointer keeps the tween from holding the material alive after its renderer has
        // let it go.
        std::weak_ptr<Material> weak = m;
        // By the defaults the glow waits 1.5 s and rises for 5 s, so it reaches 10 about 6.5 s
        // after the call. Setting the target lets Reset and OnDestroy cancel it.
        Tween::To(
            [weak] {
                auto s = weak.lock();
                return s ? s->GetFloat(kEmission) : 0.f;
            },
            [weak](float v) {
                if (auto s = weak.lock()) s->SetFloat(kEmission, v);
            },
            GroundIntensity, GroundTime)
            .SetEase(Ease::OutQuad)
            .SetDelay(GroundDelay)
            .SetTarget(m.get());
    }
}

void FireControllerSC4::StopFire() {
    if (FireParticlesOUT.empty()) return;
    FireOutTweens.resize(FireParticlesOUT.size());
    FireOutStopTweens.resize(FireParticlesOUT.size());
    for (size_t i = 0; i < FireParticlesOUT.size(); ++i) {
        const float step = FireStepOUT * static_cast<float>(i);
        Ref<ParticleSystem> p = FireParticlesOUT[i];
        FireOutTweens[i].Kill();
        // Reshapes the emitter without stopping it; unless StopOnOUT is set, a smaller fire burns
        // on.
        FireOutTweens[i] = Tween::DelayedCall(FireStartOUT + step, [this, p] {
            if (p)
                Shape(p.get(), SimulationSpeedOUT, StartSizeMinOUT, StartSizeMaxOUT, LifetimeOUT);
        });
        if (StopOnOUT) {
            FireOutStopTweens[i].Kill();
            FireOutStopTweens[i] = Tween::DelayedCall(step + StopOnOUTDelay, [p] {
                if (p && p->isPlaying()) p->Stop();
            });
        }
    }
    FadeVolume(FireLoopAudioSource.get(), 0, FireAudioTimeOut, true);
    if (FireLightEffect* l = LightObject.get())
        l->FadeLight(LightObjectIntensityOut, LightObjectTimeOut, LightObjectDelayOut, nullptr);
}

void FireControllerSC4::StartFlames() {
    if (FireLightEffect* l = FlameObject.get())
        l->FadeLight(FlameIntensity, FlameTimeIn, 0, nullptr);
    if (AudioSource* flame = FlameAudioSource.get()) {
        TweenRunner::KillTarget(flame);
        flame->Stop();
        flame->SetVolume(0);
        flame->Play();
        FadeVolume(flame, FlameAudioVolume, FlameAudioTimeIn, false);
    }
}

void FireControllerSC4::StopFlames() {
    if (FireLightEffect* l = FlameObject.get()) l->FadeLight(0, FlameTimeOut, 0, nullptr);
    FadeVolume(FlameAudioSource.get(), 0, FlameAudioTimeOut, true);
    ForceSound();
}

void FireControllerSC4::ForceSound() {
    if (AudioSource* a = ForceAudioSource.get()) {
        a->Stop();
        a->Play();
    }
}

void FireControllerSC4::StartForceParticles() {
    for (const auto& p : ForceParticles)
        if (p) p->Play();
}

void DartflockAnimationController::Play(int index) {
    if (index >= 0 && static_cast<size_t>(index) < Particles.size())
        if (ParticleSystem* p = Particles[static_cast<size_t>(index)].get()) p->Play();
}

void DartflockAnimationController::Stop(int index) {
    // Rejects negatives before the cast, which would turn -1 into a huge index.
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    if (i < Particles.size())
        if (ParticleSystem* p = Particles[i].get()) {
            p->Stop();
            if (ClearParticles) p->Clear();
        }
    if (i < Audio.size())
        if (AudioSource* a = Audio[i].get()) {
            // Stopped first so that a cry still sounding starts over.
            a->Stop();
            a->Play();
        }
    if (!UseLights || i >= Lights.size()) return;
    Light* light = Lights[i].get();
    if (!light) return;
    // Ends a flash in progress; the new one rises from whatever intensity it had reached.
    TweenRunner::KillTarget(light);
    light->SetEnabled(true);
    Ref<Light> l(light);
    auto get = [l] { return l ? l->intensity : 0.f; };
    auto set = [l](float v) {
        if (l) l->intensity = v;
    };
    // Copied so that the completion callback needn't touch this controller.
    const float out = LightTimeOut;
    // By the defaults the light takes 0.5 s up to 1 and 0.5 s down to 0 and is then disabled, a
    // flash of one second.
    Tween::To(get, set, LightIntensity, LightTimeIn)
        .SetEase(Ease::OutSine)
        .SetTarget(light)
        .OnComplete([l, get, set, out] {
            if (!l) return;
            Tween::To(get, set, 0.f, out).SetEase(Ease::InSine).SetTarget(l.get()).OnComplete([l] {
                if (l) l->SetEnabled(false);
            });
        });
}

void DartflockAnimationController::Reset() {
    for (const auto& p : Particles)
        if (p) p->Stop();
    for (const auto& a : Audio)
        if (a) a->Stop();
    for (const auto& l : Lights)
        if (Light* light = l.get()) {
            // Without this a running flash would raise the intensity again after the reset.
            TweenRunner::KillTarget(light);
            light->SetEnabled(false);
            light->intensity = 0;
        }
}

void DartflockAnimationController::OnDestroy() {
    for (const auto& l : Lights)
        if (l) TweenRunner::KillTarget(l.get());
}

}  // namespace Vexo::Kestrani
