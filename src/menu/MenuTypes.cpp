/*
 * Binds the menu's types to the names that identify them in the type registry, then makes the card
 * shader known. It has to run before a card builds its material.
 */
#include "src/menu/MenuTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "src/menu/DataManager.h"
#include "src/menu/LoadingScene.h"
#include "src/menu/LocalizedLabel.h"
#include "src/menu/MenuSectionController.h"
#include "src/menu/SceneManager.h"

void RegisterMenuTypes() {
    using namespace Vexo::Kestrani;
    auto& r = TypeRegistry::Instance();
    r.RegisterComponent<MenuData>("MenuData");
    r.RegisterComponent<DataManager>("DataManager");
    r.RegisterComponent<ScrollViewScene>("ScrollViewScene");
    r.RegisterComponent<MenuSectionController>("MenuSectionController");
    r.RegisterComponent<Vexo::UI::MenuSectionUI>("MenuSectionUI");
    r.RegisterComponent<SceneManager>("SceneManager");
    r.RegisterComponent<LoadingScene>("LoadingScene");
    r.RegisterComponent<LocalizedLabel>("LocalizedLabel");
    // The string is the lookup key, so it should stay the same even if the C++ method is renamed.
    r.RegisterMethod("LoadPack", &ScrollViewScene::LoadPack);
    ScrollViewScene::RegisterCardShader();
}
