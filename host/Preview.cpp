#include "host/Preview.h"

#include <algorithm>
#include <filesystem>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/GameObjectAsset.h"
#include "platform/assets/PackNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Shader.h"
#include "platform/render/Camera.h"
#include "platform/render/DioramaStage.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/RendererComponent.h"
#include "platform/ui/Input.h"
#include "src/experience/SceneFlowManager.h"
#include "src/render/LightingManager.h"

namespace fs = std::filesystem;

namespace {

// Drag to orbit; arrows turn and zoom; R resets.
class PreviewOrbit final : public Behaviour {
public:
    glm::vec3 target{0};
    float yaw = 0, pitch = 26, distance = 3;
    // The home values are what R restores, and homeDistance also sets the zoom limits, so
    // StartPreview sets each pair together.
    float homeYaw = 0, homePitch = 26, homeDistance = 3;

    void Update() override {
        // Unscaled time keeps the keys working at the same speed when the app slows or stops its
        // own clock.
        const float dt = Time::unscaledDeltaTime();
        if (Input::touchCount() > 0) {
            const Touch t = Input::GetTouch(0);
            if (t.phase == TouchPhase::Moved) {
                // The drag is already the movement since the last frame, so it is not multiplied
                // by dt. A move of 100 to the right lowers yaw by 35.
                yaw -= t.deltaPosition.x * 0.35f;
                pitch -= t.deltaPosition.y * 0.25f;
            }
        }
        yaw +=
            (Input::GetKey(KeyCode::LeftArrow) - Input::GetKey(KeyCode::RightArrow)) * 60.0f * dt;
        // Zoom multiplies, so a step is in proportion to the current distance. Holding both keys
        // cancels out.
        distance *= 1.0f + (Input::GetKey(KeyCode::DownArrow) - Input::GetKey(KeyCode::UpArrow)) *
                               0.8f * dt;
        if (Input::GetKeyDown(KeyCode::R)) {
            yaw = homeYaw;
            pitch = homePitch;
            distance = homeDistance;
        }
        // Clamping comes after every input, the reset included. It keeps the camera above the
        // target and short of straight down. With a home distance of 3 the zoom runs from 0.6 to
        // 12, which also catches a negative distance after a very long frame.
        pitch = std::clamp(pitch, 2.0f, 85.0f);
        distance = std::clamp(distance, homeDistance * 0.2f, homeDistance * 4.0f);
        AimOrbitCamera(*transform(), target, yaw, pitch, distance);
    }
};

// An existing file wins over a built pack of the same name. An empty path means failure, with the
// reason in error. The error_code overloads make a failed file lookup count as "not there" instead
// of throwing.
fs::path FindPack(const std::string& pack, const std::string& builtPacksDir, std::string& error) {
    std::error_code ec;
    if (fs::is_regular_file(pack, ec)) return pack;
    if (fs::is_directory(pack, ec)) {
        error = "--preview: " + pack + " is a folder; give a pack file or the name of a built pack";
        return {};
    }
    if (const std::string why = PackNames::BundleNameProblem(pack); !why.empty()) {
        error = "--preview: no pack file " + pack + ", and it is no pack name: " + why;
        return {};
    }
    fs::path built = fs::path(builtPacksDir) / pack;
    if (!fs::is_regular_file(built, ec)) {
        error = "--preview: no pack named " + pack + " in " + builtPacksDir +
                " (build the packs first)";
        return {};
    }
    return built;
}

// The box around every renderer under root; none when nothing draws.
bool RendererBounds(GameObject* root, Bounds& out) {
    std::vector<RendererComponent*> renderers = root->GetComponentsInChildren<RendererComponent>();
    bool any = false;
    glm::vec3 lo(0), hi(0);
    for (RendererComponent* r : renderers) {
        const Bounds b = r->bounds();
        // The first box seeds both corners. Starting from the zeros would pull the origin in: a
        // lone box from 2 to 3 would come out as 0 to 3.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    out = Bounds::FromMinMax(lo, hi);
    return any;
}

// glTF models face +Z, so the camera stands there looking back; a scene of ours instead marks
// the side that turns away from the viewer with a "SceneForward" object, at +Z too.
float FrontYaw(GameObject* root) {
    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
        if (t->gameObject()->tag() == "SceneForward") return 0;
    return 180;
}

// Near and far planes round the model, whatever its size: a model in millimetres is not cut
// by a near plane of 30 cm, nor one a kilometre across by a far plane of one.
void FitClipPlanes(Camera& camera, const Bounds& b, float distance) {
    const float radius = std::max(glm::length(b.extents), 1e-4f);
    camera.nearClipPlane = std::clamp((distance - radius) * 0.5f, distance * 1e-3f, 0.3f);
    camera.farClipPlane = std::max(1000.0f, (distance + radius) * 4);
}

}  // namespace

std::string StartPreview(const std::string& pack, const std::string& builtPacksDir) {
    std::string error;
    const fs::path file = FindPack(pack, builtPacksDir, error);
    if (file.empty()) return error;
    auto bundle = AssetBundle::LoadFromFile(file);
    if (!bundle) return "--preview: pack " + pack + " does not open: " + bundle.error();

    // The pack's scene prefab when it has one, else every prefab it holds.
    std::vector<std::shared_ptr<GameObjectAsset>> prefabs;
    auto scene = (*bundle)->TryLoadAsset<GameObjectAsset>("Scene");
    if (!scene) return "--preview: pack " + pack + ": " + scene.error();
    if (*scene) {
        prefabs.push_back(*scene);
    } else {
        for (const std::string& name : (*bundle)->GetAllAssetNames())
            if (name.ends_with(".prefab.json"))
                if (auto p = (*bundle)->TryLoadAsset<GameObjectAsset>(name); p && *p)
                    prefabs.push_back(*p);
    }
    if (prefabs.empty()) return "--preview: pack " + pack + " holds no prefab to show";

    // The scene's own looks light it, as in the app, once its flow has chosen day or night.
    GameObject::Create("LightingManager")->AddComponent<Vexo::Lighting::LightingManager>();
    GameObject* root = GameObject::Create("Preview");
    int objects = 0;
    for (const auto& prefab : prefabs) {
        auto made = prefab->TryInstantiate(root->transform());
        if (!made) return "--preview: pack " + pack + ": " + made.error();
        ++objects;
    }

    // Frame what draws; an empty scene gets the stage's own view. The stage's fog follows
    // the camera's distance, so the stage is built once the framing is known.
    Bounds b;
    bool drawn = RendererBounds(root, b);
    if (drawn) {
        // Stood on the floor: its lowest point at the stage's floor.
        root->transform()->SetPosition({0, -b.min().y, 0});
        drawn = RendererBounds(root, b);
    }
    DioramaStageOptions view;
    view.yaw = FrontYaw(root);
    const float aspect =
        static_cast<float>(std::max(1, Screen::width())) / std::max(1, Screen::height());
    if (drawn) {
        view.target = b.center;
        // Wide enough for the box turned any way about Y, tall enough for its height.
        const float across = std::max(glm::length(glm::vec2(b.extents.x, b.extents.z)), 1e-4f);
        const float halfV = glm::radians(view.fieldOfView) * 0.5f,
                    halfH = std::atan(std::tan(halfV) * aspect);
        view.distance =
            std::max(across / std::tan(halfH), std::max(b.extents.y, 1e-4f) / std::tan(halfV)) *
                1.1f +
            across;
    }
    DioramaStage stage = BuildDioramaStage(view);
    if (drawn) FitClipPlanes(*stage.camera, b, view.distance);
    if (!root->GetComponentsInChildren<LightingConfig>(true).empty()) stage.sun->SetEnabled(false);
    PostProcessing::settings().antialiasing = AntialiasingMode::FastApproximateAntialiasing;
    auto* orbit = stage.camera->gameObject()->AddComponent<PreviewOrbit>();
    orbit->target = view.target;
    orbit->yaw = orbit->homeYaw = view.yaw;
    orbit->pitch = orbit->homePitch = view.pitch;
    orbit->distance = orbit->homeDistance = view.distance;

    // A scene arrives as it does when placed: its hologram reveal, then its start. A model
    // without a flow is shown as a revealed scene shows it: solid, not as a projection.
    if (auto* flow = Vexo::Kestrani::SceneFlowManager::Find()) {
        flow->InitScene();
    } else {
        Shader::SetGlobalFloat("G_Hologram_Alpha", 1);
        Shader::SetGlobalFloat("G_Hologram_Intensity", 0);
    }

    int renderers = static_cast<int>(root->GetComponentsInChildren<RendererComponent>().size());
    Debug::Log("[Preview] Showing pack " + (*bundle)->name() + ": " + std::to_string(objects) +
               " prefab(s), " + std::to_string(renderers) + " renderer(s)");
    return {};
}
