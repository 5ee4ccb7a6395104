/*
 * Enters the AR components in the type registry under fixed names, then the methods that can be
 * looked up by name. The names are plain strings, independent of the C++ identifiers, so renaming
 * a class does not change its key.
 */
#include "src/ar/ArTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/xr/XRTypeRegistration.h"
#include "src/ar/ARArrowIndicator.h"
#include "src/ar/ARHelpers.h"
#include "src/ar/ARPlaneToggle.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/CameraConfigManager.h"
#include "src/ar/DragOnARPlane.h"
#include "src/ar/PlaneManager.h"
#include "src/ar/RayCast.h"
#include "src/ar/TrackingLostUI.h"
#include "src/ar/TrackingManager.h"
#include "src/ar/UserCircle.h"

void RegisterArTypes() {
    // The platform's types go in ahead of the components whose fields refer to them, such as
    // ARSession in ARSessionToggle.
    RegisterXRTypes();
    auto& r = TypeRegistry::Instance();
    // Names leave out the namespace, so a component of the same name from another namespace would
    // claim the same string.
    r.RegisterComponent<Vexo::AR::TrackingManager>("TrackingManager");
    r.RegisterComponent<Vexo::AR::ARSessionToggle>("ARSessionToggle");
    r.RegisterComponent<Vexo::AR::ARSessionSettings>("ARSessionSettings");
    r.RegisterComponent<Vexo::AR::PlaneManager>("PlaneManager");
    r.RegisterComponent<Vexo::AR::ARPlaneToggle>("ARPlaneToggle");
    r.RegisterComponent<Vexo::AR::TrackingLostUI>("TrackingLostUI");
    r.RegisterComponent<Vexo::AR::CameraConfigManager>("CameraConfigManager");
    r.RegisterComponent<Vexo::AR::CameraConfigManagerUI>("CameraConfigManagerUI");
    r.RegisterComponent<Vexo::AR::DragOnARPlane>("DragOnARPlane");
    r.RegisterComponent<Vexo::AR::PlaceOnFloor>("PlaceOnFloor");
    r.RegisterComponent<Vexo::AR::ARPlacementController>("ARPlacementController");
    r.RegisterComponent<Vexo::AR::AssetSpawningController>("AssetSpawningController");
    r.RegisterComponent<Vexo::AR::DeviceGyroController>("DeviceGyroController");
    r.RegisterComponent<Vexo::AR::ARCharacterController>("ARCharacterController");
    r.RegisterComponent<Vexo::AR::RayCast>("RayCast");
    r.RegisterComponent<Vexo::AR::ARArrowIndicator>("ARArrowIndicator");
    r.RegisterComponent<Vexo::AR::UserCircle>("UserCircle");
    // Show is overloaded, so the cast selects the version without arguments; the bare member
    // address would be ambiguous.
    r.RegisterMethod("Show",
                     static_cast<void (Vexo::AR::UserCircle::*)()>(&Vexo::AR::UserCircle::Show));
    r.RegisterMethod("ZoomInInstant", &Vexo::AR::UserCircle::ZoomInInstant);
    // The name alone does not say which class it belongs to; that comes from the member pointer.
    r.RegisterMethod("Next", &Vexo::AR::AssetSpawningController::Next);
    r.RegisterMethod("Previous", &Vexo::AR::AssetSpawningController::Previous);
    r.RegisterMethod("Spawn", &Vexo::AR::AssetSpawningController::Spawn);
    r.RegisterMethod("Quit", &Vexo::AR::AssetSpawningController::Quit);
    // Registered on ARSessionSettings, which forwards to the toggle. This one takes a bool, unlike
    // the argument-free methods above.
    r.RegisterMethod("ToggleARSession", &Vexo::AR::ARSessionSettings::ToggleARSession);
    r.RegisterMethod("ResetARSession", &Vexo::AR::ARSessionSettings::ResetARSession);
}
