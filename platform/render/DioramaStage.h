#pragma once
// What a scene is shown on when it is shown alone (the pack preview, fixture renders and
// benchmarks): a wide floor, a soft sky that lights from above and reflects, a warm key light
// with soft shadows, and a camera orbiting a point of interest. Sets the render environment's
// ambient light and reflection cube. Main thread only.
#include <glm/glm.hpp>
#include <memory>

class Camera;
class Cubemap;
class GameObject;
class Light;
class MeshRenderer;
class Transform;

struct DioramaStageOptions {
    glm::vec3 target{0, 0.35f, 0};  // what the camera looks at
    float distance = 3.2f;          // metres from the target
    float yaw = 0;                  // degrees about Y; 0 looks along +Z from the front
    float pitch = 26;               // degrees above the horizon
    float fieldOfView = 40;
    float floorSize = 24;  // metres across
};

struct DioramaStage {
    GameObject* root = nullptr;  // parent of everything below
    Camera* camera = nullptr;    // tagged "MainCamera"
    Light* sun = nullptr;
    MeshRenderer* floor = nullptr;
    std::shared_ptr<Cubemap> sky;
};

DioramaStage BuildDioramaStage(const DioramaStageOptions& options = {});

// How far a camera of that vertical field of view (degrees) and aspect must stand from a
// sphere's centre to see all of it.
float DistanceToFit(float radius, float fieldOfView, float aspect);

// Puts the camera on a sphere around target and turns it to look there.
void AimOrbitCamera(Transform& camera, glm::vec3 target, float yaw, float pitch, float distance);

// A cube map fading from the ground colour below through the horizon to the zenith above.
std::shared_ptr<Cubemap> MakeSkyCubemap(int size, glm::vec3 zenith, glm::vec3 horizon,
                                        glm::vec3 ground);
