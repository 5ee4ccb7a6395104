// Bloom, grain and FXAA as real passes: each changes the image the way it should, and
// with everything off the image is the scene as drawn.
#include <glm/gtc/matrix_transform.hpp>

#include "tests/platform/gfx/GfxFixture.h"

namespace {

// A bright square in the middle of a black view, rotated so its edges run diagonally.
RenderFrame BrightSquare(std::shared_ptr<RenderTexture> target, const Mesh& quad,
                         const Material& m) {
    RenderFrame f = OrthoFrame(std::move(target));
    glm::mat4 model = glm::rotate(glm::mat4(1), glm::radians(30.0f), glm::vec3(0, 0, 1));
    // The frame stores the addresses of the quad and material, so the caller keeps both alive
    // until it has rendered.
    f.items.push_back({&quad, 0, &m, model});
    return f;
}

struct Fixture {
    std::shared_ptr<Mesh> quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    Material white{"Unlit/Color"};
    std::shared_ptr<RenderTexture> target = Target();

    Texture2D Draw(const PostProcessSettings& post, ShadingTier shading = ShadingTier::High) {
        RenderFrame f = BrightSquare(target, *quad, white);
        f.postProcess = post;
        f.shading = shading;
        Gfx().renderer->Render(f);
        return Read(target);
    }
};

// Counts pixels, not channels: one channel off by more than the threshold is enough. With a
// threshold of 0 a result of 0 means identical. b must be at least as large as a.
int Differences(const Texture2D& a, const Texture2D& b, int threshold) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += glm::any(
                glm::greaterThan(glm::abs(Px(a, x, y) - Px(b, x, y)), glm::ivec4(threshold)));
    return n;
}

// Every tier's bloom glows, the cheaper ones from a smaller first level.
TEST(PostProcess, BloomSpreadsLightIntoTheDarkAroundIt) {
    REQUIRE_GFX();
    Fixture fx;
    Texture2D plain = fx.Draw({});
    for (ShadingTier shading : {ShadingTier::High, ShadingTier::Medium}) {
        SCOPED_TRACE(static_cast<int>(shading));
        PostProcessSettings post;
        post.bloom.enabled = true;
        post.bloom.intensity = 1.5f;
        post.bloom.threshold = 0.5f;
        Texture2D bloomed = fx.Draw(post, shading);
        // A few pixels outside the square's corner-free middle band.
        EXPECT_EQ(Luma(Px(plain, 32, 6)), 0);
        EXPECT_GT(Luma(Px(bloomed, 32, 6)), 8);
        EXPECT_LE(Luma(Px(bloomed, 0, 0)), Luma(Px(bloomed, 32, 6))) << "fading with distance";

        post.bloom.intensity = 0;
        EXPECT_EQ(Differences(fx.Draw(post, shading), plain, 0), 0)
            << "zero intensity leaves the image alone";
    }
}

TEST(PostProcess, GrainAddsNoiseToFlatAreas) {
    REQUIRE_GFX();
    Fixture fx;
    // Mid-grey leaves room for noise to go up as well as down; white would clip the upper half.
    fx.white.SetColor({0.5f, 0.5f, 0.5f, 1});
    Texture2D plain = fx.Draw({});
    PostProcessSettings post;
    post.grain.enabled = true;
    post.grain.intensity = 0.3f;
    Texture2D grainy = fx.Draw(post);
    int changed = 0;
    // These 12 pixels lie inside the grey square; at least 5 must move by more than 2 levels.
    for (int x = 26; x < 38; ++x) changed += std::abs(Px(grainy, x, 32).x - Px(plain, x, 32).x) > 2;
    EXPECT_GT(changed, 4);
}

TEST(PostProcess, FxaaSoftensStairStepsOnlyAtEdges) {
    REQUIRE_GFX();
    Fixture fx;
    Texture2D plain = fx.Draw({});
    PostProcessSettings post;
    post.antialiasing = AntialiasingMode::FastApproximateAntialiasing;
    Texture2D smooth = fx.Draw(post);
    auto midTones = [](const Texture2D& t) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                int v = Px(t, x, y).x;
                // Black and white both fall outside this range, so it counts blended edge pixels.
                n += v > 20 && v < 235;
            }
        return n;
    };
    EXPECT_EQ(midTones(plain), 0) << "without anti-aliasing the edge is hard";
    EXPECT_GT(midTones(smooth), 20);
    EXPECT_TRUE(Near(Px(smooth, 32, 32), {255, 255, 255, 255}, 0)) << "flat areas are untouched";
    EXPECT_TRUE(Near(Px(smooth, 1, 1), {0, 0, 0, 255}, 0));
}

TEST(PostProcess, EverythingOffIsTheSceneAsDrawn) {
    REQUIRE_GFX();
    Fixture fx;
    Texture2D direct = fx.Draw({});
    // The depth texture forces the off-screen path without any effect.
    RenderFrame f = BrightSquare(fx.target, *fx.quad, fx.white);
    f.camera.depthTextureMode = DepthTextureMode::Depth;
    Gfx().renderer->Render(f);
    EXPECT_EQ(Differences(Read(fx.target), direct, 0), 0);
}

}  // namespace
