#pragma once
// A small lit scene seen from above, shared by the lighting and reveal tests.
#include <glm/gtc/quaternion.hpp>

#include "tests/platform/gfx/GfxFixture.h"

// Orthographic, from above, looking down at the XZ plane (view spans [-2, 2]).
inline RenderFrame TopDownFrame(std::shared_ptr<RenderTexture> target) {
    RenderFrame f;
    f.camera.SetPose({0, 5, 0}, glm::quatLookAtLH(glm::vec3(0, -1, 0), glm::vec3(0, 0, 1)));
    f.camera.SetOrthographic(2, 1, 0.1f, 20);
    f.camera.backgroundColor = {0, 0, 0, 1};
    f.camera.targetTexture = std::move(target);
    f.renderSettings.ambientLight = {0.2f, 0.2f, 0.2f, 1};
    return f;
}

// A cube hangs above a floor; the light comes from above and from -X.
struct ShadowScene {
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    std::shared_ptr<Mesh> plane = Mesh::CreatePrimitive(PrimitiveType::Plane);
    Material floor{"Lit"}, block{"Lit"};
    std::shared_ptr<RenderTexture> target = Target();
    RenderFrame frame = TopDownFrame(target);
    ShadowScene() {
        floor.SetFloat("_Glossiness", 0);
        block.SetColor({0, 0, 0, 1});
        frame.items.push_back({plane.get(), 0, &floor, At({0, 0, 0}, glm::vec3(0.4f))});
        frame.items.push_back({cube.get(), 0, &block, At({0, 1, 0}, glm::vec3(0.5f))});
        LightData sun;
        sun.direction = glm::normalize(glm::vec3(1, -1, 0));
        sun.intensity = 0.8f;
        sun.shadows = LightShadows::Soft;
        frame.lights.push_back(sun);
    }
    // Floor brightness at x (world), halfway up the view.
    float At(float x) {
        Gfx().renderer->Render(frame);
        const int px = static_cast<int>((x + 2) / 4 * kSize);
        return Luma(Px(Read(target), px, kSize / 2));
    }
    static glm::mat4 At(glm::vec3 p, glm::vec3 s) { return ::At(p, s); }
};
