/*
 * Steps the carousel's rotation by 45 degrees either way, and does nothing when no carousel is
 * set.
 */
#include "src/ui/MenuRotation.h"

#include <glm/gtc/quaternion.hpp>

void MenuRotation::RotateLeft() {
    if (!Carousel) return;
    Transform* t = Carousel->transform();
    t->SetEulerAngles({0, t->eulerAngles().y - 45.0f, 0});
}

void MenuRotation::RotateRight() {
    if (!Carousel) return;
    Transform* t = Carousel->transform();
    // Multiplying on the left turns about the world's vertical; on the right it would turn about
    // the carousel's own axis.
    t->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) * t->rotation());
}
