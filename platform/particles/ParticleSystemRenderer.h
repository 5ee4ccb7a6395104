#pragma once
// Draws the particle system on its object. Each frame it rebuilds one dynamic mesh from the
// particles (current size and colour, rotation) and hands it to the scene renderer through
// CollectDrawItems: billboards are quads facing the main camera (expanded here on the CPU),
// mesh mode places a copy of `mesh` per particle. The material decides blending (the
// "Particles/Additive" and "Particles/Alpha Blended" shaders are registered with the
// library); without one, alpha blending is used. Distance sorting draws far particles first,
// for alpha blending.
#include <memory>

#include "platform/gfx/Mesh.h"
#include "platform/render/RendererComponent.h"

enum class ParticleSystemRenderMode { Billboard = 0, Mesh = 4 };
enum class ParticleSystemSortMode { None = 0, Distance = 1 };

class ParticleSystem;

class ParticleSystemRenderer final : public RendererComponent {
public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    ParticleSystemSortMode sortMode = ParticleSystemSortMode::None;
    std::shared_ptr<Mesh> mesh;  // mesh mode

    Bounds localBounds() const override;
    void CollectDrawItems(std::vector<DrawItem>& out) const override;

    // The mesh of the last CollectDrawItems (for inspection).
    const Mesh* dynamicMesh() const { return built_.get(); }

    template <class V>
    void Fields(V& v) {
        RendererComponent::Fields(v);
        v("renderMode", renderMode);
        v("sortMode", sortMode);
        v("mesh", mesh);
    }

private:
    void Rebuild(const ParticleSystem& system) const;
    mutable std::shared_ptr<Mesh> built_;
    mutable int builtFrame_ = -1;
    // Last frame's buffers, refilled for the next (no allocation once the count settles).
    mutable MeshStreams streams_;
    mutable std::vector<uint32_t> order_;
};

// The shaders particle materials use, registered once (safe to call again).
void RegisterParticleShaders();
