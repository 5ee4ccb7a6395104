/*
 * Opens, closes and crackles a puck and its hologram by tweening shader floats and playing the
 * matching sounds. The puck's AnimateOpen and AnimateClose fade its disc and shadow and call the
 * hologram's methods of the same name with a shifted delay, while Update triggers noise at random
 * intervals as long as the puck is open. Both controllers hold a state that drops a repeated
 * request. Killing fades works on a whole material, so in each method the kill has to come before
 * the new fades start.
 */
#include "src/experience/PuckAnimation.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace Vexo::Kestrani {

void FadeMaterialFloat(const std::shared_ptr<Material>& material, const char* property,
                       float target, float time, float delay, Ease ease) {
    // Callers pass Disc() or Shadow() unchecked; a missing renderer yields null and the fade is
    // skipped.
    if (!material) return;
    Material* raw = material.get();
    // Copied because the lambdas run after this call has returned, when the caller's string may be
    // gone.
    const std::string name = property;
    // The getter holds the material so a destroyed renderer cannot leave the tween dangling.
    Tween::To([material, name] { return material->GetFloat(name); },
              [raw, name](float v) { raw->SetFloat(name, v); }, target, time)
        .SetDelay(delay)
        .SetEase(ease)
        .SetTarget(raw);
}

namespace {
std::shared_ptr<Material> OwnMaterial(RendererComponent* r) {
    return r ? r->material() : nullptr;
}
void KillFades(const std::shared_ptr<Material>& m) {
    if (m) TweenRunner::KillTarget(m.get());
}
}  // namespace

// Hologram

std::shared_ptr<Material> HologramAnimationController::Material_() {
    return OwnMaterial(HologramRenderer.get());
}

void HologramAnimationController::Awake() {
    if (!HologramRenderer) HologramRenderer = GetComponent<RendererComponent>();
    if (auto m = Material_()) m->SetTexture("_MainTex", nullptr);
    // Zero times bring the material to its closed values; the state is normally still None here,
    // so the guard lets the call through.
    AnimateClose(0, 0, true);
    SetCurrentScene(StartScene);
}

void HologramAnimationController::OnDestroy() {
    KillFades(Material_());
}

void HologramAnimationController::AnimateOpen(float time, float delay, bool instant) {
    if (state == HologramAnimationState::Open) return;
    if (auto m = Material_()) {
        // instant removes the staggering between the fades, while delay still applies. With time
        // 0.5 and delay 0, the beam intensity starts at 0.15 s, and the noise starts at 0.2 s and
        // runs 0.75 s; with instant set, both start at 0.
        const float k = instant ? 0.f : 1.f;
        KillFades(m);
        // Jumps to strong noise at once; the fade below settles it to 0.56, so the picture appears
        // out of static.
        m->SetFloat("_LightNoiseIntensity", 20);
        FadeMaterialFloat(m, "_LightSourceIntensity", 2.5f, time, delay, Ease::InOutQuint);
        FadeMaterialFloat(m, "_LightBeanScaleX", LightBeanScaleX, time, k * 0.1f + delay,
                          Ease::InOutQuint);
        FadeMaterialFloat(m, "_LightBeanIntensity", 2.02f, time, k * 0.15f + delay,
                          Ease::InOutQuint);
        FadeMaterialFloat(m, "_LightNoiseIntensity", 0.56f, 1.5f * time, k * 0.2f + delay,
                          Ease::InOutQuint);
        FadeMaterialFloat(m, "_MainTexMaskY", 1, time, k * 0.2f + delay, Ease::InOutQuint);
        FadeMaterialFloat(m, "_MainTexOpacity", 1, time, k * 0.2f + delay, Ease::InOutQuint);
    }
    // Set as the fades begin, and also when there is no material, so the state follows the request
    // and not the visible progress.
    state = HologramAnimationState::Open;
}

void HologramAnimationController::AnimateClose(float time, float delay, bool instant) {
    if (state == HologramAnimationState::Close) return;
    if (auto m = Material_()) {
        const float k = instant ? 0.f : 1.f;
        KillFades(m);
        // Noise rises and the picture goes first; beam and light source follow about 0.2 s later.
        // With time 0.5 and delay 0, the opacity ends at 0.6 s and the light source at 0.22 + 0.5
        // = 0.72 s.
        FadeMaterialFloat(m, "_LightNoiseIntensity", 20, 0.5f * time, delay, Ease::InOutQuint);
        FadeMaterialFloat(m, "_MainTexMaskY", 0, time, delay, Ease::InOutQuint);
        FadeMaterialFloat(m, "_MainTexOpacity", 0, 1.2f * time, delay, Ease::InOutQuint);
        FadeMaterialFloat(m, "_LightBeanIntensity", 0, 0.8f * time, k * 0.2f + delay,
                          Ease::InOutQuint);
        FadeMaterialFloat(m, "_LightBeanScaleX", 0, time, k * 0.2f + delay, Ease::InOutQuint);
        FadeMaterialFloat(m, "_LightSourceIntensity", 0, time, k * 0.22f + delay, Ease::InOutQuint);
    }
    state = HologramAnimationState::Close;
}

void HologramAnimationController::SetCurrentScene(Storage::ExperienceId scene) {
    currentScene = scene;
    auto m = Material_();
    if (!m) return;
    const std::shared_ptr<Texture>* pictures[] = {&textureScene1, &textureScene2, &textureScene3,
                                                  &textureScene4, &textureScene5};
    const auto i = static_cast<size_t>(scene);
    // Scenes 0 to 4 index the pictures and other values get defaultTexture. A negative value would
    // turn huge in the size_t cast, so one comparison covers both ends.
    if (i < 5) {
        // A scene without a picture keeps the texture already shown.
        if (*pictures[i]) m->SetTexture("_MainTex", *pictures[i]);
    } else {
        m->SetTexture("_MainTex", defaultTexture);
    }
}

void HologramAnimationController::SetNoise(float intensity, float time, float duration) {
    auto m = Material_();
    if (!m) return;
    Material* raw = m.get();
    // A crackle replaces whatever the material was fading, a crackle still settling included.
    KillFades(m);
    // Rises to intensity over time, holds for duration, then takes time again to settle at 0.56,
    // the resting value AnimateOpen also uses. Update's call with 4, 0.1 and 0.8 therefore lasts
    // about 1 s in all.
    Tween::To([m] { return m->GetFloat("_LightNoiseIntensity"); },
              [raw](float v) { raw->SetFloat("_LightNoiseIntensity", v); }, intensity, time)
        .SetEase(Ease::InOutSine)
        .SetTarget(raw)
        .OnComplete([m, time, duration] {
            KillFades(m);
            FadeMaterialFloat(m, "_LightNoiseIntensity", 0.56f, time, duration, Ease::InOutSine);
        });
}

// Puck

std::shared_ptr<Material> BountyPuckAnimationController::Disc() {
    return OwnMaterial(PuckRenderer.get());
}
std::shared_ptr<Material> BountyPuckAnimationController::Shadow() {
    return OwnMaterial(ShadowRenderer.get());
}

void BountyPuckAnimationController::Awake() {
    // With the defaults, the first crackle comes after 2 to 4 seconds of open time.
    timeInterval = TimeIntervalMin + Random::Range(0.f, TimeVariation);
    ApplyShaderValues();
    // Has to come before the first Disc() call, which reads PuckRenderer.
    if (!PuckRenderer) PuckRenderer = GetComponent<RendererComponent>();
    if (auto disc = Disc()) disc->SetFloat("_Mask", Type == PuckType::Placement ? 1.f : 0.f);
    if (StartClose)
        AnimateClose(0, 0, true, true);
    else
        AnimateOpen(0, 0, true);
}

void BountyPuckAnimationController::OnDestroy() {
    KillFades(Disc());
    KillFades(Shadow());
}

void BountyPuckAnimationController::ApplyShaderValues() {
    if (auto m = OwnMaterial(HologramRenderer.get())) {
        m->SetTexture("_MainTex", PuckTexture);
        m->SetFloat("_LightBeanScaleX", BeanWidth);
        m->SetFloat("_LightBeanScaleY", BeanHight);
        // The hologram fades its beam to its own LightBeanScaleX, so the puck's width must be
        // copied there or opening would end at the hologram's value.
        if (auto* hologram = HologramController.get()) hologram->LightBeanScaleX = BeanWidth;
    }
}

void BountyPuckAnimationController::PlayOpenClose(bool opening) {
    AudioSource* source = OpenCloseAudioSource.get();
    if (source && OpenAudio) {
        source->Stop();
        source->clip = opening ? OpenAudio : CloseAudio;
        source->Play();
    }
    // The loop belongs to the open puck; AnimateClose has already stopped it by the time it calls
    // this.
    if (!opening) return;
    if (AudioSource* loop = LoopAudioSource.get()) {
        loop->Stop();
        loop->Play();
    }
}

void BountyPuckAnimationController::AnimateOpen(float time, float delay, bool instant) {
    if (state == HologramAnimationState::Open) return;
    const float k = instant ? 0.f : 1.f;
    // A placement puck waits 0.8 s for its mask to clear before it lights up. With time 0.5 and
    // delay 0, the disc starts to glow at 0.8 s and the hologram opens at 0.9 s; other types start
    // these at 0 and 0.1 s.
    const float b = Type == PuckType::Placement ? 0.8f : 0.f;
    ApplyShaderValues();
    auto shadow = Shadow();
    KillFades(shadow);
    // The shadow waits one full fade length: with time 0.5 and delay 0 it runs from 0.5 to 1 s.
    // instant drops the whole wait, delay included.
    FadeMaterialFloat(shadow, "_ShadowIntensity", 1, time, (time + delay) * k, Ease::InOutQuad);
    auto disc = Disc();
    KillFades(disc);
    PlayOpenClose(true);
    if (Type == PuckType::Placement)
        FadeMaterialFloat(disc, "_Mask", 0, 2 * time, delay, Ease::InOutQuad);
    FadeMaterialFloat(disc, "_Emissive", 1, time, k * b + delay, Ease::InOutQuad);
    if (auto* hologram = HologramController.get())
        hologram->AnimateOpen(time, k * (b + 0.1f) + delay, instant);
    state = HologramAnimationState::Open;
}

void BountyPuckAnimationController::AnimateClose(float time, float delay, bool instant,
                                                 bool skipSound) {
    if (state == HologramAnimationState::Close) return;
    const float k = instant ? 0.f : 1.f;
    const float d2 = k * 0.2f + delay;
    // Must precede PlayOpenClose, which uses one of these sources; stopping them afterwards would
    // cut off the closing sound.
    for (AudioSource* a :
         {OpenCloseAudioSource.get(), LoopAudioSource.get(), NoiseAudioSource.get()})
        if (a) a->Stop();
    if (auto* hologram = HologramController.get()) hologram->AnimateClose(time, d2, instant);
    auto shadow = Shadow();
    KillFades(shadow);
    FadeMaterialFloat(shadow, "_ShadowIntensity", 0, time, k * delay, Ease::InOutQuad);
    auto disc = Disc();
    KillFades(disc);
    if (!skipSound) PlayOpenClose(false);
    FadeMaterialFloat(disc, "_Emissive", 0, time, d2, Ease::InOutQuad);
    if (Type == PuckType::Placement)
        FadeMaterialFloat(disc, "_Mask", 1, 2 * time, delay, Ease::InOutQuad);
    state = HologramAnimationState::Close;
}

void BountyPuckAnimationController::PlayNoise() {
    // One value of the draw picks Noise1Audio and the others Noise2Audio, which makes the first
    // the rarer sound.
    const bool first = Random::Range(0, 3) == 2;
    const std::shared_ptr<AudioClip>& clip = first ? Noise1Audio : Noise2Audio;
    AudioSource* source = NoiseAudioSource.get();
    if (!source || !clip) return;
    source->Stop();
    source->clip = clip;
    source->Play();
}

void BountyPuckAnimationController::Update() {
    // Time counts only while open. The counter is not cleared on closing, so a reopened puck
    // carries on from where it stopped.
    if (state != HologramAnimationState::Open) return;
    timeCounter += Time::deltaTime();
    if (timeCounter < timeInterval) return;
    PlayNoise();
    if (auto* hologram = HologramController.get()) hologram->SetNoise(4, 0.1f, 0.8f);
    timeInterval = TimeIntervalMin + Random::Range(0.f, TimeVariation);
    timeCounter = 0;
}

void TogglePuck(BountyPuckAnimationController* puck) {
    if (!puck) return;
    if (puck->State() == HologramAnimationState::Close)
        puck->AnimateOpen(0.5f, 0, false);
    else
        puck->AnimateClose(0.5f, 0, false, false);
}

void ClosePuckSilently(BountyPuckAnimationController* puck) {
    if (puck) puck->AnimateClose(0.5f, 0, false, true);
}

}  // namespace Vexo::Kestrani
