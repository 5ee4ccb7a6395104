// Real furniture in front of a virtual object hides it; the device's depth holes never do, and
// scene 1's snow (drawn see-through, over the camera's picture) is hidden like the rest.
// Each pixel of the AR camera's picture is classified against the known depths: the room's
// (a ray through the simulated room) and the virtual box's (a ray against the box). Where the
// real surface is clearly nearer the camera's own pixel must show (as a picture without the
// box has it), where the box is clearly nearer the box must. The depth image is coarse (a sample
// per 16 sensor pixels, about five picture pixels here) and its transitions soft, so pixels within
// 15 cm of a tie, or within a depth sample of an edge of the room's depth, are not judged; nine in
// ten of the others must be right.
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Shader.h"
#include "platform/render/MeshRenderer.h"
#include "platform/xr/AROcclusionManager.h"
#include "src/render/DepthTextureOrientation.h"
#include "src/render/OcclusionImageEffect.h"
#include "tests/src/render/SimRoomFixture.h"

namespace {

// A red box standing on the floor behind the living room's chair, as the phone sees it.
constexpr glm::vec3 kBoxCentre{0.75f, 0.2f, -0.1f};
constexpr glm::vec3 kBoxHalf{0.2f, 0.2f, 0.2f};
constexpr glm::vec3 kPhone{0.75f, 0.75f, -1.5f};

class OcclusionTest : public SimRoomFixture {
protected:
    // `look`: the box's material, an opaque red one when none.
    void Open(bool featurelessChair, std::shared_ptr<Material> look = nullptr) {
        OpenRoom("living", [&](SimRoomDefinition& room) {
            // A chair without texture gives the device nothing to measure: holes in its depth.
            if (featurelessChair)
                for (SimFurniture& f : room.furniture)
                    if (f.name.rfind("chair", 0) == 0) f.look.detail = 0;
        });
        if (!sim) return;
        auto* depth = camera->gameObject()->AddComponent<AROcclusionManager>();
        auto* orientation = camera->gameObject()->AddComponent<DepthTextureOrientation>();
        orientation->m_CameraManager = cameraManager;
        effect = camera->gameObject()->AddComponent<OcclusionImageEffect>();
        effect->occlusionManager = depth;
        StartCamera();
        GameObject* box = GameObject::Create("Virtual box");
        box->transform()->SetPosition(kBoxCentre);
        box->transform()->SetLocalScale(kBoxHalf * 2.0f);
        box->AddComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
        redBox = !look;
        if (!look) {
            look = std::make_shared<Material>(Shader::Find("Unlit/Color"));
            look->SetColor("_Color", {1, 0, 0, 1});
        }
        boxRenderer = box->AddComponent<MeshRenderer>();
        boxRenderer->SetSharedMaterial(look);
        Stand(kPhone, kBoxCentre + glm::vec3(0, 0.1f, 0));
        Settle();
        // The camera's own picture there, for what hidden pixels must show.
        boxRenderer->SetEnabled(false);
        room = Picture();
        boxRenderer->SetEnabled(true);
    }

    // Distance along the ray to the box, or none.
    static std::optional<float> BoxHit(glm::vec3 origin, glm::vec3 dir) {
        const glm::vec3 lo = kBoxCentre - kBoxHalf, hi = kBoxCentre + kBoxHalf;
        float t0 = 0, t1 = 1e9f;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(dir[i]) < 1e-9f) {
                if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
                continue;
            }
            float a = (lo[i] - origin[i]) / dir[i], b = (hi[i] - origin[i]) / dir[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        if (t0 > t1) return std::nullopt;
        return t0;
    }

    struct Tally {
        int realNearer = 0, realShown = 0, boxNearer = 0, boxShown = 0;
    };
    Tally Classify(const Texture2D& shot) {
        // The room's depth along each sampled pixel's ray (every other pixel), and the box's.
        constexpr int kStep = 2, kCols = kWidth / kStep, kRows = kHeight / kStep;
        std::vector<float> real(kCols * kRows, 0), box(kCols * kRows, 0);
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kCols; ++i) {
                const int x = i * kStep, y = j * kStep;
                const Ray ray = camera->ViewportPointToRay(
                    {(x + 0.5f) / kWidth, (kHeight - 1 - y + 0.5f) / kHeight});
                if (auto hit = sim->room().Raycast(ray.origin, ray.direction, 20))
                    real[j * kCols + i] = hit->distance;
                box[j * kCols + i] = BoxHit(ray.origin, ray.direction).value_or(0);
            }
        // Near an edge of the real depth the device's coarse image blurs which side wins.
        auto nearEdge = [&](int i, int j) {
            const float here = real[j * kCols + i];
            for (int dj = -kEdge; dj <= kEdge; ++dj)
                for (int di = -kEdge; di <= kEdge; ++di) {
                    const int u = i + di, v = j + dj;
                    if (u < 0 || v < 0 || u >= kCols || v >= kRows) continue;
                    if (std::abs(real[v * kCols + u] - here) > 0.15f) return true;
                }
            return false;
        };
        Tally t;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kCols; ++i) {
                const float r = real[j * kCols + i], b = box[j * kCols + i];
                if (r <= 0 || b <= 0 || nearEdge(i, j)) continue;
                const glm::ivec4 p(shot.GetPixel32(i * kStep, j * kStep));
                // The camera's pixel, give or take its sensor noise.
                const glm::ivec4 q(room.GetPixel32(i * kStep, j * kStep));
                const bool camera = glm::all(glm::lessThanEqual(glm::abs(p - q), glm::ivec4(12)));
                // A box of another look shows as plainly not the camera's pixel.
                const bool red = redBox
                                     ? p.x > 200 && p.y < 60 && p.z < 60
                                     : glm::any(glm::greaterThan(glm::abs(p - q), glm::ivec4(40)));
                if (r < b - 0.15f) {
                    ++t.realNearer;
                    t.realShown += camera;
                } else if (b < r - 0.15f) {
                    ++t.boxNearer;
                    t.boxShown += red;
                }
            }
        return t;
    }

    // Picture pixels (in sampled steps of two) around an edge that are not judged: about one
    // depth sample.
    static constexpr int kEdge = 3;
    OcclusionImageEffect* effect = nullptr;
    MeshRenderer* boxRenderer = nullptr;
    bool redBox = true;
    Texture2D room{1, 1, TextureFormat::RGB24};
};

TEST_F(OcclusionTest, TheChairHidesTheBoxWhereItIsNearer) {
    Open(false);
    const Tally t = Classify(Picture());
    ASSERT_GT(t.realNearer, 50) << "the chair stands in front of part of the box";
    ASSERT_GT(t.boxNearer, 50) << "and part of the box is in the open";
    EXPECT_GT(t.realShown, t.realNearer * 9 / 10);
    EXPECT_GT(t.boxShown, t.boxNearer * 9 / 10);

    effect->SetOcclusionEnabled(false);
    const Tally off = Classify(Picture());
    EXPECT_GT(off.boxShown, off.boxNearer * 9 / 10);
    EXPECT_LT(off.realShown, off.realNearer / 10) << "with occlusion off the box is all there";
}

TEST_F(OcclusionTest, HolesInTheDepthNeverHideTheBox) {
    Open(true);
    const Tally t = Classify(Picture());
    ASSERT_GT(t.realNearer, 50);
    EXPECT_LT(t.realShown, t.realNearer / 10) << "the unmeasured chair hides nothing";
    EXPECT_GT(t.boxShown, t.boxNearer * 9 / 10);
}

// The scene's snow, see-through with no depth of its own and nothing virtual behind it, is still
// hidden where the chair stands nearer: here a whole box of it, as solid as the scene.
TEST_F(OcclusionTest, TheChairHidesTheScenesSnowWhereItIsNearer) {
    std::ifstream file(KESTRANI_CONTENT_DIR "/packs/scene1/shaders/snowflake.shader");
    std::stringstream source;
    source << file.rdbuf();
    std::string error;
    auto snow = Shader::Parse(source.str(), &error);
    ASSERT_TRUE(snow) << error;
    auto material = std::make_shared<Material>(snow);
    material->SetFloat("_Radius", 10);
    Shader::SetGlobalFloat("G_Hologram_Alpha", 1);
    Shader::SetGlobalFloat("G_Hologram_Intensity", 0);
    Shader::SetGlobalVector("G_Terrain_Mask_Position", glm::vec4(kBoxCentre, 0));
    Open(false, material);
    const Tally t = Classify(Picture());
    ASSERT_GT(t.realNearer, 50);
    ASSERT_GT(t.boxNearer, 50);
    EXPECT_GT(t.realShown, t.realNearer * 9 / 10);
    EXPECT_GT(t.boxShown, t.boxNearer * 9 / 10);

    effect->SetOcclusionEnabled(false);
    RunFrames(1);
    const Tally off = Classify(Picture());
    EXPECT_LT(off.realShown, off.realNearer / 10) << "with occlusion off the snow is all there";
    for (const char* name : {"G_Hologram_Alpha", "G_Hologram_Intensity", "G_Terrain_Mask_Position"})
        Shader::Globals().Remove(ShaderProperties::PropertyToID(name));
}

}  // namespace
