#pragma once
// The switches around occlusion. ToggleOcclusion keeps the occlusion effect and the platform's
// depth component together, and holds a request back until the session first tracks and the
// device has said whether it measures depth: a device without depth stays off whatever is
// asked. AutoOcclusionToggle asks for what the quality tier of the active server configuration
// says. PositionalOcclusion hides an object while the viewer stands inside it looking at it.
// Main thread only.
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Transform.h"
#include "platform/render/RendererComponent.h"
#include "platform/xr/AROcclusionManager.h"
#include "src/render/OcclusionImageEffect.h"

class ToggleOcclusion : public Behaviour {
public:
    Ref<AROcclusionManager> occlusionManager;
    Ref<OcclusionImageEffect> occlusionEffect;
    bool isOcclusionSupported = true;
    bool capabilitiesSet = false;
    std::pair<bool, bool> pendingToggleRequest{false, false};

    void SetEnabled(bool enabled);
    void Toggle();

    void OnEnable() override;
    void Update() override;

    template <class V>
    void Fields(V&) {}
};

class AutoOcclusionToggle : public Behaviour {
public:
    Ref<ToggleOcclusion> toggle;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V&) {}

private:
    void Apply();
    Connection configUpdated_;
};

class PositionalOcclusion : public Behaviour {
public:
    Ref<Transform> objectToOcclude;
    Ref<Transform> cameraLookTarget;
    float lookRange = 30;            // degrees
    float distanceThreshold = 0.6f;  // metres, along the floor
    bool isEnabled = true;
    bool isCameraInside = false;
    Ref<Transform> cam;
    std::vector<Ref<RendererComponent>> renderers;
    bool isVisible = true;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("objectToOcclude", objectToOcclude);
        v("cameraLookTarget", cameraLookTarget);
        v("lookRange", lookRange);
        v("distanceThreshold", distanceThreshold);
        v("isEnabled", isEnabled);
    }
};
