#include "src/ar/RayCast.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/physics/Physics.h"

namespace Vexo::AR {

namespace {
constexpr float kRayWidth = 0.005f;
}

void RayCast::FixedUpdate() {
    const Ray ray{transform()->position(), transform()->forward()};
    didHit = Physics::Raycast(ray, hit, 1e30f, kProbeLayerMask);
    if (didHit) {
        DrawRay(hit.distance, kHitColor);
        Debug::Log("Did Hit");
    } else {
        DrawRay(kMissLength, kMissColor);
        Debug::Log("Did not Hit");
    }
}

void RayCast::DrawRay(float length, glm::vec4 color) {
    if (!line_) {
        // Its own top-level object, so the probe's scale does not change its width; no collider,
        // so the probe never meets its own ray.
        GameObject* go = GameObject::Create(gameObject()->name() + " Ray");
        go->SetLayer(gameObject()->layer());
        go->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        line_ = go->AddComponent<MeshRenderer>();
        line_->SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
        line_->shadowCastingMode = ShadowCastingMode::Off;
        line_->receiveShadows = false;
    }
    GameObject* go = line_->gameObject();
    go->SetActive(true);
    // The unit cube stretched along the probe's forward axis, from the probe to the ray's end.
    go->transform()->SetPositionAndRotation(
        transform()->position() + transform()->forward() * (length * 0.5f),
        transform()->rotation());
    go->transform()->SetLocalScale({kRayWidth, kRayWidth, length});
    line_->sharedMaterial()->SetColor(color);
}

void RayCast::OnDisable() {
    if (line_) line_->gameObject()->SetActive(false);
}

void RayCast::OnDestroy() {
    if (line_) Destroy(line_->gameObject());
}

}  // namespace Vexo::AR
