// Shader sources, registration, and where a uniform's value comes from.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/Shader.h"
#include "tests/platform/gfx/GfxFixture.h"

namespace {

// `_Tint` declares blue as its default, while `G_Test_Strength` has no @property line, so the
// render test below has to supply it as a global. The colour written is their product: blue 1
// times strength 0.5 gives 0.5, read back as about 128 of 255.
constexpr const char* kTint = R"(@shader Test/Tint
@queue Geometry+5
@property _Tint color 0 0 1 1
@vertex
void main() { gl_Position = k_ObjectToClip(a_Position); }
@fragment
uniform vec4 _Tint;
uniform float G_Test_Strength;
void main() { k_Target = vec4(_Tint.rgb * G_Test_Strength, 1.0); }
)";

// Directives placed before the first @pass hold for both passes, and a pass may then replace them.
// First keeps alpha blending and the default back-face culling; Second swaps in additive blending
// and turns culling off, yet still gets the shared vertex stage.
TEST(ShaderSource, ParsesPassesStateQueueAndDefaults) {
    std::string error;
    auto shader = Shader::Parse(R"(@shader Test/TwoPass
@queue Transparent+2
@property _Amount float 0.25
@property _Noise texture grey
@blend alpha
@zwrite off
@common
VARYING vec2 v_UV;
@vertex
void main() { v_UV = a_UV; gl_Position = k_ObjectToClip(a_Position); }
@pass First
@fragment
void main() { k_Target = vec4(v_UV, 0.0, 1.0); }
@pass Second
@blend additive
@cull off
@fragment
void main() { k_Target = vec4(1.0); }
)",
                                &error);
    ASSERT_NE(shader, nullptr) << error;
    EXPECT_EQ(shader->name(), "Test/TwoPass");
    // The number after the queue's name is an offset added to that queue, so `Transparent+2` sorts
    // two steps after plain Transparent.
    EXPECT_EQ(shader->renderQueue(), RenderQueue::Transparent + 2);
    ASSERT_EQ(shader->passCount(), 2);
    EXPECT_EQ(shader->FindPass("Second"), 1);
    EXPECT_EQ(shader->passes()[0].state.blend, BlendMode::Alpha);
    EXPECT_FALSE(shader->passes()[0].state.zWrite);
    EXPECT_EQ(shader->passes()[0].state.cull, CullMode::Back);
    EXPECT_EQ(shader->passes()[1].state.blend, BlendMode::Additive);
    EXPECT_EQ(shader->passes()[1].state.cull, CullMode::Off);
    EXPECT_NE(shader->passes()[1].vertex.find("v_UV = a_UV"), std::string::npos)
        << "shared vertex stage";

    // Nothing is set on this material, so 0.25 can come only from the shader's @property line.
    // Declaring a property is enough for `HasProperty`, even for a texture that was never
    // assigned.
    Material m(shader);
    EXPECT_FLOAT_EQ(m.GetFloat("_Amount"), 0.25f);
    EXPECT_TRUE(m.HasProperty("_Noise"));
    EXPECT_FALSE(m.HasProperty("_Missing"));
}

TEST(ShaderSource, MalformedSourcesNameTheLine) {
    struct Case {
        const char* source;
        const char* expect;
    } cases[] = {
        {"@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n", "missing @shader name"},
        {"@shader A\n@queue sometimes\n", "line 2: bad queue"},
        {"@shader A\n@blend glitter\n", "line 2: bad value 'glitter' for @blend"},
        {"@shader A\n@property _X colour 1 1 1 1\n", "unknown property type"},
        {"@shader A\n@property _X float one\n", "bad number"},
        {"@shader A\n@frobnicate\n", "unknown directive @frobnicate"},
        {"@shader A\nvoid main() {}\n", "line 2: code outside"},
        {"@shader A\n@vertex\nvoid main(){}\n", "needs both @vertex and @fragment"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Shader::Parse(c.source, &error), nullptr) << c.source;
        // The expected text is searched for inside the message, so the wording around it may
        // change without breaking a row.
        EXPECT_NE(error.find(c.expect), std::string::npos) << "got: " << error;
    }
}

// An unknown name does not leave a material without a shader: it falls back to the registered
// error shader. This needs no graphics device, since looking a shader up does not compile it.
TEST(ShaderSource, BuiltInsAreRegisteredAndUnknownNamesGetTheErrorShader) {
    for (const char* name : {"Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "Lit",
                             "Lit/Transparent", "Skybox/Cubemap", "UI/Default", "UI/Text"})
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    Material m("No/Such/Shader");
    EXPECT_EQ(m.shader()->name(), "Hidden/InternalError");
}

// Covers the internal Hidden shaders as well as those that materials name. A new built-in has to
// be added to this list by hand to be compiled here.
TEST(ShaderSource, EveryBuiltInCompiles) {
    REQUIRE_GFX();
    for (const char* name :
         {"Unlit/Color", "Unlit/Texture", "Unlit/Transparent", "Lit", "Lit/Transparent",
          "Skybox/Cubemap", "UI/Default", "UI/Text", "Hidden/Blit", "Hidden/Bloom",
          "Hidden/PostComposite", "Hidden/FXAA", "Hidden/InternalError", "Hidden/ShadowCaster"}) {
        std::string error;
        auto shader = Shader::Find(name);
        // A missing shader ends the test here, because the next line dereferences the pointer.
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(Gfx().renderer->PrepareShader(*shader, &error)) << error;
    }
}

// `Parse` accepts both sources, since it checks only the directives. Broken GLSL and an unknown
// include surface later, in `PrepareShader`, whose message must name the shader and the failing
// stage.
TEST(ShaderSource, GlslErrorsComeBackWithTheShaderName) {
    REQUIRE_GFX();
    struct Case {
        const char* source;
        std::vector<const char*> told;  // what the message names
    };
    const Case cases[] = {
        {"@shader Test/Broken\n@vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
         "@fragment\nvoid main() { k_Target = undefinedThing; }\n",
         {"Test/Broken", "fragment"}},
        {"@shader Test/BadInclude\n@vertex\n#include \"NoSuchStage\"\n"
         "@fragment\nvoid main() { k_Target = vec4(1.0); }\n",
         {"Test/BadInclude", "vertex", "unknown include: #include \"NoSuchStage\""}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto shader = Shader::Parse(c.source, &error);
        ASSERT_NE(shader, nullptr) << error;
        EXPECT_FALSE(Gfx().renderer->PrepareShader(*shader, &error));
        for (const char* part : c.told) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

// Copying a material gives independent values: changes to the copy leave the original's colour
// alone, and a property set on the copy does not appear on the original.
TEST(MaterialValues, InstancesAreCopiesOfTheSharedMaterial) {
    Material shared("Unlit/Color");
    shared.SetColor({1, 0, 0, 1});
    Material instance = shared;
    instance.SetColor({0, 1, 0, 1});
    instance.SetFloat("_Radius", 2);
    EXPECT_EQ(shared.color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(instance.color(), glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(shared.HasProperty("_Radius"));
    // Scale reads as (1, 1) before anything is set. Scale and offset belong to the same texture,
    // so setting the offset alone must leave the scale at 1 and not reset it to zero.
    EXPECT_EQ(instance.GetTextureScale("_MainTex"), glm::vec2(1, 1));
    instance.SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(instance.GetTextureScale("_MainTex"), glm::vec2(1, 1));
    EXPECT_EQ(instance.GetTextureOffset("_MainTex"), glm::vec2(0.5f, 0));
}

// Which value a uniform gets: the material's own, else the global, else the shader default.
TEST(MaterialValues, MaterialsReadGlobalsForWhatTheyDoNotSet) {
    REQUIRE_GFX();
    std::string error;
    auto shader = Shader::Parse(kTint, &error);
    ASSERT_NE(shader, nullptr) << error;
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto target = Target();

    // With strength 0.5 a full channel comes out as 128, and each source has its own colour: blue
    // for the default, green for the global, red for the material. The pixel's colour therefore
    // tells which source won.
    struct Case {
        const char* name;
        bool materialSetsTint;
        bool globalSetsTint;
        glm::ivec4 expected;
    } cases[] = {
        {"shader default", false, false, {0, 0, 128, 255}},
        {"global", false, true, {0, 128, 0, 255}},
        {"material wins over global", true, true, {128, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        // Globals are static and outlast a loop pass, so each row starts from none; otherwise a
        // `_Tint` left by an earlier row or test could hide the shader default.
        Shader::Globals().Clear();
        Shader::SetGlobalFloat("G_Test_Strength", 0.5f);
        if (c.globalSetsTint) Shader::SetGlobalColor("_Tint", {0, 1, 0, 1});
        Material m(shader);
        if (c.materialSetsTint) m.SetColor("_Tint", {1, 0, 0, 1});
        RenderFrame f = OrthoFrame(target);
        // The frame holds plain pointers to the mesh and the material, so both must stay alive
        // until `Render` returns.
        f.items.push_back({quad.get(), 0, &m, glm::mat4(1)});
        Gfx().renderer->Render(f);
        EXPECT_TRUE(Near(Px(Read(target), 32, 32), c.expected)) << c.name;
    }
    // Leaves no global behind for later tests in the same process.
    Shader::Globals().Clear();
}

}  // namespace
