// The scene lit by the room, checked against the simulated phone's own truth: the room file's
// lights, and the camera pixels of a real grey card on the floor beside a virtual one. The look
// takes the estimate in full (ARLightBlend 1, the estimated harmonics as ambient). Tolerances:
// 10 degrees and 10 percent; the pictures carry sensor noise and the lit shader a little
// specular, both well inside that.
#include <glm/gtx/vector_angle.hpp>

#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/xr/ARCameraBackground.h"
#include "platform/xr/ARSession.h"
#include "platform/xr/XRRuntime.h"
#include "platform/xr/sim/SimCameraImage.h"
#include "platform/xr/sim/SimDevice.h"
#include "src/render/LightingManager.h"
#include "tests/src/render/SimRoomFixture.h"

namespace {

// The scene stands here, where the phone looks; the virtual card lies at its centre and the
// real one just beside it.
constexpr glm::vec3 kOrigin{0.1f, 0, -0.7f};  // in front of the rug
constexpr glm::vec3 kVirtualCard{0.25f, 0.01f, -0.7f};
constexpr glm::vec3 kRealCard{-0.05f, 0.01f, -0.7f};
constexpr float kCard = 0.24f;  // metres across

class RoomLightTest : public SimRoomFixture {
protected:
    void SetUp() override {
        OpenRoom("living", [](SimRoomDefinition& room) {
            // A real grey card, uniform (no pattern to speak of), half the light back.
            SimFurniture card;
            card.name = "grey card";
            card.min = kRealCard - glm::vec3(kCard / 2, 0.01f, kCard / 2);
            card.max = kRealCard + glm::vec3(kCard / 2, 0, kCard / 2);
            card.look = {glm::vec3(0.5f), "sheet", 0.0f, 0.0f};
            room.furniture.push_back(card);
        });
        if (!sim) return;
        StartCamera();
        // The scene: its main light and the virtual card, with the look that takes the room's
        // light in full.
        Light* sun = GameObject::Create("MainLight")->AddComponent<Light>();
        GameObject* go = GameObject::Create("Look");
        look = go->AddComponent<LightingConfig>();
        look->MainLight = sun;
        look->ARLightBlend = 1;
        look->ReflectionIntensity = 0;
        GameObject* service = GameObject::Create("LightingManager");
        service->SetActive(false);
        lighting = service->AddComponent<Vexo::Lighting::LightingManager>();
        lighting->useLightAREstimation = lighting->useARHarmonics = true;
        lighting->useARLightDirection = true;
        lighting->SetCameraManager(cameraManager);
        service->SetActive(true);
        lighting->SetOverrideConfig(look);

        GameObject* plane = GameObject::Create("Virtual card");
        plane->transform()->SetPosition(kVirtualCard);
        plane->transform()->SetLocalScale(glm::vec3(kCard / 10, 1, kCard / 10));
        plane->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Plane);
        auto material = std::make_shared<Material>(Shader::Find("Lit"));
        material->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
        material->SetFloat("_Glossiness", 0);
        plane->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

        // Standing back from the scene, looking down at it.
        Stand(kOrigin + glm::vec3(0, 1.1f, -1.0f), kOrigin);
        Settle();
    }
    void TearDown() override {
        SimRoomFixture::TearDown();
        RenderEnvironment::Reset();
    }

    // Mean luminance (0..1) of the middle half of a card as the picture shows it.
    float CardLuminance(const Texture2D& shot, glm::vec3 centre) {
        const float r = kCard / 4;
        const glm::vec3 a = camera->WorldToViewportPoint(centre + glm::vec3(-r, 0, -r));
        const glm::vec3 b = camera->WorldToViewportPoint(centre + glm::vec3(r, 0, r));
        const int x0 = static_cast<int>(std::min(a.x, b.x) * kWidth),
                  x1 = static_cast<int>(std::max(a.x, b.x) * kWidth);
        const int y0 = static_cast<int>(std::min(a.y, b.y) * kHeight),
                  y1 = static_cast<int>(std::max(a.y, b.y) * kHeight);
        EXPECT_GT(x1 - x0, 4);
        EXPECT_GT(y1 - y0, 2);
        double sum = 0;
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x, ++n) {
                const glm::vec4 p = glm::vec4(shot.GetPixel32(x, y)) / 255.0f;
                sum += 0.2126f * p.x + 0.7152f * p.y + 0.0722f * p.z;
            }
        return n ? static_cast<float>(sum / n) : 0;
    }
    LightingConfig* look = nullptr;
    Vexo::Lighting::LightingManager* lighting = nullptr;
};

const SimLight& RoomLight(const SimDevice& sim, const std::string& name) {
    for (const SimLight& l : sim.room().definition().lights)
        if (l.name == name) return l;
    throw std::runtime_error("no light " + name);
}

// The main light comes from the room's strongest light as the scene's origin sees it, and the
// ambient colour stands to it as the room's ambient stands to that light.
TEST_F(RoomLightTest, MainLightAndAmbientFollowTheRoomsStrongestLight) {
    struct Case {
        const char* switchedOff;
        const char* strongest;
    };
    for (Case c : {Case{"", "sun"}, Case{"sun", "lamp"}}) {
        SCOPED_TRACE(c.strongest);
        if (*c.switchedOff) sim->SetLampOn(c.switchedOff, false);
        NextCameraFrame();
        const SimLight& light = RoomLight(*sim, c.strongest);
        const glm::vec3 travel = light.type == "sun" ? glm::normalize(light.direction)
                                                     : glm::normalize(kOrigin - light.position);
        const glm::vec3 forward = lighting->currentConfig()->MainLight->transform()->forward();
        EXPECT_LT(glm::degrees(glm::angle(forward, travel)), 10.0f);

        ASSERT_TRUE(lighting->sphericalHarmonics);
        const SphericalHarmonicsL2& sh = *lighting->sphericalHarmonics;
        const glm::vec3 ambient(sh(0, 0), sh(1, 0), sh(2, 0));
        // Light reaching the origin from the strongest light, and the room's ambient.
        const SimRoom& room = sim->room();
        const glm::vec3 strongest = room.LightAt(light, kOrigin);
        const float peak = std::max({strongest.x, strongest.y, strongest.z});
        const glm::vec3 truth = room.definition().ambient / peak;
        const glm::vec3 estimated = ambient * 0.282095f / lighting->arMainIntensity;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(estimated[i], truth[i], truth[i] * 0.1f) << i;
    }
}

// A grey card in the scene shows as the real grey card beside it does, in full light and in a
// fifth of it (the camera opens up; the estimate follows the picture, not the room's numbers).
TEST_F(RoomLightTest, AVirtualGreyCardMatchesTheRealOneInFullAndDimLight) {
    for (float level : {1.0f, 0.2f}) {
        SCOPED_TRACE(level);
        sim->SetLightLevel(level);
        Settle();
        const Texture2D shot = Picture();
        const float real = CardLuminance(shot, kRealCard);
        const float virtualCard = CardLuminance(shot, kVirtualCard);
        EXPECT_GT(real, 0.15f) << "the camera sees the card";
        EXPECT_NEAR(virtualCard, real, real * 0.1f);
    }
}

// No smoothing: the camera frame after a lamp goes out lights the scene without it, and the
// virtual card darkens as the real one beside it does in that same picture (the camera's
// exposure has hardly begun to open up).
TEST_F(RoomLightTest, SwitchingTheMainLampOffChangesTheNextFramesPicture) {
    sim->SetLampOn("sun", false);
    Settle();
    const Texture2D before = Picture();
    sim->SetLampOn("lamp", false);
    NextCameraFrame();
    const Texture2D after = Picture();
    const float virtualRatio =
        CardLuminance(after, kVirtualCard) / CardLuminance(before, kVirtualCard);
    const float realRatio = CardLuminance(after, kRealCard) / CardLuminance(before, kRealCard);
    EXPECT_LT(virtualRatio, 0.98f) << "the scene lost the lamp's light at once";
    EXPECT_NEAR(virtualRatio, realRatio, 0.02f);
}

}  // namespace
