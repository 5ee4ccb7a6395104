#pragma once
// The AR platform over a hand-driven device, on the manual clock, with no app code: what each
// frame's pump hands the session, plane, anchor, camera and occlusion components.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/ScriptedXRProvider.h"
#include "platform/xr/XRRuntime.h"
#include "tests/support/EngineFixture.h"

class XRFixture : public EngineFixture {
protected:
    XRFixture() {
        device = std::make_shared<ScriptedXRProvider>();
        XRRuntime::SetProvider(device);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        stateChanges = ARSession::stateChanged().Connect(
            [this](ARSessionStateChangedEventArgs e) { states.push_back(e.state); });
    }

    // A session that runs from the next frame, tracking or not as the device says.
    ARSession* StartSession(bool tracking) {
        device->tracking = tracking;
        ARSession* s = GameObject::Create("AR Session")->AddComponent<ARSession>();
        RunFrames(1);
        return s;
    }

    // A horizontal plane at `centre`, `size` along x and z, its boundary `boundary` (the
    // rectangle when empty).
    static XRPlaneData Plane(uint64_t id, glm::vec3 centre, glm::vec2 size,
                             std::vector<glm::vec2> boundary = {}) {
        XRPlaneData p;
        p.trackableId = {id, 0};
        p.alignment = PlaneAlignment::HorizontalUp;
        p.pose.position = centre;
        p.size = size;
        const glm::vec2 h = size * 0.5f;
        p.boundary =
            boundary.empty()
                ? std::vector<glm::vec2>{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}
                : std::move(boundary);
        return p;
    }

    std::shared_ptr<ScriptedXRProvider> device;
    std::vector<ARSessionState> states;  // every state change, in order

private:
    Connection stateChanges;
};
