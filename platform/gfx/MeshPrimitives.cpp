// Built-in primitive meshes.
#include <glm/gtc/constants.hpp>

#include "platform/gfx/Mesh.h"

namespace {

// Collects the vertices and triangles of one primitive. Vertex appends to the three attribute
// lists together, so an index it returns fits all of them. Callers give corners in outline order
// plus an outward direction, and Triangle settles the winding. Finish moves the lists into the
// mesh, so a builder serves for one mesh.
struct Builder {
    std::vector<glm::vec3> p;
    std::vector<glm::vec3> n;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> tris;

    uint32_t Vertex(glm::vec3 pos, glm::vec3 normal, glm::vec2 t) {
        p.push_back(pos);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(p.size() - 1);
    }

    // Winds the triangle so that it faces `outward`; degenerate ones are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
        glm::vec3 f = glm::cross(p[b] - p[a], p[c] - p[a]);
        // The squared length of the cross product is four times the squared area, so this drops
        // areas below about 5e-8. A tolerance is needed because sin(pi) in floats is not exactly
        // zero, which leaves the sphere's bottom pole points slightly apart.
        if (glm::dot(f, f) < 1e-14f) return;
        if (glm::dot(f, outward) < 0) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
    }

    // Quad a-b-c-d around its outline.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, glm::vec3 outward) {
        // Each half is checked on its own, so a quad with two merged corners, as at a sphere's
        // pole, still yields its one real triangle.
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }

    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(p));
        mesh->SetNormals(std::move(n));
        mesh->SetUVs(std::move(uv));
        mesh->SetTriangles(std::move(tris));
        return mesh;
    }
};

// A grid on the plane spanned by `u` and `v` (each from -size/2 to size/2) facing `normal`.
void Grid(Builder& b, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec3 normal, int cells) {
    // Indices start after the vertices already present, which lets the cube put six grids in one
    // builder.
    const uint32_t base = static_cast<uint32_t>(b.p.size());
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float s = static_cast<float>(i) / cells, t = static_cast<float>(j) / cells;
            // `u` and `v` are full edge vectors. For the plane, u = (10, 0, 0) with 10 cells puts
            // x at -5, -4 and so on up to 5.
            b.Vertex(center + u * (s - 0.5f) + v * (t - 0.5f), normal, {s, t});
        }
    const uint32_t row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Rows hold cells + 1 vertices. With 10 cells and base 0, the cell i = 2, j = 1 has
            // corners 13, 14, 25 and 24.
            uint32_t a = base + j * row + i;
            b.Quad(a, a + 1, a + row + 1, a + row, normal);
        }
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    // Seen from the -Z side, x runs right and y up in the left-handed world, so the uvs start at
    // the lower left.
    Grid(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 1);
    return b.Finish("Quad");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    Grid(b, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0}, 10);
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n = axes[a] * sign;
            // The two other axes span the face: for Y these are Z and X. Opposite faces share
            // them, and Triangle corrects the winding. Faces share no vertices, which keeps their
            // normals flat.
            glm::vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            Grid(b, n * 0.5f, u, v, n, 1);
        }
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> MakeSphere() {
    Builder b;
    const int rings = 16, segments = 24;
    for (int r = 0; r <= rings; ++r) {
        float theta = glm::pi<float>() * r / rings;
        // The last column repeats the first position with u = 1 instead of 0. Without it, the
        // closing segment would run the texture backwards from 23/24 to 0.
        for (int s = 0; s <= segments; ++s) {
            float phi = glm::two_pi<float>() * s / segments;
            // The angle theta runs down from the +Y pole, so ring 0 is the top with v = 1 and ring
            // 8 the equator.
            glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi));
            b.Vertex(n * 0.5f, n,
                     {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const uint32_t row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * row + s;
            // The sum of two opposite corner normals points outward from the quad, also at the
            // poles.
            glm::vec3 out = b.n[a] + b.n[a + row + 1];
            b.Quad(a, a + 1, a + row + 1, a + row, out);
        }
    return b.Finish("Sphere");
}

// A flat circle of radius 0.5 at height y facing `up` (+1 or -1 on Y).
void Cap(Builder& b, float y, float up, int segments) {
    glm::vec3 n(0, up, 0);
    uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    // Taken after the centre vertex, so rim point s is first + s.
    uint32_t first = static_cast<uint32_t>(b.p.size());
    for (int s = 0; s <= segments; ++s) {
        float phi = glm::two_pi<float>() * s / segments;
        float x = std::cos(phi), z = std::sin(phi);
        b.Vertex({x * 0.5f, y, z * 0.5f}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f});
    }
    for (int s = 0; s < segments; ++s) b.Triangle(centre, first + s, first + s + 1, n);
}

std::shared_ptr<Mesh> MakeCylinder() {
    Builder b;
    const int segments = 24;
    uint32_t first = static_cast<uint32_t>(b.p.size());
    // Vertices come in pairs, bottom then top, so even offsets lie at y = -1 and odd ones at y =
    // 1.
    for (int s = 0; s <= segments; ++s) {
        float phi = glm::two_pi<float>() * s / segments;
        glm::vec3 n(std::cos(phi), 0, std::sin(phi));
        float u = static_cast<float>(s) / segments;
        b.Vertex(n * 0.5f + glm::vec3(0, -1, 0), n, {u, 0});
        b.Vertex(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = first + s * 2;
        // Goes up one edge and down the next: segment 5 uses 10, 11, 13, 12.
        b.Quad(a, a + 1, a + 3, a + 2, b.n[a] + b.n[a + 2]);
    }
    // The caps add their own rim vertices because their normals point along Y, not sideways as on
    // the wall.
    Cap(b, 1, 1, segments);
    Cap(b, -1, -1, segments);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakeDisc() {
    Builder b;
    Cap(b, 0, 1, 48);
    return b.Finish("Disc");
}

}  // namespace

// Builds a new mesh on each call, so callers may edit the result freely. A value outside the
// enum's list, such as 1, gives null.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Quad:
            return MakeQuad();
        case PrimitiveType::Plane:
            return MakePlane();
        case PrimitiveType::Cube:
            return MakeCube();
        case PrimitiveType::Sphere:
            return MakeSphere();
        case PrimitiveType::Cylinder:
            return MakeCylinder();
        case PrimitiveType::Disc:
            return MakeDisc();
    }
    return nullptr;
}
