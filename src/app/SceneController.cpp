/*
 * Keeps the state shared by scene steps: StartScene runs Init if needed and marks the scene
 * active, CompleteScene clears the mark before raising its event, and a skip is raised at once and
 * again after the frame ends.
 */
#include "src/app/SceneController.h"

#include <string>

#include "platform/engine/Debug.h"

void SceneController::Init() {
    isInit = true;
}

void SceneController::StartScene() {
    if (!isInit) Init();
    isSceneActive = true;
}

void SceneController::CompleteScene() {
    isSceneActive = false;
    OnSceneCompleted.Invoke(GetSceneType());
}

void SceneController::SkipToScene(SceneType to) {
    OnSceneSkipped.Invoke(GetSceneType(), to);
    StartCoroutine(SkipAfterFrame(GetSceneType(), to));
}

Routine SceneController::SkipAfterFrame(SceneType from, SceneType to) {
    co_await EndOfFrame();
    Debug::Log("Skipping section " + std::string(ToString(from)) + " until section " +
               std::string(ToString(to)) + ".");
    OnSceneSkipped.Invoke(from, to);
}
