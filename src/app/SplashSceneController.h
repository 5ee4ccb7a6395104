/*
 * Holds the splash scene's screens and pop-up, and overrides the scene steps so that waking the
 * object starts the slideshow and enabling it starts the scene.
 */
#pragma once
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "src/app/SceneController.h"

// The splash scene: screens shown one after another with a cross-fade.
class SplashSceneController : public SceneController {
public:
    // Three empty slots by default, matching the indexes 0 to 2 that Init and CompleteScene use;
    // Show skips an empty slot or an index past the end.
    std::vector<Ref<GameObject>> Screens = std::vector<Ref<GameObject>>(3);
    Ref<Animator> CrossfadeEffect;
    Ref<GameObject> SettingPopUp;
    int Index = 0;

    SceneType GetSceneType() const override { return SceneType::Splash; }
    void Init() override;
    void CompleteScene() override;
    void Awake() override;
    void OnEnable() override;

    void OnClickGoToMenu();
    void OnOpenSettings();
    void OnCloseSettings();

    template <class V>
    void Fields(V& v) {
        v("Screens", Screens);
        v("CrossfadeEffect", CrossfadeEffect);
        v("SettingPopUp", SettingPopUp);
        v("Index", Index);
    }

private:
    Routine ShowScreens();
    void Show(size_t index, bool visible);
};
