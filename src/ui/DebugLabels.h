#pragma once
// The testers' status labels. Each shows its scene-set prefix before what it reports: on every
// frame, when enabled, on its first frame, or when the service it watches changes.
#include "platform/engine/Event.h"
#include "platform/xr/AROcclusionManager.h"
#include "src/ui/PrefixedLabel.h"

namespace Vexo::Kestrani {

// "Enabled" or "Disabled": the effects service's anti-aliasing.
class AACameraLabel : public UI::PrefixedLabel {
public:
    void Update() override;
};

// "Enabled" or "Disabled": the effects service's post effects.
class PPEffectsLabel : public UI::PrefixedLabel {
public:
    void Update() override;
};

// "Enabled" or "Disabled": the AR depth occlusion found when the label was enabled.
class DepthOcclusionLabel : public UI::PrefixedLabel {
public:
    void OnEnable() override;
    void Update() override;

private:
    Ref<AROcclusionManager> occlusion_;
};

// The graphics service's screen resolution ratio.
class ResolutionLabel : public UI::PrefixedLabel {
public:
    void Update() override;
};

// The current camera configuration, after every configuration update.
class ARCameraConfigLabel : public UI::PrefixedLabel {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    Connection updated_;
};

}  // namespace Vexo::Kestrani

namespace Vexo::UI::Debug {

// The phone's model name as the system reports it.
class DeviceModelLabel : public PrefixedLabel {
public:
    void OnEnable() override;
};

// The tracking state's name and progress, "Tracking (1)".
class TrackingStateLabel : public PrefixedLabel {
public:
    void Update() override;
};

}  // namespace Vexo::UI::Debug

namespace Vexo::Data {

// The name of the current environment's app configuration.
class AppConfigUILabel : public UI::PrefixedLabel {
public:
    void Start() override;
};

}  // namespace Vexo::Data

namespace Vexo::Util {

// The app's built-in "version.txt"; keeps its own text when there is none or it is empty.
class VersionLabel : public UI::PrefixedLabel {
public:
    void Start() override;
};

}  // namespace Vexo::Util

namespace Vexo::Data::Debug {

// The active remote configuration's description, again on every announcement.
class ServerConfigDebugPanel : public UI::PrefixedLabel {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    Connection updated_;
};

}  // namespace Vexo::Data::Debug
