// A renderer's own material instance against the shared material, property blocks, clones,
// and mesh instances.
#include "platform/engine/Prefab.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

class MaterialTest : public RenderFixture {
protected:
    // Two quads left and right of the screen's centre sharing one red material.
    void SetUp() override {
        AddCamera({0, 0, -3});
        shared = Colour({1, 0, 0, 1});
        left = AddMesh(PrimitiveType::Quad, {-0.6f, 0, 0}, shared);
        right = AddMesh(PrimitiveType::Quad, {0.6f, 0, 0}, shared);
    }
    // Colours drawn at the two quads' centres.
    std::pair<glm::ivec4, glm::ivec4> Drawn() {
        // The frame must be drawn before the screen is read. Callers check that there is a
        // renderer first.
        RunFrames(1);
        Texture2D px = ScreenPixels();
        // Both samples lie 14 pixels from the centre column, 32, well inside their quads.
        return {Px(px, 18, 32), Px(px, 46, 32)};
    }

    // Held here so that tests can compare by pointer whether a renderer still uses this very
    // object. The two renderers below belong to the scene.
    std::shared_ptr<Material> shared;
    MeshRenderer* left = nullptr;
    MeshRenderer* right = nullptr;
};

const glm::ivec4 kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// The first call to material() copies the shared material and puts the copy in the renderer's
// slot; later calls return that copy. Assigning through SetSharedMaterial or SetMaterial decides
// whether the next call copies again.
TEST_F(MaterialTest, TheOwnInstanceIsACopyMadeOnFirstAccess) {
    EXPECT_EQ(left->sharedMaterial(), shared);
    std::shared_ptr<Material> own = left->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(left->material(), own) << "made once";
    EXPECT_EQ(left->sharedMaterial(), own) << "the copy took the slot";
    EXPECT_EQ(right->sharedMaterial(), shared);

    own->SetColor({0, 1, 0, 1});
    EXPECT_EQ(shared->color(), glm::vec4(1, 0, 0, 1));
    // The checks on objects need no graphics, so only the drawn colours are left out without a
    // renderer, and the rest of the test goes on.
    if (SharedRenderer()) {
        auto [l, r] = Drawn();
        EXPECT_TRUE(Near(l, kGreen, 0));
        EXPECT_TRUE(Near(r, kRed, 0));
    }

    left->SetSharedMaterial(shared);
    EXPECT_NE(left->material(), own) << "assigning a shared material again starts a fresh copy";
    // Red again, not the green set above: the new copy comes from the shared material, not from
    // the old instance.
    EXPECT_EQ(left->material()->color(), glm::vec4(1, 0, 0, 1));

    auto mine = Colour({0, 0, 1, 1});
    left->SetMaterial(mine);
    EXPECT_EQ(left->material(), mine) << "an assigned material is already the renderer's own";
    // Without graphics the drawn colours went unchecked: say so rather than pass.
    if (!SharedRenderer()) GTEST_SKIP() << "EGL could not start here: " << GraphicsError();
}

TEST_F(MaterialTest, PropertyBlocksOverrideOneRendererWithoutInstancing) {
    REQUIRE_RENDERER();
    ShaderProperties block;
    block.SetVector(ShaderProperties::PropertyToID("_Color"), {0, 0, 1, 1});
    // The block overrides the colour for this renderer alone. The left quad uses the same material
    // and stays red, and the right one's slot still holds the shared object.
    right->SetPropertyBlock(block);
    auto [l, r] = Drawn();
    EXPECT_TRUE(Near(l, kRed, 0));
    EXPECT_TRUE(Near(r, kBlue, 0));
    EXPECT_EQ(right->sharedMaterial(), shared);
}

TEST_F(MaterialTest, ClonesShareTheSlotsMaterialAndInstanceTheirOwn) {
    // Asking for the material first puts an own instance in the left slot, and that is what the
    // clone then receives.
    std::shared_ptr<Material> own = left->material();
    own->SetColor({0, 1, 0, 1});
    auto* clone = Instantiate(left);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->sharedMaterial(), own) << "the clone's slot holds the same material object";
    EXPECT_EQ(clone->GetComponent<MeshFilter>()->sharedMesh,
              left->GetComponent<MeshFilter>()->sharedMesh);
    // Being the owner is not cloned along with the slot. The clone makes its own copy on first
    // access, starting from the green it was sharing.
    std::shared_ptr<Material> cloneOwn = clone->material();
    EXPECT_NE(cloneOwn, own);
    EXPECT_EQ(cloneOwn->color(), glm::vec4(0, 1, 0, 1));
}

TEST_F(MaterialTest, MeshFilterMeshIsThisObjectsOwnCopy) {
    auto* filter = left->GetComponent<MeshFilter>();
    std::shared_ptr<Mesh> original = filter->sharedMesh;
    std::shared_ptr<Mesh> own = filter->mesh();
    EXPECT_NE(own, original);
    EXPECT_EQ(filter->mesh(), own);
    EXPECT_EQ(own->vertices(), original->vertices());
    EXPECT_EQ(own->GetTriangles(0), original->GetTriangles(0));
    // Collapsing every vertex of the copy to the origin shows that it shares no vertex data with
    // the original, which the right quad also uses.
    own->SetVertices(std::vector<glm::vec3>(own->vertices().size(), glm::vec3(0)));
    EXPECT_NE(original->vertices().front(), glm::vec3(0));
    EXPECT_EQ(right->GetComponent<MeshFilter>()->sharedMesh->vertices(), original->vertices());
}

}  // namespace
