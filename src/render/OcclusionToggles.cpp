/*
 * Decides when occlusion and object visibility change, and passes the result to the effect, the
 * depth component or the renderers. Requests reach ToggleOcclusion from its callers or from
 * AutoOcclusionToggle, which asks when enabled and again on each configuration update.
 * PositionalOcclusion works apart from both and touches renderers only when its answer changes.
 */
#include "src/render/OcclusionToggles.h"

#include <glm/gtx/vector_angle.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARSession.h"
#include "src/net/ServerConfigManager.h"
#include "src/storage/LocalStorageManager.h"

void ToggleOcclusion::OnEnable() {
    occlusionManager = FindObjectOfType<AROcclusionManager>();
    occlusionEffect = FindObjectOfType<OcclusionImageEffect>();
}

void ToggleOcclusion::SetEnabled(bool enabled) {
    if (!capabilitiesSet) {
        // One slot only: a later request replaces the earlier one, and Update replays the last.
        pendingToggleRequest = {true, enabled};
        return;
    }
    const bool on = enabled && isOcclusionSupported;
    if (OcclusionImageEffect* effect = occlusionEffect.get()) effect->SetOcclusionEnabled(on);
    if (AROcclusionManager* depth = occlusionManager.get()) depth->SetEnabled(on);
}

void ToggleOcclusion::Toggle() {
    AROcclusionManager* depth = occlusionManager.get();
    if (!capabilitiesSet) {
        pendingToggleRequest = {true, !(depth && depth->enabled())};
        return;
    }
    if (OcclusionImageEffect* effect = occlusionEffect.get())
        effect->SetOcclusionEnabled(!effect->IsEnabled() && isOcclusionSupported);
    if (depth) depth->SetEnabled(!depth->enabled() && isOcclusionSupported);
}

void ToggleOcclusion::Update() {
    if (capabilitiesSet || ARSession::state() != ARSessionState::SessionTracking) return;
    AROcclusionManager* depth = occlusionManager.get();
    // A missing depth component counts as no support, so every later request ends up off.
    isOcclusionSupported = depth && depth->environmentDepthImageSupported() == Supported::Supported;
    // Set before the replay, since SetEnabled would otherwise just store the request again.
    capabilitiesSet = true;
    if (pendingToggleRequest.first) SetEnabled(pendingToggleRequest.second);
}

void AutoOcclusionToggle::OnEnable() {
    toggle = GetComponent<ToggleOcclusion>();
    if (auto* server = Vexo::Data::ServerConfigManager::Existing())
        configUpdated_ = server->ConfigUpdated.Connect([this] { Apply(); });
    // Applies at once as well, because the signal reports only later updates, not a configuration
    // already active.
    Apply();
}

void AutoOcclusionToggle::OnDisable() {
    configUpdated_.Disconnect();
}

void AutoOcclusionToggle::Apply() {
    ToggleOcclusion* t = toggle.get();
    auto* server = Vexo::Data::ServerConfigManager::Existing();
    if (!t || !server) return;
    const auto quality =
        Vexo::Storage::LocalStorageManager::Instance()->ExperienceData().settingsData.quality;
    t->SetEnabled(server->ActiveConfig().QualitySettingsConfig(quality).occlusion);
}

void PositionalOcclusion::Update() {
    bool visible = true;
    if (isEnabled) {
        // The frame that looks up the main camera does nothing else; the test starts on the next
        // one.
        if (!cam) {
            if (Camera* main = Camera::main()) cam = main->transform();
            return;
        }
        Transform* target = objectToOcclude.get();
        Transform* look = cameraLookTarget.get();
        if (!target || !look) return;
        const glm::vec3 c = cam->position(), o = target->position();
        // Height is left out: an offset of 0.3 in x and 0.4 in z is 0.5 m, inside the default 0.6
        // whatever the y difference.
        isCameraInside = glm::length(glm::vec2(o.x - c.x, o.z - c.z)) < distanceThreshold;
        const glm::vec3 towards = look->position() - c;
        // A zero vector cannot be normalized, so a camera standing on the look target counts as
        // looking straight at it.
        const float a = glm::length(towards) > 1e-6f
                            ? glm::degrees(glm::angle(cam->forward(), glm::normalize(towards)))
                            : 0.0f;
        visible = !(std::abs(a) <= lookRange && isCameraInside);
    }
    // With isEnabled off, visible stays true, so an object hidden earlier is shown again here
    // once.
    if (visible == isVisible) return;
    // Collected at the first change and kept, so renderers added to the object later are not
    // switched.
    if (renderers.empty() && objectToOcclude)
        for (RendererComponent* r :
             objectToOcclude->gameObject()->GetComponentsInChildren<RendererComponent>(true))
            renderers.emplace_back(r);
    for (auto& r : renderers)
        if (r) r->SetEnabled(visible);
    isVisible = visible;
}
