/*
 * Passes mainSceneName to the scene loader when Awake runs.
 */
#include "src/app/LoadMainScene.h"

#include "platform/engine/SceneLoader.h"

namespace Vexo {

void LoadMainScene::Awake() {
    SceneLoader::LoadScene(mainSceneName);
}

}  // namespace Vexo
