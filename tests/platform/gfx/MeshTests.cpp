// Built-in primitives: sizes, and front faces winding the way their normals point.
#include <gtest/gtest.h>

#include "platform/gfx/Mesh.h"

namespace {

// One primitive with its full extent per axis; a flat shape has 0 on the axis it faces. The name
// becomes the test's suffix, so it has to be unique and made of letters, digits or underscores.
struct PrimitiveCase {
    PrimitiveType type;
    const char* name;
    glm::vec3 size;
};

const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Quad, "Quad", {1, 1, 0}},         {PrimitiveType::Plane, "Plane", {10, 0, 10}},
    {PrimitiveType::Cube, "Cube", {1, 1, 1}},         {PrimitiveType::Sphere, "Sphere", {1, 1, 1}},
    {PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}}, {PrimitiveType::Disc, "Disc", {1, 0, 1}},
};

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, HaveTheUsualSizeCentredOnTheOrigin) {
    auto mesh = Mesh::CreatePrimitive(GetParam().type);
    ASSERT_NE(mesh, nullptr);
    const Bounds& b = mesh->bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.size()[i], GetParam().size[i], 1e-4f) << "axis " << i;
        EXPECT_NEAR(b.center[i], 0, 1e-4f) << "axis " << i;
    }
    EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    EXPECT_EQ(mesh->uv().size(), mesh->vertices().size());
}

TEST_P(Primitives, TrianglesWindTowardsTheirNormals) {
    auto mesh = Mesh::CreatePrimitive(GetParam().type);
    const auto& p = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& tris = mesh->GetTriangles(0);
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    // The face direction comes from the winding and the sum from the stored normals. Only the sign
    // counts, as normals on curved shapes lean away from the flat face; a triangle without area
    // gives 0 and fails.
    for (size_t i = 0; i < tris.size(); i += 3) {
        glm::vec3 face = glm::cross(p[tris[i + 1]] - p[tris[i]], p[tris[i + 2]] - p[tris[i]]);
        glm::vec3 avg = n[tris[i]] + n[tris[i + 1]] + n[tris[i + 2]];
        ASSERT_GT(glm::dot(face, avg), 0) << "triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(All, Primitives, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, ClosedPrimitivesPointNormalsOutwards) {
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cube}) {
        auto mesh = Mesh::CreatePrimitive(type);
        // Both shapes are convex and centred on the origin, so a vertex position itself points
        // outwards.
        for (size_t i = 0; i < mesh->vertices().size(); ++i)
            EXPECT_GT(glm::dot(mesh->normals()[i], mesh->vertices()[i]), 0);
    }
}

TEST(Mesh, RecalculateNormalsFollowsWindingAndSubmeshesKeepTheirIndices) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({2, 1, 3}, 1);
    // For 0, 1, 2 the edges are (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1); the
    // second triangle gives the same direction.
    mesh.RecalculateNormals();
    EXPECT_EQ(mesh.subMeshCount(), 2);
    EXPECT_EQ(mesh.GetTriangles(1), (std::vector<uint32_t>{2, 1, 3}));
    // Clockwise as seen from -Z in a left-handed world: the normal faces -Z.
    EXPECT_NEAR(mesh.normals()[0].z, -1, 1e-5f);
    // An index past the last submesh yields an empty list.
    EXPECT_TRUE(mesh.GetTriangles(5).empty());
}

}  // namespace
