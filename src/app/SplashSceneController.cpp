/*
 * Runs the splash slideshow on a timer started in Awake, while OnEnable starts the scene and
 * through Init shows the first screen. Completing the scene shows the third screen; the other
 * handlers load the main scene or toggle the settings pop-up.
 */
#include "src/app/SplashSceneController.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/SceneLoader.h"

void SplashSceneController::Show(size_t index, bool visible) {
    if (index < Screens.size() && Screens[index]) Screens[index]->SetActive(visible);
}

void SplashSceneController::Init() {
    SceneController::Init();
    Show(0, true);
    Show(1, false);
    Show(2, false);
}

void SplashSceneController::CompleteScene() {
    SceneController::CompleteScene();
    Show(2, true);
}

void SplashSceneController::Awake() {
    StartCoroutine(ShowScreens());
}

void SplashSceneController::OnEnable() {
    StartScene();
}

Routine SplashSceneController::ShowScreens() {
    // Comparing i + 1 lets an empty list end at once instead of wrapping below zero. With three
    // screens the changes come at about 3 s and 6 s, and the last stays.
    for (size_t i = 0; i + 1 < Screens.size(); ++i) {
        co_await Seconds(2);
        if (CrossfadeEffect) CrossfadeEffect->SetTrigger("Trigger");
        co_await Seconds(1);
        Show(i, false);
        Show(i + 1, true);
        Debug::Log(std::to_string(i));
    }
}

void SplashSceneController::OnClickGoToMenu() {
    SceneLoader::LoadScene("Main");
}

void SplashSceneController::OnOpenSettings() {
    if (SettingPopUp) SettingPopUp->SetActive(true);
}

void SplashSceneController::OnCloseSettings() {
    if (SettingPopUp) SettingPopUp->SetActive(false);
}
