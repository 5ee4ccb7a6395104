/*
 * Loads scenes by build index: going forward plays a timed transition first, while going back or
 * to the menu loads at once.
 */
#include "src/app/SceneControllerP01.h"

#include "platform/engine/SceneLoader.h"

namespace {
constexpr int kMenuBuildIndex = 3;
}

void SceneControllerP01::Start() {
    SceneID = SceneLoader::GetActiveScene().buildIndex;
}

void SceneControllerP01::LoadNextScene() {
    StartCoroutine(TransitionTo(SceneID + 1));
}

void SceneControllerP01::LoadPrevScene() {
    SceneLoader::LoadScene(SceneLoader::GetActiveScene().buildIndex - 1);
}

void SceneControllerP01::loadMenu() {
    SceneLoader::LoadScene(kMenuBuildIndex);
}

Routine SceneControllerP01::TransitionTo(int buildIndex) {
    // The load comes three seconds after the call: two of waiting, then one for the triggered
    // transition.
    co_await Seconds(2);
    if (transition) transition->SetTrigger("Trigger");
    co_await Seconds(1);
    SceneLoader::LoadScene(buildIndex);
}
