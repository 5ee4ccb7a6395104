/*
 * Enters the AR component classes into the engine's type registry, each under its class name as a
 * string. The single function can be called repeatedly, since one lookup at the top detects an
 * earlier run.
 */
#include "platform/xr/XRTypeRegistration.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/xr/ARAnchorManager.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARCameraManager.h"
#include "platform/xr/AROcclusionManager.h"
#include "platform/xr/ARPlane.h"
#include "platform/xr/ARPlaneManager.h"
#include "platform/xr/ARRaycastManager.h"
#include "platform/xr/ARSession.h"

void RegisterXRTypes() {
    auto& r = TypeRegistry::Instance();
    // "ARSession" stands for the whole set because it is registered first. If another place
    // registered that name beforehand, none of the others here would be added.
    if (r.Find("ARSession")) return;
    r.RegisterComponent<ARSession>("ARSession");
    r.RegisterComponent<ARPlane>("ARPlane");
    r.RegisterComponent<ARPlaneMeshVisualizer>("ARPlaneMeshVisualizer");
    r.RegisterComponent<ARPlaneManager>("ARPlaneManager");
    r.RegisterComponent<ARRaycastManager>("ARRaycastManager");
    r.RegisterComponent<ARCameraManager>("ARCameraManager");
    r.RegisterComponent<ARPoseDriver>("ARPoseDriver");
    r.RegisterComponent<ARCameraBackground>("ARCameraBackground");
    r.RegisterComponent<AROcclusionManager>("AROcclusionManager");
    r.RegisterComponent<ARAnchorManager>("ARAnchorManager");
    r.RegisterComponent<ARAnchor>("ARAnchor");
}
