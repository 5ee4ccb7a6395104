/*
 * Turns a system's particles into one mesh and offers it as a single draw item. CollectDrawItems
 * calls Rebuild at most once a frame; Rebuild orders the particles and writes a camera-facing quad
 * or a copy of the chosen mesh for each. The vertices stay in the space the particles live in, so
 * the item's matrix must match the simulation space.
 */
#include "platform/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <numeric>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gfx/Material.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"

namespace {
// Texture times vertex colour times _TintColor; additive adds, alpha blends over.
constexpr std::string_view kBody = R"(@property _TintColor color 1 1 1 1
@property _MainTex texture white
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
@vertex
uniform vec4 _MainTex_ST;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = k_ObjectToClip(a_Position);
}
@fragment
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
void main() { k_Target = texture(_MainTex, v_UV) * v_Color * _TintColor; }
)";

std::shared_ptr<Material> DefaultMaterial() {
    static std::weak_ptr<Material> cached;
    auto m = cached.lock();
    if (!m) {
        RegisterParticleShaders();
        m = std::make_shared<Material>("Particles/Alpha Blended");
        m->name = "Default-Particle";
        cached = m;
    }
    return m;
}
}  // namespace

void RegisterParticleShaders() {
    const std::pair<const char*, const char*> kinds[] = {{"Particles/Additive", "additive"},
                                                         {"Particles/Alpha Blended", "alpha"}};
    for (auto [name, blend] : kinds) {
        // Names already registered are skipped, so calling this again is harmless.
        if (Shader::Find(name)) continue;
        std::string error;
        // Both shaders share kBody; only the name and the blend line differ.
        const std::string source = std::string("@shader ") + name +
                                   "\n@queue Transparent\n@blend " + blend + "\n" +
                                   std::string(kBody);
        auto shader = Shader::Parse(source, &error);
        if (!shader) {
            Debug::LogError(std::string("Particle shader ") + name + " did not parse: " + error);
            // One shader that fails to parse does not keep the other from being registered.
            continue;
        }
        Shader::Register(shader);
    }
}

Bounds ParticleSystemRenderer::localBounds() const {
    auto* system = GetComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0) return {};
    // Starts inside out, so the first particle sets both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    float biggest = 0;
    for (const Particle& p : system->particles()) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        biggest = std::max(biggest, p.GetCurrentSize(*system));
    }
    Bounds b = Bounds::FromMinMax(lo - biggest * 0.5f, hi + biggest * 0.5f);
    // World particles have world positions, but the result is expected in the object's space.
    if (system->main.simulationSpace == ParticleSystemSimulationSpace::World)
        b = b.Transformed(transform()->worldToLocalMatrix());
    return b;
}

void ParticleSystemRenderer::Rebuild(const ParticleSystem& system) const {
    if (!built_) {
        built_ = std::make_shared<Mesh>();
        built_->name = "Particles " + name();
    }
    const bool local = system.main.simulationSpace == ParticleSystemSimulationSpace::Local;
    // These defaults stand in when there is no main camera: ten units back on Z, looking along +Z.
    const auto& particles = system.particles();
    // The camera's axes in the space the particles live in.
    glm::vec3 right(1, 0, 0), up(0, 1, 0), eye(0, 0, -10), look(0, 0, 1);
    if (Camera* cam = Camera::main()) {
        right = cam->transform()->right();
        up = cam->transform()->up();
        eye = cam->transform()->position();
        look = cam->transform()->forward();
    }
    // The item's matrix will take local vertices to world space, so the camera is brought into the
    // object's space first. Otherwise a rotated object would turn its billboards away from the
    // camera.
    if (local) {
        right = transform()->InverseTransformDirection(right);
        up = transform()->InverseTransformDirection(up);
        look = transform()->InverseTransformDirection(look);
        eye = transform()->InverseTransformPoint(eye);
    }
    std::vector<uint32_t>& order = order_;
    // Sorting goes through indices, as the system's own particles must keep their order.
    order.resize(particles.size());
    std::iota(order.begin(), order.end(), 0u);
    if (sortMode == ParticleSystemSortMode::Distance)
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            // Farthest first by depth along the view direction, so nearer particles blend over
            // those behind: depth 7 is written before depth 2. The comparison must stay strict, as
            // std::sort requires.
            return glm::dot(particles[a].position - eye, look) >
                   glm::dot(particles[b].position - eye, look);
        });
    streams_.clear();
    // The names bind by position, so they must follow the order of the fields in the streams type.
    auto& [positions, normals, uvs, colors, indices] = streams_;
    // Mesh mode with no mesh, or an empty one, falls back to billboards.
    const bool meshMode =
        renderMode == ParticleSystemRenderMode::Mesh && mesh && mesh->vertexCount() > 0;
    const size_t perParticle = meshMode ? static_cast<size_t>(mesh->vertexCount()) : 4;
    positions.reserve(particles.size() * perParticle);
    colors.reserve(particles.size() * perParticle);
    uvs.reserve(particles.size() * perParticle);
    normals.reserve(particles.size() * perParticle);
    for (uint32_t i : order) {
        const Particle& p = particles[i];
        const float size = p.GetCurrentSize(system);
        const glm::vec4 color = p.GetCurrentColor(system);
        // Taken before this particle's vertices are added; its indices count from here. For the
        // third billboard it is 8.
        const uint32_t base = static_cast<uint32_t>(positions.size());
        if (meshMode) {
            const glm::quat turn(glm::radians(p.rotation3D));
            for (int v = 0; v < mesh->vertexCount(); ++v) {
                // Scaled, then turned, then moved, so the mesh spins about its own origin.
                positions.push_back(p.position + turn * (mesh->vertices()[v] * size));
                // A mesh without enough normals gets ones that face the camera.
                normals.push_back(v < static_cast<int>(mesh->normals().size())
                                      ? turn * mesh->normals()[v]
                                      : -look);
                uvs.push_back(v < static_cast<int>(mesh->uv().size()) ? mesh->uv()[v]
                                                                      : glm::vec2(0));
                colors.push_back(color);
            }
            // All submeshes go into one index list, so the whole particle is drawn with one
            // material.
            for (int s = 0; s < mesh->subMeshCount(); ++s)
                for (uint32_t k : mesh->GetTriangles(s)) indices.push_back(base + k);
            continue;
        }
        const float a = glm::radians(p.rotation());
        // Half the size is folded into the sine and cosine, so r and u below are half edges of the
        // quad. For size 2, angle 0 gives r = right and u = up; 90 degrees gives r = up and u =
        // -right, a counterclockwise turn on screen.
        const float c = std::cos(a) * size * 0.5f, s = std::sin(a) * size * 0.5f;
        const glm::vec3 r = right * c + up * s, u = up * c - right * s;
        const glm::vec3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u,
                                      p.position + r - u};
        // Same order as the corners: bottom left, top left, top right, bottom right.
        const glm::vec2 cornerUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k) {
            positions.push_back(corners[k]);
            normals.push_back(-look);
            uvs.push_back(cornerUv[k]);
            colors.push_back(color);
        }
        // Clockwise seen from the camera (the front faces of this engine).
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    }
    built_->SwapStreams(streams_);
}

void ParticleSystemRenderer::CollectDrawItems(std::vector<DrawItem>& out) const {
    auto* system = GetComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0) return;
    // Further calls in the same frame reuse the mesh, including the camera axes and order it was
    // built with.
    if (builtFrame_ != Time::frameCount() || !built_) {
        Rebuild(*system);
        builtFrame_ = Time::frameCount();
    }
    const auto& list = sharedMaterials();
    const Material* material =
        !list.empty() && list.front() ? list.front().get() : DefaultMaterial().get();
    DrawItem item;
    // A plain pointer; built_ keeps the mesh alive, so the item must not be used after this
    // renderer is gone.
    item.mesh = built_.get();
    item.submesh = 0;
    item.material = material;
    // World particles are already in world coordinates; the object's matrix would move them a
    // second time.
    item.localToWorld = system->main.simulationSpace == ParticleSystemSimulationSpace::Local
                            ? transform()->localToWorldMatrix()
                            : glm::mat4(1);
    item.layer = gameObject()->layer();
    item.sortingOrder = sortingOrder;
    item.properties = HasPropertyBlock() ? &propertyBlock() : nullptr;
    out.push_back(item);
}
