/*
 * Stands up an AR scene in the constructor and leaves derived tests raw pointers into it. A test
 * scripts `device`, runs frames, and then reads what the services made of it. The provider and the
 * permission source are registered before the first AR component is created, so that no component
 * meets a runtime without them. Plane() builds the records a test feeds to the device.
 */
#pragma once
// The AR services over a hand-driven device: a main camera, the session, plane detection and
// ray casts, the plane manager and the tracking manager, woken as a scene would wake them.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/xr/ARPlaneManager.h"
#include "platform/xr/ARRaycastManager.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/ScriptedXRProvider.h"
#include "src/ar/PlaneManager.h"
#include "src/ar/TrackingManager.h"
#include "tests/support/EngineFixture.h"

class ArFixture : public EngineFixture {
protected:
    ArFixture() {
        device = std::make_shared<ScriptedXRProvider>();
        XRRuntime::SetProvider(device);
        XRRuntime::SetCameraPermissionSource([] { return true; });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 1.4f, 0});
        session = GameObject::Create("AR Session")->AddComponent<ARSession>();
        GameObject* origin = GameObject::Create("AR Session Origin");
        planes = origin->AddComponent<ARPlaneManager>();
        raycaster = origin->AddComponent<ARRaycastManager>();
        // Needs `planes` from the lines above: the callback hands it over as the manager's source
        // of planes.
        planeManager = Make<Vexo::AR::PlaneManager>(
            [&](Vexo::AR::PlaneManager* p) { p->planeManager = planes; });
        tracking = Make<Vexo::AR::TrackingManager>();
    }

public:
    // A horizontal plane at `centre` of `size` (x by z), boundary the rectangle.
    static XRPlaneData Plane(uint64_t id, glm::vec3 centre, glm::vec2 size,
                             PlaneAlignment alignment = PlaneAlignment::HorizontalUp) {
        XRPlaneData p;
        p.trackableId = {id, 0};
        p.alignment = alignment;
        p.pose.position = centre;
        // Half a turn about x points the plane's +y normal straight down.
        if (alignment == PlaneAlignment::HorizontalDown)
            p.pose.rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0));
        // A quarter turn about x takes +y to +z, so the wall faces +z and the second size
        // component runs vertically.
        if (alignment == PlaneAlignment::Vertical)
            p.pose.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        p.size = size;
        // Corners are relative to the centre: a size of {3, 3} puts them at plus and minus 1.5.
        const glm::vec2 h = size * 0.5f;
        p.boundary = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        return p;
    }

protected:
    std::shared_ptr<ScriptedXRProvider> device;
    Camera* camera = nullptr;
    ARSession* session = nullptr;
    ARPlaneManager* planes = nullptr;
    ARRaycastManager* raycaster = nullptr;
    Vexo::AR::PlaneManager* planeManager = nullptr;
    Vexo::AR::TrackingManager* tracking = nullptr;
};
