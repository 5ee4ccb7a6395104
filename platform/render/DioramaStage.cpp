/*
 * Builds a small ready-lit scene under one root object: an orbit camera, a sun and a floor, with a
 * gradient sky for reflections. The root is created first because the other objects are parented
 * to it. BuildDioramaStage also writes the shared render settings and fog, so a later stage
 * replaces the look of an earlier one. The sky, camera-fitting and orbit helpers hold no state and
 * can be used apart from the stage.
 */
#include "platform/render/DioramaStage.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Cubemap.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"

namespace {
// A soft daylight palette that keeps whatever stands on the floor readable.
constexpr glm::vec3 kZenith{0.56f, 0.70f, 0.88f};
constexpr glm::vec3 kHorizon{0.90f, 0.89f, 0.88f};
constexpr glm::vec3 kGround{0.50f, 0.47f, 0.45f};
constexpr glm::vec4 kBackground{0.80f, 0.85f, 0.91f, 1};
constexpr glm::vec4 kFloor{0.74f, 0.77f, 0.82f, 1};
constexpr glm::vec4 kSunColor{1.0f, 0.93f, 0.82f, 1};

// The direction a cube map face's texel looks along (GL face conventions; rows top-down).
glm::vec3 FaceDirection(int face, float sc, float tc) {
    // The result is not of unit length. On the four side faces y is -tc, so the top rows, where tc
    // is negative, look upwards.
    switch (face) {
        case 0:
            return {1, -tc, -sc};
        case 1:
            return {-1, -tc, sc};
        case 2:
            return {sc, 1, tc};
        case 3:
            return {sc, -1, -tc};
        case 4:
            return {sc, -tc, 1};
        default:
            return {-sc, -tc, -1};
    }
}
}  // namespace

std::shared_ptr<Cubemap> MakeSkyCubemap(int size, glm::vec3 zenith, glm::vec3 horizon,
                                        glm::vec3 ground) {
    // A size of zero or less becomes one texel a face, which keeps the divisions below valid.
    size = std::max(1, size);
    auto cube = std::make_shared<Cubemap>(size);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Samples texel centres in -1..1: with size 2 the two columns fall at -0.5 and
                // 0.5.
                const float sc = (x + 0.5f) / size * 2 - 1, tc = (y + 0.5f) / size * 2 - 1;
                // The height of a unit direction: 1 straight up, 0 at the horizon, -1 straight
                // down.
                const float up = glm::normalize(FaceDirection(face, sc, tc)).y;
                // Both branches give the horizon colour at zero, so there is no seam. Powers below
                // 1 move away from it quickly: at up = 0.25 the blend towards the zenith is
                // already about 0.44. Negating up keeps the base of pow from being negative.
                const glm::vec3 c = up >= 0 ? glm::mix(horizon, zenith, std::pow(up, 0.6f))
                                            : glm::mix(horizon, ground, std::pow(-up, 0.4f));
                // Clamped first, so that adding the half for rounding gives at most 255.5, which
                // still fits a byte once truncated.
                const glm::u8vec4 b(glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1) * 255.0f + 0.5f);
                std::copy(&b.x, &b.x + 4, &pixels[(static_cast<size_t>(y) * size + x) * 4]);
            }
        cube->SetFacePixels(static_cast<CubemapFace>(face), pixels);
    }
    return cube;
}

// Distance at which a sphere of this radius just touches the narrower pair of view edges. It uses
// the sine because the edges are tangent to the sphere. With a 60 degree view and radius 1, aspect
// 1 gives 1 / sin(30) = 2, while aspect 0.5 narrows the half angle to about 16 degrees and gives
// about 3.6.
float DistanceToFit(float radius, float fieldOfView, float aspect) {
    // The limits keep the half angle above zero, and so the sine that is divided by.
    const float halfV = glm::radians(std::clamp(fieldOfView, 1.0f, 170.0f)) * 0.5f;
    const float halfH = std::atan(std::tan(halfV) * std::max(aspect, 0.01f));
    return radius / std::sin(std::min(halfV, halfH));
}

void AimOrbitCamera(Transform& camera, glm::vec3 target, float yaw, float pitch, float distance) {
    const float y = glm::radians(yaw), p = glm::radians(pitch);
    // Of unit length, so distance is exact. Yaw 0 and pitch 0 put the camera on the -Z side of the
    // target, yaw 90 on the -X side, and a positive pitch raises it.
    const glm::vec3 towardsCamera(-std::sin(y) * std::cos(p), std::sin(p),
                                  -std::cos(y) * std::cos(p));
    camera.SetPosition(target + towardsCamera * distance);
    camera.LookAt(target);
}

DioramaStage BuildDioramaStage(const DioramaStageOptions& o) {
    DioramaStage stage;
    stage.root = GameObject::Create("Stage");

    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetParent(stage.root->transform());
    stage.camera = cameraObject->AddComponent<Camera>();
    stage.camera->clearFlags = CameraClearFlags::SolidColor;
    stage.camera->backgroundColor = kBackground;
    stage.camera->fieldOfView = o.fieldOfView;
    stage.camera->nearClipPlane = 0.05f;
    // Geometry past 60 is clipped, so the fog's end distance set below has to stay within this for
    // the floor to fade out fully.
    stage.camera->farClipPlane = 60;
    AimOrbitCamera(*cameraObject->transform(), o.target, o.yaw, o.pitch, o.distance);

    // Key light from the front left, high enough that shadows stay short and soft.
    GameObject* sunObject = GameObject::Create("Sun");
    sunObject->transform()->SetParent(stage.root->transform());
    // Turns +Z to about (0.59, -0.72, 0.37), which is 46 degrees below the horizontal.
    sunObject->transform()->SetRotation(glm::quat(glm::radians(glm::vec3(46, 58, 0))));
    stage.sun = sunObject->AddComponent<Light>();
    stage.sun->type = LightType::Directional;
    stage.sun->color = kSunColor;
    stage.sun->intensity = 0.78f;
    stage.sun->shadows = LightShadows::Soft;
    stage.sun->shadowStrength = 0.8f;

    GameObject* floorObject = GameObject::Create("Floor");
    floorObject->transform()->SetParent(stage.root->transform());
    floorObject->transform()->SetLocalScale(glm::vec3(o.floorSize, 1, o.floorSize));
    floorObject->AddComponent<MeshFilter>()->sharedMesh =
        Mesh::CreatePrimitive(PrimitiveType::Disc);
    stage.floor = floorObject->AddComponent<MeshRenderer>();
    auto floor = std::make_shared<Material>("Lit");
    floor->name = "Stage floor";
    floor->SetColor(kFloor);
    floor->SetFloat("_Glossiness", 0.15f);
    stage.floor->SetSharedMaterial(floor);
    stage.floor->shadowCastingMode = ShadowCastingMode::Off;

    stage.sky = MakeSkyCubemap(32, kZenith, kHorizon, kGround);
    // These settings belong to the environment and not to the stage; destroying the root does not
    // put the old values back.
    RenderSettings& env = RenderEnvironment::settings();
    env.ambientMode = AmbientMode::Trilight;
    // Ambient light uses the sky's own three colours, dimmed, so a palette change alters ambient
    // light and reflections together.
    env.ambientSkyColor = glm::vec4(kZenith * 0.66f, 1);
    env.ambientEquatorColor = glm::vec4(kHorizon * 0.5f, 1);
    env.ambientGroundColor = glm::vec4(kGround * 0.45f, 1);
    env.ambientIntensity = 1;
    // The sky shows only in reflections, as the camera clears to a plain colour.
    env.customReflection = stage.sky;
    env.reflectionIntensity = 1;
    // The floor fades into the background well before its edge.
    FogSettings& fog = RenderEnvironment::fog();
    fog.enabled = true;
    fog.mode = FogMode::Linear;
    // Must match the camera's background, or the faded floor would stand out against it.
    fog.color = kBackground;
    // Measured from the camera, so adding the orbit distance keeps the target itself clear of fog.
    // With distance 10 and floor size 20, fog starts at 12.4 and is complete at 19.6. Moving the
    // camera further away later does not update this range.
    fog.startDistance = o.distance + o.floorSize * 0.12f;
    fog.endDistance = o.distance + o.floorSize * 0.48f;
    return stage;
}
