#pragma once
// Draws the camera image behind the scene: a full-screen pass before the camera's opaque
// geometry, sampling the image through the display matrix. Its material (shader
// "XR/CameraBackground", main texture = the camera image) is what other effects copy.
#include <memory>

#include "platform/engine/Behaviour.h"

class CommandBuffer;
class Material;
class Texture;

class ARCameraBackground final : public Behaviour {
public:
    std::shared_ptr<Material> material() const { return material_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V&) {}

private:
    void Record(const std::shared_ptr<Texture>& image);
    std::shared_ptr<Material> material_;
    std::shared_ptr<CommandBuffer> buffer_;
    std::shared_ptr<Texture> recorded_;
};
