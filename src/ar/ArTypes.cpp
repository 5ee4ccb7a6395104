#include "src/ar/ArTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/xr/XRTypeRegistration.h"
#include "src/ar/ARSessionToggle.h"
#include "src/ar/PlaneManager.h"
#include "src/ar/TrackingManager.h"

void RegisterArTypes() {
    RegisterXRTypes();
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<Vexo::AR::TrackingManager>("TrackingManager");
    r.RegisterComponent<Vexo::AR::ARSessionToggle>("ARSessionToggle");
    r.RegisterComponent<Vexo::AR::ARSessionSettings>("ARSessionSettings");
    r.RegisterComponent<Vexo::AR::PlaneManager>("PlaneManager");
    r.RegisterMethod("ToggleARSession", &Vexo::AR::ARSessionSettings::ToggleARSession);
    r.RegisterMethod("ResetARSession", &Vexo::AR::ARSessionSettings::ResetARSession);
}
