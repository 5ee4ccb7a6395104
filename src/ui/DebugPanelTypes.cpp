/*
 * Ties the debug panel's component classes to the names that scene files use for them, through the
 * engine's shared type registry.
 */
#include "src/ui/DebugPanelTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/ui/DebugLabels.h"
#include "src/ui/DebugToggles.h"
#include "src/ui/LightingSettings.h"

void RegisterDebugPanelTypes() {
    using namespace Vexo;
    auto& r = TypeRegistry::Instance();
    // The name is a separate string without the namespace, so renaming or moving a class does not
    // change it. Changing the string itself would leave scene files that use the old name without
    // a match. A new panel component needs its own entry here.
    r.RegisterComponent<Kestrani::AACameraLabel>("AACameraLabel");
    r.RegisterComponent<Kestrani::PPEffectsLabel>("PPEffectsLabel");
    r.RegisterComponent<Kestrani::DepthOcclusionLabel>("DepthOcclusionLabel");
    r.RegisterComponent<Kestrani::ResolutionLabel>("ResolutionLabel");
    r.RegisterComponent<Kestrani::ARCameraConfigLabel>("ARCameraConfigLabel");
    r.RegisterComponent<UI::Debug::DeviceModelLabel>("DeviceModelLabel");
    r.RegisterComponent<UI::Debug::TrackingStateLabel>("TrackingStateLabel");
    r.RegisterComponent<Data::AppConfigUILabel>("AppConfigUILabel");
    r.RegisterComponent<Util::VersionLabel>("VersionLabel");
    r.RegisterComponent<Data::Debug::ServerConfigDebugPanel>("ServerConfigDebugPanel");
    r.RegisterComponent<Kestrani::AppConfigDependentToggle>("AppConfigDependentToggle");
    r.RegisterComponent<Kestrani::UserFacingErrorsToggle>("UserFacingErrorsToggle");
    r.RegisterComponent<Kestrani::LightingSettings>("LightingSettings");
}
