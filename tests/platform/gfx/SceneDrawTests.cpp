// The scene passes: what is culled, how items group into draws and in which order,
// instancing and skinning.
#include <GLES3/gl3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/gfx/Cubemap.h"
#include "platform/gfx/DrawPlan.h"
#include "tests/platform/gfx/GfxFixture.h"

namespace {

// Which of the frame's items each planned draw holds, by index.
std::vector<std::vector<int>> Indices(const RenderFrame& f,
                                      const std::vector<detail::DrawBatch>& batches) {
    // One inner vector per batch, in plan order, so a test can compare both the grouping and the
    // draw order in a single expectation.
    std::vector<std::vector<int>> out;
    for (const auto& b : batches) {
        out.emplace_back();
        // Batches hold pointers into the frame's own item vector, so subtracting its start gives
        // the index. This works only while f.items has not grown or been replaced since the plan
        // was made.
        for (const DrawItem* i : b.items)
            out.back().push_back(static_cast<int>(i - f.items.data()));
    }
    return out;
}

// The product applies right to left: world to camera first, then the projection. PlanDraws gets
// the result to test each item's box against the view.
glm::mat4 ViewProj(const RenderFrame& f) {
    return f.camera.projectionMatrix * f.camera.worldToCameraMatrix;
}

TEST(DrawPlan, CullsWhatLiesOutsideTheViewAndSkipsWhatTheCameraLeavesOut) {
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
    Material m("Unlit/Color");
    RenderFrame f = OrthoFrame(nullptr);  // spans [-1, 1] in x and y, z from -4.9 to 15
    struct Case {
        glm::vec3 at;
        bool drawn;
    };
    const Case cases[] = {{{0, 0, 0}, true},      {{1.4f, 0, 0}, true},    {{1.6f, 0, 0}, false},
                          {{0, -1.6f, 0}, false}, {{0, 0, 15.4f}, true},   {{0, 0, 15.6f}, false},
                          {{0, 0, -5.6f}, false}, {{-1.2f, 1.2f, 3}, true}};
    // The cases go in first, so an item's index below 8 is also its index in cases. The posed item
    // then becomes 8 and the hidden one 9.
    for (const Case& c : cases) f.items.push_back({cube.get(), 0, &m, At(c.at)});
    // A box of its own (a skinned pose) decides, not the mesh's.
    DrawItem posed{cube.get(), 0, &m, At({3, 0, 0})};
    // The box is in the item's local space: its centre at x = -3, moved by the item's 3, lands at
    // 0 in view. The mesh's own box would span 2.5 to 3.5 and be culled.
    posed.localBounds = Bounds{{-3, 0, 0}, {0.5f, 0.5f, 0.5f}};
    f.items.push_back(posed);
    DrawItem hidden{cube.get(), 0, &m, At({0, 0, 0})};
    hidden.layer = 5;
    // Clears bit 5 alone, so layer 5 is left out and the other layers stay. The item sits at the
    // origin, in full view, so only the mask can remove it.
    f.camera.cullingMask = ~(1 << 5);
    f.items.push_back(hidden);

    detail::DrawPlan plan = detail::PlanDraws(f, ViewProj(f));
    int drawn = 0;
    // Items are summed rather than batches, since cubes that share a mesh and material can merge
    // into one draw. Four cases plus the posed item make 5.
    for (const auto& b : plan.opaque) drawn += static_cast<int>(b.items.size());
    EXPECT_EQ(plan.culled, 4) << "the hidden layer is left out, not culled";
    EXPECT_EQ(drawn, 5);
    for (const auto& b : plan.opaque)
        for (const DrawItem* i : b.items) {
            const int index = static_cast<int>(i - f.items.data());
            if (index == 8) continue;  // the posed one
            // Guards the array access below, and also fails if the hidden item, index 9, was
            // planned.
            ASSERT_LT(index, 8);
            EXPECT_TRUE(cases[index].drawn) << "item " << index;
        }
}

// Opaque items may be reordered to share a draw, while transparent ones may merge only when they
// are neighbours in distance order. The camera stands at z = -10, so a larger z is farther away.
TEST(DrawPlan, GroupsOpaqueByShaderMaterialAndMeshAndDrawsTransparentBackToFront) {
    auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube),
         sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    Material red("Unlit/Color"), blue("Unlit/Color"), glass("Unlit/Transparent"),
        glow("Particles/Additive");
    // Left empty on purpose of the case: having a property block at all is enough to keep item 4
    // apart from items 0 and 3, which match it in mesh and material.
    ShaderProperties tint;
    RenderFrame f = PerspectiveFrame(nullptr, {0, 0, -10});
    auto add = [&](const Mesh* mesh, const Material* m, float z,
                   const ShaderProperties* props = nullptr) {
        DrawItem i{mesh, 0, m, At({0, 0, z}, glm::vec3(0.2f))};
        i.properties = props;
        f.items.push_back(i);
    };
    add(cube.get(), &red, 0);         // 0
    add(sphere.get(), &red, 1);       // 1
    add(cube.get(), &blue, 2);        // 2
    add(cube.get(), &red, 3);         // 3: with 0
    add(cube.get(), &red, 4, &tint);  // 4: its own values, its own draw
    add(cube.get(), &glass, 1);       // 5
    add(cube.get(), &glass, 5);       // 6
    add(cube.get(), &glow, 3);        // 7
    add(cube.get(), &glass, 4);       // 8: next to 6 in distance order
    // A lower sorting order comes first within the queue, which pins item 2 to the front of the
    // opaque list.
    f.items[2].sortingOrder = -1;     // earlier than the rest of its queue

    detail::DrawPlan plan = detail::PlanDraws(f, ViewProj(f));
    auto opaque = Indices(f, plan.opaque);
    ASSERT_EQ(opaque.size(), 4u);
    EXPECT_EQ(opaque[0], (std::vector<int>{2}));
    // The order among the remaining opaque groups is not part of the contract, so they are sorted
    // by their first index before comparing. The first group stays out of the sort because its
    // place is being tested.
    std::sort(opaque.begin() + 1, opaque.end());
    EXPECT_EQ(opaque[1], (std::vector<int>{0, 3}));
    EXPECT_EQ(opaque[2], (std::vector<int>{1}));
    EXPECT_EQ(opaque[3], (std::vector<int>{4}));
    EXPECT_EQ(Indices(f, plan.transparent), (std::vector<std::vector<int>>{{6, 8}, {7}, {5}}))
        << "farthest first; the additive glow between the glass at 4 and at 1";

    // Without instancing each item gets a draw of its own: five opaque and four transparent, even
    // where mesh and material match.
    f.instancing = false;
    plan = detail::PlanDraws(f, ViewProj(f));
    EXPECT_EQ(plan.opaque.size(), 5u);
    EXPECT_EQ(plan.transparent.size(), 4u);
}

// Each probe's box is given as a centre and a full size: the 10-unit box at the origin ends at 5,
// so y = 4 is inside and y = 6 is outside. When several boxes hold the point, importance and then
// the smaller box decide. The result is an index into the list, or -1 when no box holds the point.
TEST(DrawPlan, ItemsTakeTheProbeWhoseBoxHoldsThem) {
    std::vector<ReflectionProbeData> probes(3);
    probes[0] = {true, 1, {}, {0, 0, 0}, {10, 10, 10}, 1, false, Cubemap::FromColor({1, 0, 0, 1})};
    probes[1] = {true, 1, {}, {2, 0, 0}, {2, 2, 2}, 1, false, Cubemap::FromColor({0, 1, 0, 1})};
    probes[2] = {true, 1, {}, {-3, 0, 0}, {4, 4, 4}, 2, false, Cubemap::FromColor({0, 0, 1, 1})};
    EXPECT_EQ(detail::ChooseProbe(probes, {2, 0, 0}), 1) << "the smaller box";
    EXPECT_EQ(detail::ChooseProbe(probes, {-3, 0, 0}), 2) << "the more important probe";
    EXPECT_EQ(detail::ChooseProbe(probes, {0, 4, 0}), 0);
    EXPECT_EQ(detail::ChooseProbe(probes, {0, 6, 0}), -1);
    // A disabled probe is passed over, so the same point falls back to the large box around it.
    probes[1].enabled = false;
    EXPECT_EQ(detail::ChooseProbe(probes, {2, 0, 0}), 0);
}

TEST(SceneDraw, InstancedItemsDrawLikeSingleOnesInOneCall) {
    REQUIRE_GFX();
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    Material lit("Lit");
    lit.SetColor({0.8f, 0.6f, 0.4f, 1});
    auto target = Target();
    RenderFrame f = PerspectiveFrame(target, {0, 2, -6});
    LightData sun;
    sun.direction = glm::normalize(glm::vec3(0.3f, -1, 0.5f));
    f.lights.push_back(sun);
    // A 5 by 5 grid of one mesh and one material, 25 items that can all go into a single instanced
    // draw.
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            f.items.push_back(
                {sphere.get(), 0, &lit, At({x * 0.8f, 0, z * 0.8f}, glm::vec3(0.5f))});
    Gfx().renderer->Render(f);
    // The pixels and the statistics must be read before the next Render, which draws into the same
    // target and replaces the last frame's counts.
    const Texture2D batched = Read(target);
    EXPECT_EQ(Gfx().renderer->lastFrameStats().instancedDraws, 1);
    EXPECT_EQ(Gfx().renderer->lastFrameStats().drawCalls, 1);

    f.instancing = false;
    Gfx().renderer->Render(f);
    const Texture2D single = Read(target);
    EXPECT_EQ(Gfx().renderer->lastFrameStats().drawCalls, 25);
    int worst = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The largest difference in red, green or blue over the whole image; alpha is not
            // compared. A difference of up to 2 steps is allowed for rounding between the two
            // paths.
            glm::ivec4 d = glm::abs(Px(batched, x, y) - Px(single, x, y));
            worst = std::max({worst, d.x, d.y, d.z});
        }
    EXPECT_LE(worst, 2);
}

// Joints and weights as the mesh upload will give them (attributes 5 and 6), set on the
// quad's vertex array by hand.
void GiveQuadJoints(const Mesh& quad, const std::vector<glm::u16vec4>& joints,
                    const std::vector<glm::vec4>& weights, GLuint buffers[2]) {
    // Attribute settings are recorded in the bound vertex array, so the quad's must be bound
    // before the calls below.
    ASSERT_TRUE(quad.Bind());
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(joints.size() * sizeof(joints[0])),
                 joints.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(5);
    glVertexAttribIPointer(5, 4, GL_UNSIGNED_SHORT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(weights.size() * sizeof(weights[0])),
                 weights.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Unbinds the array so that later attribute calls cannot change the quad by accident. The
    // buffers stay with the caller, who must delete them.
    glBindVertexArray(0);
}

TEST(SceneDraw, SkinnedVerticesFollowTheirJoints) {
    REQUIRE_GFX();
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    ASSERT_EQ(quad->vertexCount(), 4);
    GLuint buffers[2];
    // Every vertex follows joint 1 fully.
    GiveQuadJoints(*quad, std::vector<glm::u16vec4>(4, glm::u16vec4(0, 1, 0, 0)),
                   std::vector<glm::vec4>(4, glm::vec4(0, 1, 0, 0)), buffers);
    Material red("Unlit/Color");
    red.SetColor({1, 0, 0, 1});
    auto target = Target();
    RenderFrame f = OrthoFrame(target);
    // Joint 0 is the identity and joint 1 moves by 0.5, a quarter of a view 2 units wide. If the
    // wrong joint were used the quad would stay put and column 20 would still be red.
    const std::vector<glm::mat4> joints = {glm::mat4(1),
                                           glm::translate(glm::mat4(1), {0.5f, 0, 0})};
    DrawItem item{quad.get(), 0, &red, glm::mat4(1)};
    item.jointMatrices = joints;
    f.items = {item, item};  // two skinned items never share an instanced draw
    Gfx().renderer->Render(f);
    Texture2D px = Read(target);
    EXPECT_TRUE(Near(Px(px, 40, 32), {255, 0, 0, 255}, 0))
        << "moved right by a quarter of the view";
    EXPECT_TRUE(Near(Px(px, 20, 32), {0, 0, 0, 255}, 0));
    EXPECT_EQ(Gfx().renderer->lastFrameStats().drawCalls, 2);

    // The quad keeps its joint and weight attributes, so the missing matrices alone turn skinning
    // off. The second item is dropped because it still carries its joints.
    f.items[0].jointMatrices = {};
    f.items.resize(1);
    Gfx().renderer->Render(f);
    EXPECT_TRUE(Near(Px(Read(target), 20, 32), {255, 0, 0, 255}, 0))
        << "without joints it is not skinned";
    // Deleted only after the last render that reads them through the quad's vertex array.
    glDeleteBuffers(2, buffers);
}

}  // namespace
