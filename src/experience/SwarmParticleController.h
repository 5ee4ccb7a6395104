#pragma once
// A small swarm that wanders over the water inside its volume: each particle drifts after its
// own wander point, turns towards where it goes and flees the point the user touches. A second
// camera draws the swarm into a texture the ground's water reads. Main thread only; the swarm
// moves in LateUpdate, after every Update has had the chance to set the repel point.
#include <memory>
#include <vector>

#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/RendererComponent.h"

namespace Vexo::Kestrani {

class SwarmParticleController : public Behaviour {
public:
    bool AutoUpdate = false;
    Ref<Collider> LimitCollider;
    Ref<ParticleSystem> SwarmParticles;
    int TextureSize = 256;
    Ref<Camera> KrillCamera;
    Ref<RendererComponent> GroundRenderer;
    int MaxSwarmCount = 20;
    float RadiusLimit = 0.5f;
    float MoveSpeed = 2;
    float PositionSpeed = 0.6f;
    float PositionAvoidSpeed = 1.3f;
    float MultiplierAvoidDistance = 2;
    float RotationSpeed = 8;
    glm::vec2 repelPosition{1000, 1000};
    glm::vec3 outPosition{1000, 1000, 1000};

    std::vector<Particle> particlesArray;
    std::vector<glm::vec2> currentPositions, targetPositions;
    int numActiveParticles = 0;
    std::vector<glm::vec4> customData;
    bool canUpdate = false;
    glm::vec3 limitMin{-INFINITY}, limitMax{INFINITY};
    Ref<Camera> mainCamera;
    bool hold = false;
    std::shared_ptr<RenderTexture> krillTexture;
    std::shared_ptr<Material> groundWaterMaterial;

    // The point to flee from in this frame, as its (x, z).
    void UpdateRepelPosition(glm::vec3 position) { repelPosition = {position.x, position.z}; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    template <class V>
    void Fields(V& v) {
        v("AutoUpdate", AutoUpdate);
        v("LimitCollider", LimitCollider);
        v("SwarmParticles", SwarmParticles);
        v("TextureSize", TextureSize);
        v("KrillCamera", KrillCamera);
        v("GroundRenderer", GroundRenderer);
        v("MaxSwarmCount", MaxSwarmCount);
        v("RadiusLimit", RadiusLimit);
        v("MoveSpeed", MoveSpeed);
        v("PositionSpeed", PositionSpeed);
        v("PositionAvoidSpeed", PositionAvoidSpeed);
        v("MultiplierAvoidDistance", MultiplierAvoidDistance);
        v("RotationSpeed", RotationSpeed);
    }

private:
    glm::vec2 RandomTarget() const;
};

// The touch of finger 0 on `target`: `hold` follows its press and release, and while held the
// ray from `camera` through it is cast against `target` up to 10 units. True on a hit.
bool HeldTouchHit(bool& hold, const Collider* target, const Camera* camera, RaycastHit& hit);

// A render texture of `size` texels a side without depth, drawn by `camera` when given.
std::shared_ptr<RenderTexture> MakeEffectTexture(int size, Camera* camera);
// Material 1 of `renderer` (its own instance), or none when it has a single material.
std::shared_ptr<Material> SecondMaterial(RendererComponent* renderer);

}  // namespace Vexo::Kestrani
