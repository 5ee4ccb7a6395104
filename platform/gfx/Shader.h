#pragma once
// Shaders: GLSL ES 3.00 passes with their render state, registered by name. Built-ins are
// always there; packs add their own with Parse + Register. Materials and the global shader
// values feed the uniforms a pass declares, matched by name.
//
// Source format (one directive per line, everything else is GLSL):
//   @shader Name/Of/Shader
//   @queue Transparent            (Background, Geometry, AlphaTest, Transparent, Overlay,
//                                  a number, or Name+N)
//   @property _Color color 1 1 1 1 (float, int, color, vector, texture white|black|grey|normal,
//                                  cube black|grey|white)
//   @blend alpha                  (off, alpha, premultiplied, additive, multiply)
//   @zwrite off  @ztest lequal  @cull back
//   @common / @vertex / @fragment (sections; @common is shared by both stages)
//   @pass Name                    (starts a pass; state and sections before the first pass
//                                  are shared by every pass)
// Every stage gets a prelude: #version 300 es, precision, the attributes a_Position,
// a_Normal, a_UV, a_Color, a_Tangent, a_Joints and a_Weights, the built-in k_ uniforms and
// helpers (see ShaderPrelude.cpp: k_LightSurfacePBR, k_MainLightShadow, k_ApplyFog, ...),
// VARYING (out in the vertex stage, in in the fragment stage) and the output k_Target. A vertex
// stage that places its vertices through k_ObjectToWorld (or k_ObjectToClip and friends) is
// instanced and skinned by the renderer without further ado. A line #include "UiVertex" in a
// stage's code takes in the overlay's shared vertex stage (it writes v_UV and v_Color, which
// @common declares).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Lighting.h"
#include "platform/gfx/ShaderProperties.h"

namespace detail {
class GpuProgram;
}

namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int GeometryLast = 2500;  // queues above this are drawn back to front
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

enum class BlendMode { Off, Alpha, Premultiplied, Additive, Multiply };
enum class CullMode { Off = 0, Front = 1, Back = 2 };
enum class CompareFunction {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8
};

struct RenderState {
    BlendMode blend = BlendMode::Off;
    bool zWrite = true;
    CompareFunction zTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
};

// The program a lit pass runs: the tier's shadow and reflection work, and a loop over just the
// secondary lights that are on. The default is the full program. Passes that call none of the
// lighting helpers have one program for every variant.
struct ShaderVariant {
    ShadingTier tier = ShadingTier::High;
    int lights = 4;  // 0 to 4
};

struct ShaderPass {
    std::string name;
    RenderState state;
    std::string common;
    std::string vertex;
    std::string fragment;
};

enum class ShaderPropertyType { Float, Int, Color, Vector, Texture, Cube };

struct ShaderPropertyInfo {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    glm::vec4 defaultValue{0};
    std::string defaultTexture;  // white, black, grey, normal
    int id = -1;
};

class Shader {
public:
    Shader(std::string name, std::vector<ShaderPass> passes,
           int renderQueue = RenderQueue::Geometry,
           std::vector<ShaderPropertyInfo> properties = {});
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Null with a message naming the line on a malformed source. GLSL errors surface when
    // the shader is first compiled (Renderer::PrepareShader reports them up front).
    static std::shared_ptr<Shader> Parse(std::string_view source, std::string* error);
    // Registered shaders by name, built-ins included; null when unknown.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // Replaces a registered shader of the same name.
    static void Register(std::shared_ptr<Shader> shader);
    static int PropertyToID(std::string_view name) { return ShaderProperties::PropertyToID(name); }

    // Global shader values, read by every material that does not set its own.
    static ShaderProperties& Globals();
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalInt(std::string_view name, int value);
    static void SetGlobalVector(std::string_view name, glm::vec4 value);
    static void SetGlobalColor(std::string_view name, glm::vec4 value);
    static void SetGlobalMatrix(std::string_view name, const glm::mat4& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value);
    static void SetGlobalVectorArray(std::string_view name, std::vector<glm::vec4> values);
    static float GetGlobalFloat(std::string_view name);
    static glm::vec4 GetGlobalVector(std::string_view name);
    static glm::mat4 GetGlobalMatrix(std::string_view name);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);

    const std::string& name() const { return name_; }
    int renderQueue() const { return renderQueue_; }
    const std::vector<ShaderPass>& passes() const { return passes_; }
    int passCount() const { return static_cast<int>(passes_.size()); }
    int FindPass(std::string_view passName) const;
    const std::vector<ShaderPropertyInfo>& properties() const { return properties_; }
    const ShaderPropertyInfo* FindProperty(int id) const;

    // Backend: the compiled program of a pass (compiled on first use; null after an error).
    // Asking for one variant builds every light count of its tier, so a light that comes on
    // later finds its program ready.
    detail::GpuProgram* Program(int pass, std::string* error = nullptr) const;
    detail::GpuProgram* Program(int pass, ShaderVariant variant,
                                std::string* error = nullptr) const;
    // Builds every variant of every pass now; false with the first error.
    bool BuildAllVariants(std::string* error = nullptr) const;

private:
    struct PassPrograms;
    bool BuildTier(int pass, int tier, std::string* error) const;

    std::string name_;
    std::vector<ShaderPass> passes_;
    int renderQueue_;
    std::vector<ShaderPropertyInfo> properties_;
    mutable std::vector<PassPrograms> programs_;
};
