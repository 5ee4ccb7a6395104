#pragma once
// A recorded list of full-screen passes a camera runs at a fixed point of its frame (camera
// backgrounds, copies into global textures). Recorded once, run every frame it is attached.
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/RenderFrame.h"

// Where in a camera's frame a buffer runs. Rendering is forward only, so buffers attached
// before the G-buffer pass are kept but never run.
enum class CameraEvent { BeforeForwardOpaque = 0, BeforeGBuffer = 1 };

class CommandBuffer {
public:
    explicit CommandBuffer(std::string n = {}) : name(std::move(n)) {}

    std::string name;

    // Source none: the camera's colour so far. Destination none: the camera's colour.
    // With a global name, the destination is also that global texture while the frame renders.
    void Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
              std::shared_ptr<Material> material = nullptr, int pass = 0,
              std::string globalTextureName = {}) {
        commands_.push_back({std::move(source), std::move(destination), material.get(), pass,
                             std::move(globalTextureName)});
        if (material) materials_.push_back(std::move(material));
    }
    void Clear() {
        commands_.clear();
        materials_.clear();
    }
    const std::vector<BlitCommand>& commands() const { return commands_; }

private:
    std::vector<BlitCommand> commands_;
    std::vector<std::shared_ptr<Material>> materials_;  // kept alive for the raw pointers above
};
