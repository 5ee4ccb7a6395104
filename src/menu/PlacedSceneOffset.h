#pragma once

namespace Vexo::Kestrani {

// What a built scene tells the scene manager about where it stands: how far along the camera's
// forward the placed scene sits. The scene's flow manager answers; a scene without one sits at 0.
class PlacedSceneOffset {
public:
    virtual float PlacedDistanceOffset() const = 0;

protected:
    ~PlacedSceneOffset() = default;
};

}  // namespace Vexo::Kestrani
