/*
 * Enters the story's types in the registries under fixed names, each paired with its C++ class.
 * Components and callable methods go to the TypeRegistry and the animator state behaviour to a
 * registry of its own, while scenes 2 and 3 add their types through their own functions.
 */
#include "src/experience/ExperienceTypes.h"

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/engine/TypeRegistry.h"
#include "src/audio/SceneAudioController.h"
#include "src/experience/CharacterAnimationController.h"
#include "src/experience/EasterEggAnimationController.h"
#include "src/experience/ExperienceSectionController.h"
#include "src/experience/InteractionController.h"
#include "src/experience/PuckAnimation.h"
#include "src/experience/Scene2Controllers.h"
#include "src/experience/Scene3Controllers.h"
#include "src/experience/SceneFlowManagerSC1.h"
#include "src/experience/TerrainAnimationController.h"
#include "src/render/GraphicsConfig.h"
#include "src/render/HologramEffectController.h"
#include "src/render/LightingConfig.h"
#include "src/render/OcclusionImageConfig.h"

// The strings are lookup keys, so renaming a class must leave its string alone unless the data
// that uses it changes too.
void RegisterExperienceTypes() {
    using namespace Vexo::Kestrani;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<SceneFlowManagerSC1>("SceneFlowManagerSC1");
    // Scenes whose own flow comes later still reveal and start through the shared one.
    r.RegisterComponent<SceneFlowManager>("SceneFlowManager");
    r.RegisterComponent<SceneConfigSC1>("SceneConfigSC1");
    r.RegisterComponent<InteractionController>("InteractionController");
    r.RegisterComponent<DotIndicatorController>("DotIndicatorController");
    r.RegisterComponent<ArrowIndicatorController>("ArrowIndicatorController");
    r.RegisterComponent<KestraniAnimationControllerSC1>("KestraniAnimationControllerSC1");
    r.RegisterComponent<ArmAnimationControllerSC1>("ArmAnimationControllerSC1");
    r.RegisterComponent<PuckAnimationControllerSC1>("PuckAnimationControllerSC1");
    r.RegisterComponent<StepsAnimationControllerSC1>("StepsAnimationControllerSC1");
    r.RegisterComponent<BountyPuckAnimationController>("BountyPuckAnimationController");
    r.RegisterComponent<HologramAnimationController>("HologramAnimationController");
    r.RegisterComponent<TerrainAnimationController>("TerrainAnimationController");
    r.RegisterComponent<ExperienceSectionController>("ExperienceSectionController");
    r.RegisterComponent<ExperienceSectionUI>("ExperienceSectionUI");
    // The callback passes a plain int, which SetAnimationState casts to AnimationStates and
    // applies as a forced request without delay.
    r.RegisterMethod<KestraniAnimationControllerSC1, int>(
        "SetAnimationState", &KestraniAnimationControllerSC1::SetAnimationState);
    // Registered once on the base class. Action is virtual, so the call reaches the arm, puck or
    // steps version of the object it is made on.
    r.RegisterMethod<EasterEggAnimationController>("Action", &EasterEggAnimationController::Action);
    StateMachineBehaviours::Register<CharacterAnimationBehaviour>("CharacterAnimationBehaviour");
    RegisterScene2Types();
    RegisterScene3Types();
}
