/*
 * Declares a light effect and a transform follower, both configured through the members listed in
 * Fields and driven by their per-frame methods. The remaining public members hold run-time state:
 * counters, resolved references and the starting values that later frames are measured against.
 * Changing State or a target reference takes effect when the next update reads it.
 */
#pragma once
// A light that flickers at random or pulses, with an emissive material that follows it, and
// optionally a faster rhythm the closer the camera comes. Props and characters switch State.
#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RendererComponent.h"

// Random picks a new intensity once per interval and holds it; Pulse changes it smoothly every
// frame; None leaves the light alone while it is on.
enum class LightEffectType { None = 0, Random = 1, Pulse = 2 };
enum class LightState { On = 0, Off = 1 };
// Indexed by the value of LightState, so the order must match the enum.
inline constexpr std::array<std::string_view, 2> kLightStateNames{"On", "Off"};
// Measured against Off as the last state; a state added after it needs this check changed along
// with the names.
static_assert(kLightStateNames.size() == static_cast<size_t>(LightState::Off) + 1);

class LightEffects : public Behaviour {
public:
    LightEffectType Type = LightEffectType::None;
    LightState State = LightState::Off;
    float LightInstensityMin = 1;
    float LightInstensityMax = 3;
    // Seconds per flicker or pulse. Recomputed each frame under distance variation, so a value
    // written then does not last.
    float TimeInterval = 1;
    bool UseDistanceVariation = false;
    // True shortens the interval most at MinDistance, false most at MaxDistance.
    bool UseInvertedDistance = true;
    // If unset under distance variation, Awake takes the main camera.
    Ref<Transform> DistanceTransform;
    float MinDistance = 1;
    float MaxDistance = 3;
    // The largest reduction of the interval, in seconds.
    float TimeVariationByDistance = 0.5f;
    Ref<RendererComponent> EmmisiveRenderer;
    // A negative value selects the renderer's single material instead of an entry in its list.
    int MaterialIndex = -1;
    glm::vec4 ColorEmmisiveMin{0, 0, 0, 1};
    glm::vec4 ColorEmmisiveMax{0, 0, 0, 1};
    Ref<AudioSource> AudioSourceToSync;
    // Runs on without a reset and sets the phase of the pulse, whereas timeCounter restarts with
    // each interval to time the flicker and the sound.
    float globalCounter = 0;
    float timeCounter = 0;
    Ref<Light> lightObject;
    float initialTimeInterval = 1;
    float objectDistance = 0;

    void SetLightState(LightState state) { State = state; }
    void SetEmissiveColor(glm::vec4 color);

    void Awake() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("LightEffectType", Type);
        v("State", State);
        v("LightInstensityMin", LightInstensityMin);
        v("LightInstensityMax", LightInstensityMax);
        v("TimeInterval", TimeInterval);
        v("UseDistanceVariation", UseDistanceVariation);
        v("UseInvertedDistance", UseInvertedDistance);
        v("DistanceTransform", DistanceTransform);
        v("MinDistance", MinDistance);
        v("MaxDistance", MaxDistance);
        v("TimeVariationByDistance", TimeVariationByDistance);
        v("EmmisiveRenderer", EmmisiveRenderer);
        v("MaterialIndex", MaterialIndex);
        v("ColorEmmisiveMin", ColorEmmisiveMin);
        v("ColorEmmisiveMax", ColorEmmisiveMax);
        v("AudioSourceToSync", AudioSourceToSync);
    }

private:
    void SetIntensity(float intensity);
    void RestartAudio();
};

// Keeps an object at another's position (plus an offset) and, unless only the position is
// synced, turns it by as much as the other has turned since the first sync.
class ObjectTransformSync : public Behaviour {
public:
    // Used only when ObjectToSync is empty; with both empty the main camera is followed.
    std::string ObjectTag;
    Ref<GameObject> ObjectToSync;
    bool SyncOnlyPosition = false;
    glm::vec3 ObjectOffset{0};
    Ref<Transform> objectTransform;
    bool rotationsInitialized = false;
    // The quaternion takes w first, so this is no rotation.
    glm::quat initialSyncObjectRotation{1, 0, 0, 0};
    glm::quat initialRotation{1, 0, 0, 0};

    // Forced, so a changed ObjectToSync or tag is picked up on enabling even when a target is
    // already held.
    void Awake() override { ResolveTarget(true); }
    void OnEnable() override { ResolveTarget(true); }
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("ObjectTag", ObjectTag);
        v("ObjectToSync", ObjectToSync);
        v("SyncOnlyPosition", SyncOnlyPosition);
        v("ObjectOffset", ObjectOffset);
    }

private:
    void ResolveTarget(bool force);
};
