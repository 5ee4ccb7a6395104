/*
 * Edits the scripted plane list and records matching changes for the next TakePlaneChanges, and
 * selects among the scripted camera configurations.
 */
#include "platform/xr/ScriptedXRProvider.h"

#include <algorithm>

void ScriptedXRProvider::AddPlane(const XRPlaneData& plane) {
    planeList.push_back(plane);
    pendingChanges.added.push_back(plane.trackableId);
}

void ScriptedXRProvider::UpdatePlane(const XRPlaneData& plane) {
    for (auto& p : planeList)
        if (p.trackableId == plane.trackableId) p = plane;
    // Recorded even when no listed plane has this id; ARPlaneManager skips such an entry.
    pendingChanges.updated.push_back(plane.trackableId);
}

void ScriptedXRProvider::RemovePlane(TrackableId id, TrackableId subsumedBy) {
    std::erase_if(planeList, [&](const XRPlaneData& p) { return p.trackableId == id; });
    pendingChanges.removed.push_back(id);
    // Goes in step with removed, since the two lists are paired by index.
    pendingChanges.removedSubsumedBy.push_back(subsumedBy);
}

void ScriptedXRProvider::Reset() {
    ++resets;
    // Removals are recorded before the list is cleared, because the ids come from it.
    for (const auto& p : planeList) {
        pendingChanges.removed.push_back(p.trackableId);
        pendingChanges.removedSubsumedBy.push_back({});
    }
    planeList.clear();
    if (onReset) onReset();
}

std::optional<XRCameraConfiguration> ScriptedXRProvider::currentConfiguration() const {
    // Both fields are public, so the index may not fit the current list.
    if (!current || *current >= configurationList.size()) return std::nullopt;
    return configurationList[*current];
}

bool ScriptedXRProvider::SetCurrentConfiguration(const XRCameraConfiguration& configuration) {
    for (size_t i = 0; i < configurationList.size(); ++i)
        if (configurationList[i] == configuration) {
            current = i;
            return true;
        }
    // Without a match the current choice stays.
    return false;
}
