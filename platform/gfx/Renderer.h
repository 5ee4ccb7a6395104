#pragma once
// Draws frames on a GraphicsDevice. Per Render call: the main light's shadow map, clear, the
// before-opaque blits, opaque items (by queue, then grouped by shader, material and mesh, then
// front to back), the camera depth texture when asked for ("_CameraDepthTexture"), transparent
// and additive items (by queue, then back to front), image effects, bloom and grain, FXAA, then
// the UI overlay on top. Items outside the camera's view are not drawn; items that share
// mesh, material and per-draw values draw together as one instanced call. Main thread only.
#include <memory>
#include <string>

#include "platform/gfx/RenderFrame.h"

class Cubemap;
class GraphicsDevice;
class Texture2D;
class TextEngine;

struct RenderStats {
    int drawCalls = 0;  // every GL draw, shadow map included
    int triangles = 0;
    int uiBatches = 0;
    int culled = 0;           // scene items outside the camera's view
    int instancedDraws = 0;   // draws of more than one item
    int shadowDrawCalls = 0;  // of drawCalls, those into the shadow map
    int shadowCasters = 0;    // items drawn into the shadow map

    RenderStats& operator+=(const RenderStats& o);
    RenderStats operator-(const RenderStats& o) const;
};

class Renderer {
public:
    explicit Renderer(GraphicsDevice& device);
    Renderer(GraphicsDevice& device, TextEngine& text);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void Render(const RenderFrame& frame);

    // The frame's scene seen from `position` into the six faces of `into` (a real-time
    // reflection probe), mip levels included: no shadows, probes, post effects or overlay;
    // the frame's camera gives the clear colour and culling mask.
    void RenderCubemap(const RenderFrame& frame, glm::vec3 position, float nearPlane,
                       float farPlane, Cubemap& into);

    // A full-screen pass: source bound as "_MainTex", into destination (null: the screen).
    // Without a material it is a plain copy.
    void Blit(std::shared_ptr<Texture> source, const RenderTexture* destination,
              const Material* material = nullptr, int pass = 0);

    // The whole target (null: the screen) into `into`, resized to fit; rows top-down.
    // An RGB24 texture gets alpha 255.
    bool ReadPixels(const RenderTexture* source, Texture2D& into, std::string* error = nullptr);

    // Compiles every pass now, every variant of every tier included, so a bad pack shader is
    // reported where it is loaded and no frame compiles it.
    bool PrepareShader(const Shader& shader, std::string* error = nullptr);

    // Of the last Render call.
    const RenderStats& lastFrameStats() const;
    // Added up over every call since the last ResetStats.
    const RenderStats& totalStats() const;
    void ResetStats();
    // Waits for the GPU (or the software rasteriser) to finish what was submitted.
    void Finish();

    GraphicsDevice& device();
    TextEngine& text();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
