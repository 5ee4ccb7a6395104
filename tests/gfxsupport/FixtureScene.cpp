/*
 * Puts a snowy diorama on the stage made by BuildDioramaStage, mixing matte, metallic, emissive,
 * transparent and additive materials with a point light and a realtime reflection probe. The
 * helpers make the meshes, the glow texture and the materials, which BuildFixtureScene then shares
 * among many objects. Builder parents each object and counts its renderer in the returned scene,
 * so a renderer added some other way would be missing from the count. Placement comes from
 * constants and index arithmetic, with no randomness, so each call lays out the diorama alike.
 */
#include "tests/gfxsupport/FixtureScene.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gfx/Texture2D.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"

namespace {

// Triangles wound front-clockwise for a convex mesh: each faces away from the centre.
std::shared_ptr<Mesh> ConvexMesh(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals,
                                 std::vector<uint32_t> tris) {
    // The average of the vertices, which lies inside a convex mesh even when corners are repeated.
    // The winding test below depends on that.
    glm::vec3 centre(0);
    for (auto& p : positions) centre += p;
    centre /= static_cast<float>(positions.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const glm::vec3 a = positions[tris[i]], b = positions[tris[i + 1]],
                        c = positions[tris[i + 2]];
        // A negative dot means the cross product points inward, and swapping two indices reverses
        // it. With the centre at the origin, (0, 1, 0), (1, 1, 0), (0, 1, 1) has the cross product
        // (0, -1, 0) and a dot of -1, so it is swapped.
        if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre) < 0)
            std::swap(tris[i + 1], tris[i + 2]);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(tris));
    return mesh;
}

// Base of radius 0.5 at y = 0, apex at y = 1.
std::shared_ptr<Mesh> Cone(int sides) {
    std::vector<glm::vec3> p, n;
    std::vector<uint32_t> t;
    // How far the side normals tilt up from horizontal: radius 0.5 over height 1 gives about 26.6
    // degrees, so a normal goes 0.894 outward and 0.447 up.
    const float slope = std::atan2(0.5f, 1.0f);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides,
                    am = (a0 + a1) / 2;
        const uint32_t at = static_cast<uint32_t>(p.size());
        p.push_back({0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)});
        p.push_back({0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)});
        p.push_back({0, 1, 0});
        // The rim corners use their own angles, so neighbouring sides shade smoothly into each
        // other. The apex has no single direction, so each side gives it the angle of its own
        // middle.
        for (float a : {a0, a1, am})
            n.push_back(glm::normalize(glm::vec3(std::cos(a) * std::cos(slope), std::sin(slope),
                                                 std::sin(a) * std::cos(slope))));
        t.insert(t.end(), {at, at + 1, at + 2});
        // The base repeats the rim positions because its normals point straight down. Each side
        // thus adds 6 vertices, 108 for a cone of 18 sides.
        const uint32_t base = static_cast<uint32_t>(p.size());
        p.push_back({0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)});
        p.push_back({0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)});
        p.push_back({0, 0, 0});
        n.insert(n.end(), 3, glm::vec3(0, -1, 0));
        t.insert(t.end(), {base, base + 1, base + 2});
    }
    return ConvexMesh(std::move(p), std::move(n), std::move(t));
}

// A gable roof: a triangular prism along X, 1 wide, 1 deep, 0.5 high.
std::shared_ptr<Mesh> Roof() {
    const glm::vec3 l0(-0.5f, 0, -0.5f), l1(-0.5f, 0, 0.5f), l2(-0.5f, 0.5f, 0);
    const glm::vec3 r0(0.5f, 0, -0.5f), r1(0.5f, 0, 0.5f), r2(0.5f, 0.5f, 0);
    std::vector<glm::vec3> p, n;
    std::vector<uint32_t> t;
    // Two gable ends, two slopes and the underside. The corners of each quad must run round its
    // edge, or the split into two triangles below would not cover it.
    auto face = std::initializer_list<std::vector<glm::vec3>>{
        {l0, l1, l2}, {r0, r1, r2}, {l0, r0, r2, l2}, {l1, r1, r2, l2}, {l0, r0, r1, l1}};
    for (const auto& f : face) {
        const uint32_t at = static_cast<uint32_t>(p.size());
        glm::vec3 normal = glm::normalize(glm::cross(f[1] - f[0], f[2] - f[0]));
        for (const auto& v : f) p.push_back(v);
        n.insert(n.end(), f.size(), normal);
        t.insert(t.end(), {at, at + 1, at + 2});
        if (f.size() == 4) t.insert(t.end(), {at, at + 2, at + 3});
    }
    // Passes copies, because p and n are needed again below: ConvexMesh corrects the winding but
    // leaves the normals alone.
    auto mesh = ConvexMesh(p, n, t);
    // Outward normals whatever order the corners came in.
    glm::vec3 centre(0, 0.2f, 0);
    // Both gable ends come out of the cross product facing -X. That is outward for the left one,
    // so only the right one is flipped.
    for (size_t i = 0; i < n.size(); ++i)
        if (glm::dot(n[i], p[i] - centre) < 0) n[i] = -n[i];
    mesh->SetNormals(n);
    return mesh;
}

// White in the middle fading to nothing at the rim.
std::shared_ptr<Texture2D> SoftDot(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the middle, taken at pixel centres and scaled so that 1 is the
            // midpoint of an edge.
            const float d =
                glm::length(glm::vec2(x + 0.5f, y + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
            // Corners lie beyond 1, and without the clamp the square would make them visible
            // again: a distance of 1.37 would give about 0.14 instead of 0.
            const float a = std::pow(std::max(0.0f, 1.0f - d), 2.0f);
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    t->Apply();
    return t;
}

std::shared_ptr<Material> Lit(glm::vec4 colour, float gloss, float metallic = 0,
                              const char* shader = "Lit") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(colour);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metallic);
    return m;
}

// Creates objects under one parent, with positions local to it. The scene is held by reference, so
// it must outlive the builder.
struct Builder {
    FixtureScene& scene;
    Transform* parent;

    MeshRenderer* Add(const char* name, const std::shared_ptr<Mesh>& mesh,
                      const std::shared_ptr<Material>& material, glm::vec3 position,
                      glm::vec3 scale, glm::vec3 euler = glm::vec3(0)) {
        GameObject* go = GameObject::Create(name);
        // The parent is set first, so the local values that follow are relative to it and final.
        go->transform()->SetParent(parent);
        go->transform()->SetLocalPosition(position);
        go->transform()->SetLocalScale(scale);
        // Angles are passed in degrees, while glm::quat expects radians.
        go->transform()->SetLocalRotation(glm::quat(glm::radians(euler)));
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        ++scene.renderers;
        return r;
    }
};

}  // namespace

FixtureScene BuildFixtureScene(const DioramaStageOptions& options) {
    FixtureScene scene;
    scene.stage = BuildDioramaStage(options);
    // The stage is built without Builder, so its share is set by hand. The 45 objects added below
    // bring the total to 46.
    scene.renderers = 1;
    GameObject* root = GameObject::Create("Diorama");
    Builder b{scene, root->transform()};

    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    auto cylinder = Mesh::CreatePrimitive(PrimitiveType::Cylinder);
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto cone = Cone(18);
    auto roof = Roof();

    // Each material is shared by the objects that use it, so a change to the snow shows on the
    // island, the cabin roof and the snowmen together.
    auto snow = Lit({0.93f, 0.95f, 0.98f, 1}, 0.35f);
    auto bark = Lit({0.50f, 0.36f, 0.28f, 1}, 0.1f);
    auto pine = Lit({0.30f, 0.55f, 0.47f, 1}, 0.2f);
    auto wall = Lit({0.84f, 0.45f, 0.38f, 1}, 0.25f);
    auto wood = Lit({0.42f, 0.30f, 0.26f, 1}, 0.2f);
    auto stone = Lit({0.60f, 0.62f, 0.68f, 1}, 0.15f);
    auto carrot = Lit({0.96f, 0.56f, 0.28f, 1}, 0.3f);
    auto metal = Lit({0.72f, 0.72f, 0.78f, 1}, 0.7f, 1);
    auto mirror = Lit({0.95f, 0.95f, 0.97f, 1}, 0.92f, 1);
    auto window = Lit({0.20f, 0.16f, 0.12f, 1}, 0.6f);
    window->SetColor("_EmissionColor", {1.0f, 0.78f, 0.42f, 1});
    auto bulb = Lit({1, 0.95f, 0.85f, 1}, 0.5f);
    bulb->SetColor("_EmissionColor", {1.0f, 0.86f, 0.6f, 1});
    auto ice = Lit({0.62f, 0.84f, 0.96f, 0.55f}, 0.85f, 0, "Lit/Transparent");
    auto glow = std::make_shared<Material>("Particles/Additive");
    glow->SetColor("_TintColor", {1.0f, 0.72f, 0.40f, 0.6f});
    glow->SetMainTexture(SoftDot(32));

    // Island: a low snowy disc on the floor.
    b.Add("Island", cylinder, snow, {0, 0.05f, 0}, {2.3f, 0.05f, 2.3f});

    const glm::vec3 pines[] = {{-0.75f, 0, 0.35f}, {-0.55f, 0, 0.7f}, {-0.2f, 0, 0.85f},
                               {0.55f, 0, 0.62f},  {0.82f, 0, 0.2f},  {-0.88f, 0, -0.2f},
                               {0.3f, 0, 0.92f}};
    for (int i = 0; i < 7; ++i) {
        // The remainders run 0, 2, 4, 1, 3, 0, 2, so neighbouring trees differ in size: 0.85,
        // 1.09, 1.33, 0.97, 1.21, 0.85, 1.09.
        const float s = 0.85f + 0.12f * static_cast<float>((i * 37) % 5);
        // Lifts the tree onto the island. The offsets below grow with s, so trunk and cones stay
        // joined at each size.
        const glm::vec3 at = pines[i] + glm::vec3(0, 0.1f, 0);
        b.Add("Trunk", cylinder, bark, at + glm::vec3(0, 0.08f * s, 0),
              {0.07f * s, 0.08f * s, 0.07f * s});
        b.Add("Pine", cone, pine, at + glm::vec3(0, 0.12f * s, 0),
              glm::vec3(0.42f, 0.5f, 0.42f) * s);
        // Cones rise from their base, so at s = 1 the lower one spans 0.12 to 0.62 and this one
        // 0.34 to 0.76, overlapping it.
        b.Add("Pine", cone, pine, at + glm::vec3(0, 0.34f * s, 0),
              glm::vec3(0.30f, 0.42f, 0.30f) * s);
    }

    // Cabin, turned a little towards the camera.
    GameObject* cabin = GameObject::Create("Cabin");
    cabin->transform()->SetParent(root->transform());
    cabin->transform()->SetLocalPosition({0.1f, 0.1f, 0.2f});
    cabin->transform()->SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, -18, 0))));
    // Parts added here turn and move with the cabin, yet still count in the same scene.
    Builder c{scene, cabin->transform()};
    c.Add("Walls", cube, wall, {0, 0.18f, 0}, {0.56f, 0.36f, 0.42f});
    // The base rests on top of the walls at 0.36 and overhangs them by 0.05 on each side.
    c.Add("Roof", roof, snow, {0, 0.36f, 0}, {0.66f, 0.56f, 0.52f});
    c.Add("Chimney", cube, stone, {0.16f, 0.5f, 0.08f}, {0.08f, 0.2f, 0.08f});
    // The front wall ends at z = -0.21. A door 0.02 deep centred at -0.212 stands out by 0.012,
    // which keeps the two surfaces from flickering against each other.
    c.Add("Door", cube, wood, {-0.1f, 0.12f, -0.212f}, {0.12f, 0.22f, 0.02f});
    c.Add("Window", cube, window, {0.14f, 0.2f, -0.212f}, {0.12f, 0.1f, 0.02f});

    // Lamp post with its warm light and glow.
    b.Add("Post", cylinder, metal, {-0.45f, 0.1f + 0.3f, -0.35f}, {0.035f, 0.3f, 0.035f});
    // The point light sits at the centre of this sphere, so a lamp that cast shadows could block
    // its own light.
    b.Add("Lamp", sphere, bulb, {-0.45f, 0.74f, -0.35f}, glm::vec3(0.1f))->shadowCastingMode =
        ShadowCastingMode::Off;
    GameObject* lampLight = GameObject::Create("Lamp light");
    lampLight->transform()->SetParent(root->transform());
    lampLight->transform()->SetLocalPosition({-0.45f, 0.74f, -0.35f});
    auto* lamp = lampLight->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->color = {1.0f, 0.74f, 0.45f, 1};
    lamp->intensity = 0.9f;
    lamp->range = 1.3f;
    // Set 0.05 in front of the lamp's centre, so the bulb doesn't hide the middle of the glow.
    auto* halo = b.Add("Glow", quad, glow, {-0.45f, 0.74f, -0.40f}, glm::vec3(0.42f));
    halo->shadowCastingMode = ShadowCastingMode::Off;

    // The fourth number is the size. With a sphere of unit diameter the half height is 0.4 of it
    // but the lift only 0.25, so a rock of 0.16 sinks 0.024 into the snow.
    const glm::vec4 rocks[] = {{0.7f, 0, -0.45f, 0.16f},
                               {0.88f, 0, -0.22f, 0.1f},
                               {-0.8f, 0, -0.6f, 0.13f},
                               {0.4f, 0, -0.8f, 0.09f},
                               {-0.15f, 0, -0.85f, 0.07f}};
    for (const glm::vec4& r : rocks)
        b.Add("Rock", sphere, stone, glm::vec3(r) + glm::vec3(0, 0.1f + r.w * 0.25f, 0),
              {r.w * 1.4f, r.w * 0.8f, r.w});

    // Each point is the ground under a snowman. The balls are stacked closer than their radii add
    // up to, so they overlap instead of just touching.
    for (const glm::vec3 at : {glm::vec3(0.45f, 0.1f, -0.3f), glm::vec3(-0.72f, 0.1f, 0.0f)}) {
        b.Add("Snowman", sphere, snow, at + glm::vec3(0, 0.09f, 0), glm::vec3(0.2f));
        b.Add("Snowman", sphere, snow, at + glm::vec3(0, 0.24f, 0), glm::vec3(0.14f));
        b.Add("Snowman", sphere, snow, at + glm::vec3(0, 0.35f, 0), glm::vec3(0.1f));
        // The cone points along +Y; turning it -90 degrees about X aims it at -Z, the side the
        // cabin door is on.
        b.Add("Nose", cone, carrot, at + glm::vec3(0, 0.35f, -0.045f), {0.025f, 0.07f, 0.025f},
              {-90, 0, 0});
    }

    b.Add("Mirror ball", sphere, mirror, {0.05f, 0.22f, -0.62f}, glm::vec3(0.22f));
    // It reflects the diorama around it, drawn once.
    GameObject* probeObject = GameObject::Create("Mirror ball probe");
    probeObject->transform()->SetParent(root->transform());
    // The same position as the ball, so the surroundings are captured from its centre.
    probeObject->transform()->SetLocalPosition({0.05f, 0.22f, -0.62f});
    auto* probe = probeObject->AddComponent<ReflectionProbe>();
    probe->mode = ReflectionProbeMode::Realtime;
    // Slightly larger than the ball's 0.22, so the box encloses it with little to spare.
    probe->size = glm::vec3(0.3f);
    probe->resolution = 64;
    b.Add("Ice", cube, ice, {0.72f, 0.3f, 0.42f}, {0.12f, 0.36f, 0.12f}, {12, 30, 20})
        ->shadowCastingMode = ShadowCastingMode::Off;
    return scene;
}
