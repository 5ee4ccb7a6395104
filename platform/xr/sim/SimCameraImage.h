#pragma once
// The simulated phone's camera image: the room built as meshes on their own layer (lighting
// baked into vertex colours, each surface's pattern as a texture) and a camera that renders
// them from the device pose into a texture of the configuration's GPU size, in the sensor's
// landscape orientation. Exposure and a faint sensor noise (seeded by the frame number) are
// applied in the shader. Renders only while a graphics device exists. Main thread only.
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/xr/XRTypes.h"

class Camera;
class GameObject;
class Material;
class MeshFilter;
class RenderTexture;
class SimRoom;
class Texture;
class Texture2D;
struct SimOptics;

class SimCameraImage {
public:
    static constexpr int kLayer = 30;  // the real room; the app's cameras leave it out

    explicit SimCameraImage(const SimRoom& room);
    ~SimCameraImage();
    SimCameraImage(const SimCameraImage&) = delete;
    SimCameraImage& operator=(const SimCameraImage&) = delete;

    // False when nothing could render (no graphics device).
    bool Render(const Pose& pose, const SimOptics& optics, float exposure, int frame);
    // Re-bakes the lighting into the room's vertex colours.
    void LightChanged() { lightDirty_ = true; }
    std::shared_ptr<Texture> texture() const;
    // The tone curve's shoulder, c / (1 + 0.35 c) in the shader: how much of a linear
    // value `exposed` (exposure applied) reaches the picture.
    static float ToneSlope(float exposed) { return 1.0f / (1.0f + 0.35f * exposed); }
    // Reads the last image back and hashes its pixels (FNV-1a 64); 0 without an image.
    uint64_t Hash() const;

private:
    void Build();
    void Bake();
    const SimRoom& room_;
    Ref<GameObject> root_;
    Ref<Camera> camera_;
    std::shared_ptr<RenderTexture> target_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<Ref<MeshFilter>> filters_;  // one per room surface
    bool lightDirty_ = true;
    bool rendered_ = false;
};
