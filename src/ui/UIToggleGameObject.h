#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

namespace Vexo::UI {

// Flips its own object: off when it is active in the hierarchy, on otherwise.
class UIToggleGameObject : public Behaviour {
public:
    void Toggle() { gameObject()->SetActive(!gameObject()->activeInHierarchy()); }
};

}  // namespace Vexo::UI
