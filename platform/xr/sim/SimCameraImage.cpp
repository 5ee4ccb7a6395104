/*
 * Draws the picture a simulated phone camera would see of a SimRoom. Render is the driver: it
 * builds the scene objects on first use, bakes light and meshes when marked dirty, matches the
 * target to the sensor size and then draws with this frame's exposure and noise. Build makes one
 * filter per room surface and Bake fills them by index, so both rely on the room's surface list
 * keeping its order. Light is stored at reduced scale in textures and vertex colours, and the
 * shader multiplies it back. texture and Hash give nothing until a render has succeeded.
 */
#include "platform/xr/sim/SimCameraImage.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/xr/sim/SimDevice.h"
#include "platform/xr/sim/SimRoom.h"

namespace {
constexpr std::string_view kSimCameraShader = R"(@shader XR/SimulatedCamera
@property _MainTex texture white
@property _Exposure float 1
@property _NoiseAmount float 0.015
@property _NoiseSeed float 0
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
@vertex
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = k_ObjectToClip(a_Position);
}
@fragment
uniform sampler2D _MainTex;
uniform float _Exposure;
uniform float _NoiseAmount;
uniform float _NoiseSeed;
float SensorNoise(vec2 p) {
    return fract(sin(dot(p + vec2(_NoiseSeed * 0.618, _NoiseSeed * 0.271), vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}
void main() {
    // The pattern stores half its modulation, the vertex colour a quarter of the light.
    vec3 c = texture(_MainTex, v_UV).rgb * v_Color.rgb * (8.0 * _Exposure);
    // A soft shoulder instead of a hard clip, as phone tone curves do.
    c = c / (1.0 + 0.35 * c);
    c += vec3(SensorNoise(gl_FragCoord.xy)) * _NoiseAmount;
    k_Target = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Registering the parsed shader makes the next call find it by name, so images share one. If
// parsing fails nothing is registered and the result is null.
std::shared_ptr<Shader> SimCameraShader() {
    if (auto found = Shader::Find("XR/SimulatedCamera")) return found;
    std::string error;
    auto shader = Shader::Parse(kSimCameraShader, &error);
    if (shader) Shader::Register(shader);
    return shader;
}

// Hashes a grid point and seed to a value from 0 to 1. The arithmetic is unsigned, so overflow
// wraps and the same inputs give the same value in each run.
float Noise(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise over a wrapping grid of `cells` per side.
float ValueNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) {
        // The double modulo brings negative indices into range as well, since % keeps the sign in
        // C++: with 8 cells, -1 becomes 7 and 8 becomes 0. That makes the right edge of a tile
        // meet the left.
        return Noise(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    // Eased weights have zero slope at the grid lines, which hides the cells. For u = 0.95 and 8
    // cells, x is 7.6, fx is 0.6 and sx is 0.648, a blend of columns 7 and 0.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// A tileable grey pattern, one metre per tile, whose contrast follows the surface's detail.
std::shared_ptr<Texture2D> PatternTexture(const std::string& pattern, float detail) {
    constexpr int n = 256;
    auto tex = std::make_shared<Texture2D>(n, n);
    tex->wrapMode = TextureWrapMode::Repeat;
    const float k = std::clamp(detail, 0.0f, 1.0f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            float g = 0;
            if (pattern == "wood") {
                // Boards 12.5 cm wide along u: a tone per board, fine grain, dark seams.
                const float board = std::floor(v * 8);
                const float grain =
                    std::sin((u * 90 + ValueNoise(u, v, 16, 3) * 3 + board * 1.7f) * 3.1416f);
                const float seam = std::fmod(v * 8, 1.0f) < 0.035f ? -0.7f : 0.0f;
                // Two end joints per tile on each board, moved on by 0.37 from one board to the
                // next: on board 0 they sit at u = 0 and 0.5, on board 1 at about 0.315 and 0.815.
                const float butt = std::fmod(u * 2 + board * 0.37f, 1.0f) < 0.01f ? -0.6f : 0.0f;
                g = 0.12f * grain +
                    0.5f * (Noise(static_cast<int>(board), static_cast<int>(u * 2 + board * 0.37f),
                                  9) -
                            0.5f) +
                    0.15f * (ValueNoise(u, v, 32, 4) - 0.5f) + seam + butt;
            } else if (pattern == "tiles") {
                const bool grout = std::fmod(u * 4, 1.0f) < 0.04f || std::fmod(v * 4, 1.0f) < 0.04f;
                g = grout ? -0.7f : 0.25f * (ValueNoise(u, v, 16, 5) - 0.5f);
            } else if (pattern == "rug") {
                const float border =
                    (u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f) ? 0.4f : 0.0f;
                const float motif = std::sin(u * 50) * std::sin(v * 50);
                g = 0.45f * motif + 0.4f * (ValueNoise(u, v, 32, 7) - 0.5f) - border;
            } else if (pattern == "fabric") {
                g = 0.3f * ((x / 2 + y / 2) % 2 ? 1.0f : -1.0f) * 0.5f +
                    0.5f * (ValueNoise(u, v, 24, 11) - 0.5f);
            } else if (pattern == "sheet") {
                g = 0.02f * (ValueNoise(u, v, 4, 13) - 0.5f);
            } else {  // plain, paint, plaster: mottling at two scales
                g = 0.5f * (ValueNoise(u, v, 8, 17) - 0.5f) +
                    0.4f * (ValueNoise(u, v, 64, 19) - 0.5f);
            }
            // Halved so that 1 is stored near 128 and up to twice the surface colour fits in a
            // byte. A wood seam alone, with g = -0.7 and full detail, gives 0.3 * 0.5 = 0.15,
            // stored as 38.
            const float value = std::clamp(1.0f + g * k, 0.0f, 2.0f) * 0.5f;
            const auto b = static_cast<uint8_t>(std::lround(value * 255));
            tex->SetPixel32(x, y, {b, b, b, 255});
        }
    tex->Apply();
    return tex;
}
}  // namespace

SimCameraImage::SimCameraImage(const SimRoom& room) : room_(room) {}

// Build hangs the surfaces and the camera under this root, so it is the one object to destroy. The
// reference is empty if nothing was ever built.
SimCameraImage::~SimCameraImage() {
    if (root_) Destroy(root_.get());
}

std::shared_ptr<Texture> SimCameraImage::texture() const {
    return rendered_ ? target_ : nullptr;
}

void SimCameraImage::Build() {
    GameObject* root = GameObject::Create("Simulated Room");
    root->SetLayer(kLayer);
    root_ = root;
    materials_.clear();
    filters_.clear();
    auto shader = SimCameraShader();
    std::map<std::pair<std::string, int>, std::shared_ptr<Texture2D>> patterns;
    for (const SimSurface& s : room_.surfaces()) {
        GameObject* go = GameObject::Create(s.name);
        go->SetLayer(kLayer);
        go->transform()->SetParent(root->transform());
        // Added in surface order, one each, because Bake pairs filters and surfaces by index.
        filters_.emplace_back(go->AddComponent<MeshFilter>());
        auto* renderer = go->AddComponent<MeshRenderer>();
        // The room's light is baked and its shader samples no shadow map: casting or receiving
        // would only make the renderer draw a shadow map of the room for every camera frame.
        renderer->shadowCastingMode = ShadowCastingMode::Off;
        renderer->receiveShadows = false;
        // Surfaces share a texture when pattern and detail agree to about a hundredth: 0.500 and
        // 0.504 both give 50, and the first one met decides the contrast.
        auto key =
            std::make_pair(s.look.pattern, static_cast<int>(std::lround(s.look.detail * 100)));
        auto& tex = patterns[key];
        if (!tex) tex = PatternTexture(s.look.pattern, s.look.detail);
        auto material = std::make_shared<Material>(shader);
        // The pattern stores half the modulation so it can brighten as well as darken.
        material->SetTexture("_MainTex", tex);
        renderer->SetSharedMaterial(material);
        materials_.push_back(material);
    }
    GameObject* cam = GameObject::Create("Simulated Phone Camera");
    cam->SetLayer(kLayer);
    cam->transform()->SetParent(root->transform());
    Camera* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    camera->cullingMask = 1 << kLayer;
    camera->depth = -100;
    // Rendered by hand when the phone's frame is due, not by the frame loop.
    camera->SetEnabled(false);
    camera_ = camera;
    // The new filters have no mesh yet; this makes Render call Bake, which supplies them.
    lightDirty_ = true;
}

void SimCameraImage::Bake() {
    // Each face as a grid of quads about 25 cm across, lit at the corners.
    const auto& surfaces = room_.surfaces();
    for (size_t index = 0; index < surfaces.size() && index < filters_.size(); ++index) {
        const SimSurface& s = surfaces[index];
        MeshFilter* filter = filters_[index].get();
        if (!filter) continue;
        const glm::vec2 extent = s.max - s.min;
        // Rounded up so quads don't exceed 25 cm, and at least one so a thin face still gets a
        // mesh: 1.1 m gives 5 quads of 22 cm.
        const int nu = std::max(1, static_cast<int>(std::ceil(extent.x / 0.25f)));
        const int nv = std::max(1, static_cast<int>(std::ceil(extent.y / 0.25f)));
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> uvs;
        std::vector<glm::vec4> colors;
        std::vector<uint32_t> indices;
        // Vertex colours are stored in eight bits: a quarter of the light, so windows and lamp
        // shades up to four times brighter than white paper fit; the shader scales back.
        const float scale = 0.25f;
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                const glm::vec2 p = s.min + extent * glm::vec2(static_cast<float>(i) / nu,
                                                               static_cast<float>(j) / nv);
                const glm::vec3 w = s.World(p);
                positions.push_back(w);
                // Texture coordinates are world metres along the face's axes, so a pattern repeats
                // each metre whatever the face's size.
                uvs.push_back(glm::vec2(glm::dot(w, s.u), glm::dot(w, s.v)));
                // Sampled 1 cm in front of the face, so the sample point doesn't lie on the face
                // itself. Emission is scaled by the light level, which is one reason a level
                // change needs a new bake.
                glm::vec3 e = room_.Irradiance(w + s.normal * 0.01f, s.normal) +
                              s.look.emission * room_.lightLevel;
                colors.push_back(glm::vec4(s.look.color * e * scale, 1));
            }
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const glm::vec2 centre =
                    s.min + extent * glm::vec2((i + 0.5f) / nu, (j + 0.5f) / nv);
                if (!s.rectangle) {
                    bool inside = false;
                    const auto& poly = s.polygon;
                    // Even-odd test: each edge crossed to the right of the centre flips the
                    // answer. The half-open comparison counts a shared corner once and skips level
                    // edges, so the division below is never by zero. An empty polygon leaves
                    // inside false.
                    for (size_t a = 0, b = poly.size() - 1; a < poly.size(); b = a++)
                        if ((poly[a].y <= centre.y && centre.y < poly[b].y) ||
                            (poly[b].y <= centre.y && centre.y < poly[a].y))
                            if (centre.x < poly[a].x + (centre.y - poly[a].y) *
                                                           (poly[b].x - poly[a].x) /
                                                           (poly[b].y - poly[a].y))
                                inside = !inside;
                    if (!inside) continue;
                }
                // Rows hold nu + 1 vertices. With nu = 5, the quad at i = 2, j = 1 has a = 8, b =
                // 9, c = 14 and d = 15.
                const uint32_t a = static_cast<uint32_t>(j * (nu + 1) + i), b = a + 1,
                               c = a + static_cast<uint32_t>(nu + 1), d = c + 1;
                // Front faces wind counter-clockwise seen against the normal.
                const glm::vec3 n =
                    glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
                // The cross product of the face's axes may point either way, so the sign is tested
                // for each quad and the order flipped to match.
                if (glm::dot(n, s.normal) > 0)
                    indices.insert(indices.end(), {a, b, c, b, d, c});
                else
                    indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(std::move(positions));
        mesh->SetUVs(std::move(uvs));
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles(std::move(indices));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        filter->SetMesh(std::move(mesh));
    }
    lightDirty_ = false;
}

bool SimCameraImage::Render(const Pose& pose, const SimOptics& optics, float exposure, int frame) {
    if (!Graphics::available()) return false;
    if (!root_ || !camera_) Build();
    if (lightDirty_) Bake();
    if (!target_ || target_->width() != optics.sensor.x || target_->height() != optics.sensor.y) {
        target_ = std::make_shared<RenderTexture>(optics.sensor.x, optics.sensor.y, 24);
        target_->name = "Camera Image";
    }
    camera_->targetTexture = target_;
    camera_->transform()->SetPositionAndRotation(pose.position, pose.rotation);
    camera_->SetProjectionMatrix(optics.SensorProjection(0.03f, 30));
    // Gain brings noise up with it, as in a real sensor.
    const float noise = 0.012f * std::sqrt(std::max(exposure, 1.0f));
    for (auto& m : materials_) {
        m->SetFloat("_Exposure", exposure);
        m->SetFloat("_NoiseAmount", noise);
        // Wraps at 1000, so the seed stays small enough for shader floats to keep their precision.
        m->SetFloat("_NoiseSeed", static_cast<float>(frame % 1000));
    }
    // The call stands on the left so it runs each time; once one render has succeeded the flag
    // stays set.
    rendered_ = camera_->Render() || rendered_;
    return rendered_;
}

uint64_t SimCameraImage::Hash() const {
    if (!rendered_ || !target_) return 0;
    Texture2D pixels(target_->width(), target_->height());
    if (!Graphics::ReadPixels(target_.get(), pixels)) return 0;
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiply, so the result depends on pixel order as well as
    // values.
    for (uint8_t b : pixels.pixels()) h = (h ^ b) * 1099511628211ull;
    return h;
}
