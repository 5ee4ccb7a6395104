/*
 * Fills the shared type registry for the campfire and cliff scenes, in two passes. First come the
 * component classes, each under a string equal to its class name; then the methods, each tied to a
 * class, a string name and its argument types. Outside data has to match these strings, so after
 * renaming a class or method in C++, either keep the old string or change that data along with it.
 */
#include "src/scenes/StorySceneTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"
#include "src/scenes/SceneFlowManagerSC45.h"
#include "src/scenes/sc4/CampfireStory.h"
#include "src/scenes/sc5/FirstFlightStory.h"

void RegisterStorySceneTypes() {
    using namespace Vexo::Kestrani;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<SceneFlowManagerSC4>("SceneFlowManagerSC4");
    r.RegisterComponent<SceneFlowManagerSC5>("SceneFlowManagerSC5");
    r.RegisterComponent<SceneConfigSC4>("SceneConfigSC4");
    r.RegisterComponent<SceneConfigSC5>("SceneConfigSC5");
    r.RegisterComponent<FireControllerSC4>("FireControllerSC4");
    r.RegisterComponent<DartflockAnimationController>("DartflockAnimationController");
    // Jeckpack is spelled this way in the string too, and data that names the type has to use the
    // same spelling.
    r.RegisterComponent<JeckpackAnimationController>("JeckpackAnimationController");
    r.RegisterComponent<KestraniChildAnimationControllerSC4>("KestraniChildAnimationControllerSC4");
    r.RegisterComponent<KestraniChildAnimationControllerSC5>("KestraniChildAnimationControllerSC5");
    r.RegisterComponent<ArmAnimationControllerSC4>("ArmAnimationControllerSC4");
    r.RegisterComponent<NecklaceAnimationControllerSC4>("NecklaceAnimationControllerSC4");
    r.RegisterComponent<PuckAnimationControllerSC4>("PuckAnimationControllerSC4");
    r.RegisterComponent<ArmAnimationControllerSC5>("ArmAnimationControllerSC5");
    r.RegisterComponent<HelmetAnimationControllerSC5>("HelmetAnimationControllerSC5");
    r.RegisterComponent<PuckAnimationControllerSC5>("PuckAnimationControllerSC5");

    using Child = ChildAnimationController;
    using SC4 = KestraniChildAnimationControllerSC4;
    using SC5 = KestraniChildAnimationControllerSC5;
    // Registered once on the shared base, from which KestraniChildAnimationControllerSC4 derives.
    // The int after the class is the argument type a caller has to supply.
    r.RegisterMethod<Child, int>("SetAnimationState", &Child::SetAnimationState);
    r.RegisterMethod<Child, std::shared_ptr<const AudioClip>>("PlaySound", &Child::PlaySound);
    r.RegisterMethod<Child>("PlayAudioSource", &Child::PlayAudioSource);
    // SC4 and SC5 are local short names for the two child figures, not for the flow managers with
    // the same suffix. The int is an emitter index, passed on to the birds' controller.
    r.RegisterMethod<SC4, int>("StartParticle", &SC4::StartParticle);
    r.RegisterMethod<SC4, int>("StopParticle", &SC4::StopParticle);
    // No type after the class means the method takes no argument.
    r.RegisterMethod<SC4>("ResetParticles", &SC4::ResetParticles);
    r.RegisterMethod<SC4>("ForceParticles", &SC4::ForceParticles);
    r.RegisterMethod<SC4>("ForceSound", &SC4::ForceSound);
    r.RegisterMethod<SC4>("StartFlames", &SC4::StartFlames);
    r.RegisterMethod<SC4>("StopFlames", &SC4::StopFlames);
    r.RegisterMethod<SC4>("StartFire", &SC4::StartFire);
    r.RegisterMethod<SC4>("StopFire", &SC4::StopFire);
    r.RegisterMethod<SC4>("ResetFire", &SC4::ResetFire);
    r.RegisterMethod<SC5>("Rise", &SC5::Rise);
    r.RegisterMethod<SC5>("Land", &SC5::Land);
    r.RegisterMethod<SC5>("StartJeckpack", &SC5::StartJeckpack);
    r.RegisterMethod<SC5>("StopJeckpack", &SC5::StopJeckpack);
    r.RegisterMethod<SC5>("StartDust", &SC5::StartDust);
    r.RegisterMethod<SC5>("StopDust", &SC5::StopDust);
    r.RegisterMethod<SC5>("ResetJeckpack", &SC5::ResetJeckpack);
}
