/*
 * Remembers the bar's starting position, then compares the notch state each frame and moves the
 * bar only when it changes.
 */
#include "src/render/NotchedBarController.h"

#include "platform/engine/Transform.h"
#include "src/render/GraphicsManager.h"

using Vexo::EngineGraphics::GraphicsManager;

void NotchedBarController::Start() {
    homePos = transform()->position();
    Place(GraphicsManager::RenderingNotched());
}

void NotchedBarController::Update() {
    const bool notched = GraphicsManager::RenderingNotched();
    // The offset is added to the current position, so placing every frame would push the bar 130
    // units further each time.
    if (notched != isRenderingNotched) Place(notched);
}

void NotchedBarController::Place(bool notched) {
    Transform* self = transform();
    if (!notched)
        self->SetPosition(homePos);
    else if (useOffset)
        self->SetPosition(self->position() + offset);
    else if (notchPosition)
        self->SetPosition(notchPosition->transform()->position());
    isRenderingNotched = notched;
}
