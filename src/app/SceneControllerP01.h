#pragma once
#include "platform/anim/Animator.h"
#include "platform/engine/Behaviour.h"

// Steps through the numbered scenes by build index, with an outgoing transition.
class SceneControllerP01 : public Behaviour {
public:
    int SceneID = 0;
    Ref<Animator> transition;
    bool isSectionActive = false;

    void Start() override;
    void LoadNextScene();
    void LoadPrevScene();
    void loadMenu();

    template <class V>
    void Fields(V& v) {
        v("SceneID", SceneID);
        v("transition", transition);
        v("isSectionActive", isSectionActive);
    }

private:
    Routine TransitionTo(int buildIndex);
};
