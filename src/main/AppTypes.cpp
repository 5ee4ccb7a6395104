/*
 * Fills the type registry in one pass. The platform's and the app's groups go in first, each
 * through its own register function; then come the app components registered one by one, then the
 * methods scene data can call by name, and last the hooks are attached. A new component needs a
 * line here or in its group's function, since scene files can name only what is registered.
 */
#include "src/main/AppTypes.h"

#include "platform/anim/Animator.h"
#include "platform/assets/PackAssetTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioRuntime.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/model/ModelAsset.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "src/app/AppConfigManager.h"
#include "src/app/LoadMainScene.h"
#include "src/app/PopupController.h"
#include "src/app/SceneControllerP01.h"
#include "src/app/SectionCompleteButton.h"
#include "src/app/SplashSceneController.h"
#include "src/app/UXManager.h"
#include "src/app/WebPages.h"
#include "src/ar/ArTypes.h"
#include "src/audio/VexoAudioTypes.h"
#include "src/bundles/BundleTypes.h"
#include "src/capture/CaptureTypes.h"
#include "src/experience/ExperienceTypes.h"
#include "src/localization/LocalizationTypes.h"
#include "src/menu/MenuTypes.h"
#include "src/net/NetTypes.h"
#include "src/placement/PlacementTypes.h"
#include "src/render/VexoRenderTypes.h"
#include "src/scenes/SceneTypes.h"
#include "src/scenes/StorySceneTypes.h"
#include "src/sections/SectionTypes.h"
#include "src/storage/StorageTypes.h"
#include "src/ui/DebugPanelTypes.h"
#include "src/ui/VexoUiTypes.h"

void RegisterAppTypes() {
    RegisterEngineTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    // Sound files in packs are clips, so an animation event's {"asset": "audio/x.ogg"} reaches
    // a method that takes a clip.
    PackAssetTypes::Register<AudioClip>({".ogg", ".wav"});
    RegisterStorageTypes();
    RegisterLocalizationTypes();
    RegisterNetTypes();
    Vexo::AssetBundles::RegisterBundleTypes();
    RegisterUiTypes();
    RegisterRenderTypes();
    RegisterVexoRenderTypes();
    RegisterVexoUiTypes();
    RegisterSectionTypes();
    RegisterVexoAudioTypes();
    RegisterMenuTypes();
    RegisterArTypes();
    RegisterModelTypes();
    RegisterPhysicsTypes();
    RegisterSceneTypes();
    RegisterParticleTypes();
    RegisterExperienceTypes();
    RegisterCaptureTypes();
    RegisterStorySceneTypes();
    RegisterPlacementTypes();
    RegisterDebugPanelTypes();
    auto& r = TypeRegistry::Instance();
    // The text is the name scene files use, and it leaves out the namespace: Vexo::UI::PopupUI is
    // plain "PopupUI". A class can be renamed freely in C++ as long as its text stays; changing
    // the text breaks the scene files that use it.
    r.RegisterComponent<Vexo::LoadMainScene>("LoadMainScene");
    r.RegisterComponent<Vexo::Data::AppConfigManager>("AppConfigManager");
    r.RegisterComponent<SplashSceneController>("SplashSceneController");
    r.RegisterComponent<SceneControllerP01>("SceneControllerP01");
    r.RegisterComponent<Vexo::UXManager>("UXManager");
    r.RegisterComponent<Vexo::PopupController>("PopupController");
    r.RegisterComponent<Vexo::UI::PopupUI>("PopupUI");
    r.RegisterComponent<Vexo::UI::SectionCompleteButton>("SectionCompleteButton");
    r.RegisterComponent<Vexo::Data::WebPages>("WebPages");
    // A method is registered under its bare name, and its class comes from the member pointer.
    // Spelling counts: loadMenu starts with a small letter, unlike its neighbours, and scene data
    // must write it the same way.
    r.RegisterMethod("OnClickGoToMenu", &SplashSceneController::OnClickGoToMenu);
    r.RegisterMethod("OnOpenSettings", &SplashSceneController::OnOpenSettings);
    r.RegisterMethod("OnCloseSettings", &SplashSceneController::OnCloseSettings);
    r.RegisterMethod("LoadNextScene", &SceneControllerP01::LoadNextScene);
    r.RegisterMethod("LoadPrevScene", &SceneControllerP01::LoadPrevScene);
    r.RegisterMethod("loadMenu", &SceneControllerP01::loadMenu);
    // Attaching in the same call means that a program with its types registered also has its
    // hooks, and has logged the ones left empty.
    AttachAppHooks();
}
