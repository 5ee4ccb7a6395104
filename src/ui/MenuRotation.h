#pragma once
// Turns the menu carousel in 45-degree steps about the vertical axis.
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"

class MenuRotation : public Behaviour {
public:
    Ref<GameObject> Carousel;

    // Sets the world rotation to (0, yaw - 45, 0).
    void RotateLeft();
    // Turns by +45 degrees about the world vertical, keeping the other angles.
    void RotateRight();

    template <class V>
    void Fields(V& v) {
        v("Carousel", Carousel);
    }
};
