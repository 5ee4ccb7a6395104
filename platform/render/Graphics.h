#pragma once
// Direct drawing outside the frame's camera passes: full-screen passes, clearing and reading
// render targets. Every call needs a live SceneRenderer (a graphics device); without one it
// does nothing and answers false. Main thread only.
#include <memory>
#include <string>

#include <glm/glm.hpp>

class Material;
class RenderTexture;
class Texture;
class Texture2D;

class Graphics {
public:
    static bool available();
    // Draws source (bound as "_MainTex") over the whole destination (none: the screen) with
    // the material's pass, or copies it without a material.
    static bool Blit(std::shared_ptr<Texture> source, const RenderTexture* destination,
                     const Material* material = nullptr, int pass = 0);
    // Colour and depth.
    static bool ClearRenderTarget(std::shared_ptr<RenderTexture> target, glm::vec4 color);
    // The whole target (none: the screen) into `into`, resized to fit; rows top-down. An RGB24
    // texture gets alpha 255.
    static bool ReadPixels(const RenderTexture* source, Texture2D& into,
                           std::string* error = nullptr);
};
