#pragma once
#include <string>

#include "platform/engine/Behaviour.h"

namespace Vexo {

// Bootstrap: opens the main scene (single mode) when it wakes.
class LoadMainScene : public Behaviour {
public:
    std::string mainSceneName = "Main";
    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("mainSceneName", mainSceneName);
    }
};

}  // namespace Vexo
