/*
 * Declares the two controllers, the fade function they share, and two helpers through which scene
 * code toggles or closes a puck. The puck decides timing and sound and passes open, close and
 * noise on to the hologram through HologramController. Each keeps its own state, which begins as
 * None so that the first request of either kind gets through. Fields lists the members that are
 * set from outside, leaving out the running state.
 */
#pragma once
// The bounty puck (the placement marker and the pucks hidden in scenes) and the hologram it
// projects. Both animate float properties of their renderers' own material instances; the
// property names are the contract with the shaders.
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/gfx/Texture.h"
#include "platform/render/RendererComponent.h"
#include "platform/tween/Ease.h"
#include "src/experience/StoryTypes.h"
#include "src/render/HologramEffectController.h"
#include "src/storage/ExperienceTypes.h"

namespace Vexo::Kestrani {

// Tweens one float of a material; the material is the tween's target, so killing by target
// stops every fade on it.
void FadeMaterialFloat(const std::shared_ptr<Material>& material, const char* property,
                       float target, float time, float delay, Ease ease);

class HologramAnimationController : public Behaviour {
public:
    // When unset, Awake takes the renderer found through GetComponent.
    Ref<RendererComponent> HologramRenderer;
    std::shared_ptr<Texture> defaultTexture;
    // Chosen by the numeric value of the scene id, textureScene1 for 0 up to textureScene5 for 4.
    std::shared_ptr<Texture> textureScene1, textureScene2, textureScene3, textureScene4,
        textureScene5;
    // Beam width reached when open. A puck that has both hologram references set overwrites it
    // with its BeanWidth.
    float LightBeanScaleX = 0.9f;
    // Applied once in Awake; currentScene then holds the latest id passed to SetCurrentScene.
    Storage::ExperienceId StartScene = Storage::ExperienceId::None;
    Storage::ExperienceId currentScene = Storage::ExperienceId::None;
    HologramAnimationState state = HologramAnimationState::None;

    // In both methods instant removes the staggering between fades but does not shorten time, so
    // an immediate change also needs time 0.
    void AnimateOpen(float time, float delay, bool instant);
    void AnimateClose(float time, float delay, bool instant);
    void SetCurrentScene(Storage::ExperienceId scene);
    void SetNoise(float intensity, float time, float duration);

    void Awake() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("HologramRenderer", HologramRenderer);
        v("defaultTexture", defaultTexture);
        v("textureScene1", textureScene1);
        v("textureScene2", textureScene2);
        v("textureScene3", textureScene3);
        v("textureScene4", textureScene4);
        v("textureScene5", textureScene5);
        v("LightBeanScaleX", LightBeanScaleX);
        v("StartScene", StartScene);
    }

private:
    // Null when there is no renderer, so callers check the result before use.
    std::shared_ptr<Material> Material_();
};

class BountyPuckAnimationController : public Behaviour {
public:
    // Placement adds the "_Mask" fade, which clears on opening and returns on closing; other types
    // keep the mask at 0.
    PuckType Type = PuckType::Placement;
    bool StartClose = true;
    std::shared_ptr<Texture> PuckTexture;
    float BeanWidth = 1.26f;
    float BeanHight = 1.47f;
    Ref<RendererComponent> PuckRenderer;
    Ref<RendererComponent> ShadowRenderer;
    // Used directly for the texture and beam size only; the hologram's fades go through
    // HologramController.
    Ref<RendererComponent> HologramRenderer;
    Ref<HologramAnimationController> HologramController;
    Ref<AudioSource> OpenCloseAudioSource;
    std::shared_ptr<AudioClip> OpenAudio, CloseAudio;
    Ref<AudioSource> LoopAudioSource;
    Ref<AudioSource> NoiseAudioSource;
    std::shared_ptr<AudioClip> Noise1Audio, Noise2Audio;
    // Seconds between crackles: this minimum plus a random part of up to TimeVariation, drawn anew
    // after each one.
    float TimeIntervalMin = 2;
    float TimeVariation = 2;
    HologramAnimationState state = HologramAnimationState::None;
    float timeCounter = 0, timeInterval = 0;

    HologramAnimationState State() const { return state; }
    void AnimateOpen(float time, float delay, bool instant);
    // skipSound silences only the closing clip; sounds that are already playing stop either way.
    void AnimateClose(float time, float delay, bool instant, bool skipSound);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("Type", Type);
        v("StartClose", StartClose);
        v("PuckTexture", PuckTexture);
        v("BeanWidth", BeanWidth);
        v("BeanHight", BeanHight);
        v("PuckRenderer", PuckRenderer);
        v("ShadowRenderer", ShadowRenderer);
        v("HologramRenderer", HologramRenderer);
        v("HologramController", HologramController);
        v("OpenCloseAudioSource", OpenCloseAudioSource);
        v("OpenAudio", OpenAudio);
        v("CloseAudio", CloseAudio);
        v("LoopAudioSource", LoopAudioSource);
        v("NoiseAudioSource", NoiseAudioSource);
        v("Noise1Audio", Noise1Audio);
        v("Noise2Audio", Noise2Audio);
        v("TimeIntervalMin", TimeIntervalMin);
        v("TimeVariation", TimeVariation);
    }

private:
    // Runs in Awake and again at each opening, so changes to the texture or beam size show the
    // next time the puck opens.
    void ApplyShaderValues();
    void PlayOpenClose(bool opening);
    void PlayNoise();
    std::shared_ptr<Material> Disc();
    std::shared_ptr<Material> Shadow();
};

// The puck secrets of every scene: open when closed, otherwise close; the reset closes silently.
void TogglePuck(BountyPuckAnimationController* puck);
void ClosePuckSilently(BountyPuckAnimationController* puck);

}  // namespace Vexo::Kestrani
