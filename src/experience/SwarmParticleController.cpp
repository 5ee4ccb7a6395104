/*
 * Moves a fixed set of particles by hand each frame instead of leaving them to the particle
 * system. OnEnable emits them and gives each index a wander point and a random target; LateUpdate
 * reads the particles back, steers them and writes them out. The repel point links input to
 * movement: it is set before LateUpdate, used once and then moved far away. The free functions for
 * touch and materials keep no state of their own.
 */
#include "src/experience/SwarmParticleController.h"

#include <cmath>
#include <limits>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Input.h"

namespace Vexo::Kestrani {

namespace {
constexpr float kTouchReach = 10;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The short way round from `from` to `to` (degrees), by the fraction t.
float LerpAngle(float from, float to, float t) {
    // From 350 to 10 the difference is -340, which becomes 20, so half way gives 360 and not 180.
    // The result is not wrapped back into one turn.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * Clamp01(t);
}
}  // namespace

bool HeldTouchHit(bool& hold, const Collider* target, const Camera* camera, RaycastHit& hit) {
    if (Input::touchCount() == 0) return false;
    const Touch touch = Input::GetTouch(0);
    // The flag belongs to the caller and lasts between frames. It is updated before the null
    // checks, so press and release are followed even without a target or camera.
    if (touch.phase == TouchPhase::Began) hold = true;
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) hold = false;
    if (!hold || !target || !camera) return false;
    return target->Raycast(camera->ScreenPointToRay(touch.position), hit, kTouchReach);
}

std::shared_ptr<RenderTexture> MakeEffectTexture(int size, Camera* camera) {
    auto texture = std::make_shared<RenderTexture>(size, size, 0);
    if (camera) camera->targetTexture = texture;
    return texture;
}

std::shared_ptr<Material> SecondMaterial(RendererComponent* renderer) {
    // The count comes from the shared list, so materials() is called only when index 1 exists.
    if (!renderer || renderer->sharedMaterials().size() < 2) return nullptr;
    return renderer->materials()[1];
}

void SwarmParticleController::Awake() {
    mainCamera = Camera::main();
    groundWaterMaterial = SecondMaterial(GroundRenderer.get());
    // A texture that is already set is kept, and the camera is then not redirected here.
    if (!krillTexture) krillTexture = MakeEffectTexture(TextureSize, KrillCamera.get());
    if (groundWaterMaterial) groundWaterMaterial->SetTexture("_ParticleTex", krillTexture);
}

void SwarmParticleController::OnEnable() {
    // The bounds are read once per enable, so a collider moved later does not shift the swarm's
    // area until the next enable.
    if (const Collider* limit = LimitCollider.get()) {
        limitMin = limit->bounds().min();
        limitMax = limit->bounds().max();
    }
    if (ParticleSystem* swarm = SwarmParticles.get()) {
        // Endless lifetime and one full emission keep the membership steady, which matters because
        // wander points are matched to particles by index.
        swarm->main.startLifetime = std::numeric_limits<float>::infinity();
        swarm->main.maxParticles = MaxSwarmCount;
        swarm->Emit(MaxSwarmCount);
        particlesArray.assign(static_cast<size_t>(MaxSwarmCount), Particle{});
        numActiveParticles = swarm->GetParticles(particlesArray);
        currentPositions.assign(static_cast<size_t>(numActiveParticles), glm::vec2(0));
        targetPositions.assign(static_cast<size_t>(numActiveParticles), glm::vec2(0));
        for (glm::vec2& target : targetPositions) target = RandomTarget();
    }
    canUpdate = true;
}

void SwarmParticleController::OnDisable() {
    canUpdate = false;
    numActiveParticles = 0;
}

void SwarmParticleController::OnDestroy() {
    krillTexture.reset();
    groundWaterMaterial.reset();
}

glm::vec2 SwarmParticleController::RandomTarget() const {
    return {Random::Range(limitMin.x, limitMax.x), Random::Range(limitMin.z, limitMax.z)};
}

void SwarmParticleController::Update() {
    // With AutoUpdate off, the repel point has to come from UpdateRepelPosition.
    if (!AutoUpdate) return;
    RaycastHit hit;
    if (HeldTouchHit(hold, LimitCollider.get(), mainCamera.get(), hit))
        repelPosition = {hit.point.x, hit.point.z};
}

void SwarmParticleController::LateUpdate() {
    ParticleSystem* swarm = SwarmParticles.get();
    if (canUpdate && swarm) {
        const float dt = Time::deltaTime();
        numActiveParticles = swarm->GetParticles(particlesArray);
        swarm->GetCustomParticleData(customData, ParticleSystemCustomData::Custom1);
        customData.resize(static_cast<size_t>(numActiveParticles), glm::vec4(0));
        // The wander arrays were sized in OnEnable, so the smallest size bounds the loop if the
        // live count has grown since.
        const size_t count = std::min(static_cast<size_t>(numActiveParticles),
                                      std::min(currentPositions.size(), targetPositions.size()));
        for (size_t i = 0; i < count; ++i) {
            Particle& particle = particlesArray[i];
            const glm::vec3 p = particle.position;
            float lerpPosition = PositionSpeed;
            const float lerpAngle = RotationSpeed;
            glm::vec2& wander = currentPositions[i];
            // Covers a share of the remaining gap: speed 2 at 0.02 seconds gives 4 percent. The
            // clamp prevents overshoot on a long frame.
            wander += (targetPositions[i] - wander) * Clamp01(MoveSpeed * dt);
            if (glm::distance(wander, targetPositions[i]) < 0.001f)
                targetPositions[i] = RandomTarget();
            glm::vec3 goal(wander.x, p.y, wander.y);
            const float dist = glm::distance(repelPosition, glm::vec2(p.x, p.z));
            const float c = std::clamp(dist, 0.0f, RadiusLimit);
            const float a = std::atan2(p.z - repelPosition.y, p.x - repelPosition.x);
            // The push fades to zero at RadiusLimit. With a limit of 0.5 and a multiplier of 2, a
            // particle 0.2 away has its goal moved by 0.6, and one beyond 0.5 is not pushed.
            const float push = (RadiusLimit - c) * MultiplierAvoidDistance;
            goal.x += push * std::cos(a);
            goal.z += push * std::sin(a);
            // Taken before the goal is clamped, so the heading follows the full push even at the
            // edge of the area.
            const float angle = std::atan2(p.z - goal.z, p.x - goal.x);
            if (dist < RadiusLimit) lerpPosition = PositionAvoidSpeed;
            goal.x = std::clamp(goal.x, limitMin.x, limitMax.x);
            goal.z = std::clamp(goal.z, limitMin.z, limitMax.z);
            // Publishes the distance still to go, measured before this frame's step.
            customData[i] = glm::vec4(glm::distance(goal, p), 0, 0, 0);
            // Zeroed so that the system's own motion does not add to the position set here.
            particle.velocity = glm::vec3(0);
            particle.position = p + (goal - p) * Clamp01(lerpPosition * dt);
            particle.SetRotation(
                LerpAngle(particle.rotation(), -glm::degrees(angle), lerpAngle * dt));
        }
        swarm->SetParticles(std::span<const Particle>(particlesArray.data(), count),
                            static_cast<int>(count));
        swarm->SetCustomParticleData(customData, ParticleSystemCustomData::Custom1);
    }
    // Sends the repel point far off again, so a touch counts for one frame and must be set anew
    // each time. This happens even when the swarm did not move.
    repelPosition = {outPosition.x, outPosition.y};
}

}  // namespace Vexo::Kestrani
