#pragma once
// A linked GL program for one shader pass, with its uniforms reflected once at link time and
// fed per draw from built-in values and property bags.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/Shader.h"

class Texture;

namespace detail {

constexpr int kMaxSecondaryLights = 4;

enum class Builtin : unsigned char {
    None,
    ObjectToWorld,
    WorldToObject,
    MatrixV,
    MatrixP,
    MatrixVP,
    MatrixInvVP,
    CameraToWorld,
    CameraPosition,
    Time,
    ScreenParams,
    ProjectionParams,
    MainLightDirection,
    MainLightColor,
    LightPosition,
    LightColor,
    LightSpotDirection,
    LightParams,
    AmbientSH,
    ReflectionParams,
    ReflectionCube,
    ReflectionBoxMin,
    ReflectionBoxMax,
    ReflectionProbePosition,
    FogColor,
    FogParams,
    ShadowMatrix,
    ShadowParams,
    ShadowMap,
    Instancing,
    SkinParams,
};

// Where the joint matrices of a skinned draw are bound ("k_Skin" block), and how many fit.
constexpr unsigned kSkinBlockBinding = 0;
constexpr int kMaxJoints = 128;

// Values behind the k_ uniforms of the prelude.
struct BuiltinValues {
    glm::mat4 objectToWorld{1};
    glm::mat4 worldToObject{1};
    glm::mat4 view{1};
    glm::mat4 proj{1};
    glm::mat4 viewProj{1};
    glm::mat4 invViewProj{1};
    glm::mat4 cameraToWorld{1};
    glm::vec4 cameraPosition{0};
    glm::vec4 time{0};
    glm::vec4 screenParams{1, 1, 1, 1};
    glm::vec4 projectionParams{0.3f, 1000, 0.001f, 0};
    glm::vec4 mainLightDirection{0, 1, 0, 0};
    glm::vec4 mainLightColor{0};
    std::array<glm::vec4, kMaxSecondaryLights> lightPosition{};
    std::array<glm::vec4, kMaxSecondaryLights> lightColor{};
    std::array<glm::vec4, kMaxSecondaryLights> lightSpotDirection{};
    std::array<glm::vec4, kMaxSecondaryLights> lightParams{};
    std::array<glm::vec3, 9> ambientSH{};
    glm::vec4 reflectionParams{0};
    const Texture* reflectionCube = nullptr;
    glm::vec4 reflectionBoxMin{0};
    glm::vec4 reflectionBoxMax{0};
    glm::vec4 reflectionProbePosition{0};
    glm::vec4 fogColor{0};
    glm::vec4 fogParams{0};
    glm::mat4 shadowMatrix{1};
    glm::vec4 shadowParams{0};
    unsigned shadowMap = 0;  // GL depth texture with comparison on
    glm::vec4 instancing{0};
    glm::vec4 skinParams{0};
};

// Property bags in lookup order (first hit wins); null entries are skipped.
struct UniformSources {
    std::array<const ShaderProperties*, 5> layers{};
    const Shader* shader = nullptr;
};

struct DefaultTextures {
    const Texture* white = nullptr;
    const Texture* black = nullptr;
    const Texture* grey = nullptr;
    const Texture* normal = nullptr;
    const Texture* cube = nullptr;
    unsigned shadowMap = 0;  // 1x1 depth texture, fully lit
};

class GpuProgram {
public:
    static std::unique_ptr<GpuProgram> Build(const std::string& shaderName, const ShaderPass& pass,
                                             ShaderVariant variant = {});

    bool ok() const { return program_.valid(); }
    bool UpToDate() const {
        return program_.valid() || (!error_.empty() && generation_ == GlGeneration());
    }
    const std::string& error() const { return error_; }
    unsigned id() const { return program_.id(); }

    void Use() const;
    void Apply(const UniformSources& sources, const BuiltinValues& builtins,
               const DefaultTextures& defaults) const;

private:
    enum class Special : unsigned char { None, ScaleOffset, TexelSize };
    struct Uniform {
        int location = -1;
        unsigned type = 0;
        int count = 1;
        int id = -1;
        int baseId = -1;  // texture property behind _ST / _TexelSize
        Builtin builtin = Builtin::None;
        Special special = Special::None;
        int unit = -1;
    };

    // The steps of Apply: a built-in value, a texture property, any other property.
    static void ApplyBuiltin(const Uniform& u, const BuiltinValues& builtins,
                             const DefaultTextures& defaults);
    static void ApplyTexture(const Uniform& u, const UniformSources& sources,
                             const DefaultTextures& defaults);
    static void ApplyValue(const Uniform& u, const UniformSources& sources);

    GlObject program_;
    std::string error_;
    uint64_t generation_ = 0;
    std::vector<Uniform> uniforms_;
};

// Replaces each line #include "Name" of a stage's code with the shared stage of that name
// ("UiVertex": the overlay's vertex stage); false with a message naming an unknown one.
bool IncludeSharedStages(std::string& code, std::string& error);

// Programs built (compiled and linked, failures included) since the program started: lets tests
// and benchmarks see that nothing is compiled while frames are drawn.
uint64_t ProgramsBuilt();

// The source text every stage starts with; the helpers that a stage's code calls by name
// (k_Hologram, k_TerrainMask) come with their values, the lighting helpers do what the
// variant asks.
std::string ShaderPrelude(bool vertexStage, const std::string& stageCode = {},
                          ShaderVariant variant = {});

}  // namespace detail
