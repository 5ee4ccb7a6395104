/*
 * Gives the type registry a name for each capture component class, and ties the name "ShareVideo"
 * to the ShareLogic member function, so a rename here changes what lookups by name find.
 */
#include "src/capture/CaptureTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/capture/CameraCapture.h"
#include "src/capture/SceneCapture.h"
#include "src/capture/ShareLogic.h"

void RegisterCaptureTypes() {
    using namespace Vexo::Kestrani;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<SceneCapture>("SceneCapture");
    r.RegisterComponent<SceneCaptureButton>("SceneCaptureButton");
    r.RegisterComponent<ShareLogic>("ShareLogic");
    r.RegisterComponent<Vexo::Render::Capture::CameraCapture>("CameraCapture");
    r.RegisterMethod("ShareVideo", &ShareLogic::ShareVideo);
}
