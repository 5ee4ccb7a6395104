/*
 * Holds the built-in shaders as text and hands them out as one list. Lines starting with @ give a
 * source its name, properties, render state and stages; the k_ and a_ names are used without being
 * declared, so whatever compiles the text must supply them. Macros hold the text that several
 * sources share. After the scene shaders, bloom's Prefilter keeps the bright part of an image,
 * Downsample and Upsample spread it, and the composite adds it through _BloomTex. With _Threshold
 * 1 the prefilter's weighted brightness is about 0 at 0.5, 0.125 at 1 and 0.5 at 1.5, so glow
 * fades in without a hard step.
 */
#include "platform/gfx/BuiltinShaders.h"

namespace detail {
namespace {

// Full-screen passes draw one triangle whose a_Position is already in clip space.
#define FULLSCREEN_VERTEX                                \
    "@common\n"                                          \
    "VARYING vec2 v_UV;\n"                               \
    "@vertex\n"                                          \
    "void main() {\n"                                    \
    "    v_UV = a_UV;\n"                                 \
    "    gl_Position = vec4(a_Position.xy, 0.0, 1.0);\n" \
    "}\n"

// Paints the whole mesh in _Color, with no lighting, fog or texture. The vertex stage reads
// nothing but the position, so a mesh without normals, uvs or vertex colours draws correctly.
constexpr std::string_view kUnlitColor = R"(@shader Unlit/Color
@property _Color color 1 1 1 1
@vertex
void main() { gl_Position = k_ObjectToClip(a_Position); }
@fragment
uniform vec4 _Color;
void main() { k_Target = _Color; }
)";

// _MainTex_ST scales the uv by xy and then shifts it by zw: with (2, 2, 0.5, 0) the uv (0.25, 0.5)
// becomes (1, 1). It has no @property line of its own, so it has to be set along with the texture;
// left at zero, it would make every pixel read the same texel. The white default texture leaves
// _Color as it is. v_UV stands in @common because both stages need the same declaration, while
// each uniform is declared just in the stage that reads it. Vertex colours are ignored here.
constexpr std::string_view kUnlitTexture = R"(@shader Unlit/Texture
@property _Color color 1 1 1 1
@property _MainTex texture white
@common
VARYING vec2 v_UV;
@vertex
uniform vec4 _MainTex_ST;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = k_ObjectToClip(a_Position);
}
@fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { k_Target = texture(_MainTex, v_UV) * _Color; }
)";

// Unlike the opaque version this multiplies in the vertex colour, so a mesh can fade part by part:
// texture alpha 0.5, tint alpha 0.5 and vertex alpha 1 give 0.25. A mesh without colours needs
// a_Color to read as white, since zero would make it vanish. Depth writes are off so that a
// see-through surface does not hide what is drawn after it behind it. Blending then depends on
// draw order, and overlapping surfaces look right when the farther one is drawn first.
constexpr std::string_view kUnlitTransparent = R"(@shader Unlit/Transparent
@queue Transparent
@property _Color color 1 1 1 1
@property _MainTex texture white
@blend alpha
@zwrite off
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
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { k_Target = texture(_MainTex, v_UV) * _Color * v_Color; }
)";

// Metallic-roughness surfaces as the usual engine's standard material names them:
// "_MetallicGlossMap" carries metallic in red and smoothness in alpha (both scale the sliders),
// "_BumpMap" a tangent-space normal map, "_AmbientOcclusionMap" ambient occlusion in green. Vertex
// colours tint the albedo. "_MainTexUV", "_MetallicGlossUV", "_BumpUV", "_OcclusionUV" and
// "_EmissionUV" 1 read that map through the mesh's second uv set. "_Cutoff" above 0 drops pixels
// whose alpha is below it.
// "_Hologram" 1 lets the scene's hologram values show and dissolve the surface; "_TerrainMask"
// 1 shows it only inside the terrain reveal's circle, and within "_Radius" of its centre.
#define LIT_BODY                                                                            \
    "@property _Color color 1 1 1 1\n"                                                      \
    "@property _MainTex texture white\n"                                                    \
    "@property _MainTexUV float 0\n"                                                        \
    "@property _Glossiness float 0.5\n"                                                     \
    "@property _Metallic float 0\n"                                                         \
    "@property _MetallicGlossMap texture white\n"                                           \
    "@property _MetallicGlossUV float 0\n"                                                  \
    "@property _BumpMap texture normal\n"                                                   \
    "@property _BumpUV float 0\n"                                                           \
    "@property _BumpScale float 1\n"                                                        \
    "@property _AmbientOcclusionMap texture white\n"                                        \
    "@property _OcclusionStrength float 1\n"                                                \
    "@property _OcclusionUV float 0\n"                                                      \
    "@property _EmissionColor color 0 0 0 1\n"                                              \
    "@property _EmissionMap texture white\n"                                                \
    "@property _EmissionUV float 0\n"                                                       \
    "@property _Cutoff float 0\n"                                                           \
    "@property _Hologram float 0\n"                                                         \
    "@property _TerrainMask float 0\n"                                                      \
    "@property _Radius float 1000\n"                                                        \
    "@common\n"                                                                             \
    "VARYING vec2 v_UV;\n"                                                                  \
    "VARYING vec2 v_UV1;\n"                                                                 \
    "VARYING vec3 v_WorldPos;\n"                                                            \
    "VARYING vec3 v_Normal;\n"                                                              \
    "VARYING vec4 v_Tangent;\n"                                                             \
    "VARYING vec4 v_Color;\n"                                                               \
    "@vertex\n"                                                                             \
    "uniform vec4 _MainTex_ST;\n"                                                           \
    "void main() {\n"                                                                       \
    "    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;\n"                                  \
    "    v_UV1 = a_UV1;\n"                                                                  \
    "    v_WorldPos = k_ObjectToWorldPos(a_Position);\n"                                    \
    "    v_Normal = k_ObjectToWorldNormal(a_Normal);\n"                                     \
    "    v_Tangent = abs(a_Tangent.w) > 0.5 ? vec4(k_ObjectToWorldDir(a_Tangent.xyz), "     \
    "a_Tangent.w)"                                                                          \
    " : vec4(0.0);\n"                                                                       \
    "    v_Color = a_Color;\n"                                                              \
    "    gl_Position = k_MatrixVP * vec4(v_WorldPos, 1.0);\n"                               \
    "}\n"                                                                                   \
    "@fragment\n"                                                                           \
    "uniform vec4 _Color;\n"                                                                \
    "uniform sampler2D _MainTex;\n"                                                         \
    "uniform float _MainTexUV;\n"                                                           \
    "uniform float _Glossiness;\n"                                                          \
    "uniform float _Metallic;\n"                                                            \
    "uniform sampler2D _MetallicGlossMap;\n"                                                \
    "uniform float _MetallicGlossUV;\n"                                                     \
    "uniform sampler2D _BumpMap;\n"                                                         \
    "uniform float _BumpUV;\n"                                                              \
    "uniform float _BumpScale;\n"                                                           \
    "uniform sampler2D _AmbientOcclusionMap;\n"                                             \
    "uniform float _OcclusionStrength;\n"                                                   \
    "uniform float _OcclusionUV;\n"                                                         \
    "uniform vec4 _EmissionColor;\n"                                                        \
    "uniform sampler2D _EmissionMap;\n"                                                     \
    "uniform float _EmissionUV;\n"                                                          \
    "uniform float _Cutoff;\n"                                                              \
    "uniform float _Hologram;\n"                                                            \
    "uniform float _TerrainMask;\n"                                                         \
    "uniform float _Radius;\n"                                                              \
    "void main() {\n"                                                                       \
    "    vec2 mainUV = _MainTexUV > 0.5 ? v_UV1 : v_UV;\n"                                  \
    "    vec4 albedo = texture(_MainTex, mainUV) * _Color * v_Color;\n"                     \
    "    if (_Cutoff > 0.0 && albedo.a < _Cutoff) discard;\n"                               \
    "    if (_TerrainMask > 0.5) k_TerrainMask(v_WorldPos, _Radius);\n"                     \
    "    vec2 glossUV = _MetallicGlossUV > 0.5 ? v_UV1 : v_UV;\n"                           \
    "    vec4 mg = texture(_MetallicGlossMap, glossUV);\n"                                  \
    "    vec3 n = normalize(v_Normal);\n"                                                   \
    "    if (!gl_FrontFacing) n = -n;\n"                                                    \
    "    vec2 bumpUV = _BumpUV > 0.5 ? v_UV1 : v_UV;\n"                                     \
    "    vec3 tn = texture(_BumpMap, bumpUV).xyz * 2.0 - 1.0;\n"                            \
    "    tn.xy *= _BumpScale;\n"                                                            \
    "    n = k_PerturbNormal(n, v_Tangent, v_WorldPos, bumpUV, tn);\n"                      \
    "    vec2 aoUV = _OcclusionUV > 0.5 ? v_UV1 : v_UV;\n"                                  \
    "    float ao = mix(1.0, texture(_AmbientOcclusionMap, aoUV).g, _OcclusionStrength);\n" \
    "    vec3 c = k_LightSurfacePBR(v_WorldPos, n, albedo.rgb, _Metallic * mg.r,\n"         \
    "                               1.0 - _Glossiness * mg.a, ao);\n"                       \
    "    vec2 glowUV = _EmissionUV > 0.5 ? v_UV1 : v_UV;\n"                                 \
    "    c += _EmissionColor.rgb * texture(_EmissionMap, glowUV).rgb;\n"                    \
    "    c = k_SoftHighlights(c);\n"                                                        \
    "    if (_Hologram > 0.5) c = k_Hologram(c, v_WorldPos, n);\n"                          \
    "    k_Target = vec4(k_ApplyFog(c, v_WorldPos), albedo.a);\n"                           \
    "}\n"

constexpr std::string_view kLit = "@shader Lit\n" LIT_BODY;
// Shares the whole body with the opaque shader, so a change to LIT_BODY reaches both; just the
// name, queue, blending and depth writes differ. The colour leaves the shader without being
// multiplied by alpha, which is passed on for the blend state to use. _Cutoff still applies before
// blending: at 0.1 a pixel of alpha 0.05 is dropped, while one of 0.3 is blended. In both shaders
// a mesh tangent whose w is near 0 is sent on as all zeros, which sets a mesh without tangents
// apart from one whose w is 1 or -1.
constexpr std::string_view kLitTransparent =
    "@shader Lit/Transparent\n@queue Transparent\n@blend alpha\n@zwrite off\n" LIT_BODY;

// Particles and glows: vertex colour times tint times texture, alpha blended or added. The
// particle shaders take their tint as "_TintColor", as particle materials name it.
#define PARTICLE_BODY(TINT)                                \
    "@property " TINT                                      \
    " color 1 1 1 1\n"                                     \
    "@property _MainTex texture white\n"                   \
    "@zwrite off\n"                                        \
    "@cull off\n"                                          \
    "@common\n"                                            \
    "VARYING vec2 v_UV;\n"                                 \
    "VARYING vec4 v_Color;\n"                              \
    "@vertex\n"                                            \
    "uniform vec4 _MainTex_ST;\n"                          \
    "void main() {\n"                                      \
    "    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;\n" \
    "    v_Color = a_Color;\n"                             \
    "    gl_Position = k_ObjectToClip(a_Position);\n"      \
    "}\n"                                                  \
    "@fragment\n"                                          \
    "uniform vec4 " TINT                                   \
    ";\n"                                                  \
    "uniform sampler2D _MainTex;\n"                        \
    "void main() { k_Target = texture(_MainTex, v_UV) * v_Color * " TINT "; }\n"

// The macro pastes the tint's name into the property line, the uniform and the final product, so
// the three cannot drift apart. The argument has to be a string literal, because neighbouring
// literals are joined at compile time and a variable would not join. Culling is off so that a flat
// particle shows from either side, and depth writes are off so that one particle's empty corners
// do not cut holes in those behind it.
constexpr std::string_view kParticlesAlpha =
    "@shader Particles/Alpha Blended\n@queue Transparent\n@blend alpha\n" PARTICLE_BODY(
        "_TintColor");
// Adding gives the same sum in whatever order the particles are drawn, so these need no sorting
// among themselves, unlike the alpha-blended ones. Black texels add nothing, so a glow texture can
// do without a cut-out shape. The shader does not multiply colour by alpha itself; what alpha does
// to the sum is up to the blend state.
constexpr std::string_view kParticlesAdditive =
    "@shader Particles/Additive\n@queue Transparent\n@blend additive\n" PARTICLE_BODY("_TintColor");
// Same body as the particle shaders, but the tint is _Color, as in the other Unlit shaders. A
// material that sets _TintColor has no effect here, because that name is not declared.
constexpr std::string_view kUnlitAdditive =
    "@shader Unlit/Additive\n@queue Transparent\n@blend additive\n" PARTICLE_BODY("_Color");

// Shows only the main light's shadow, as a tint over whatever lies behind: a floor under a
// placed scene darkens the real floor seen through the camera. "_ShadowColor" alpha is how
// dark a full shadow gets.
constexpr std::string_view kShadowCatcher = R"(@shader Lit/Shadow Catcher
@queue Transparent-100
@property _ShadowColor color 0.08 0.1 0.16 0.55
@blend alpha
@zwrite off
@common
VARYING vec3 v_WorldPos;
VARYING vec3 v_Normal;
@vertex
void main() {
    v_WorldPos = k_ObjectToWorldPos(a_Position);
    v_Normal = k_ObjectToWorldNormal(a_Normal);
    gl_Position = k_MatrixVP * vec4(v_WorldPos, 1.0);
}
@fragment
uniform vec4 _ShadowColor;
void main() {
    float lit = k_MainLightDirection.w > 0.5 ? k_MainLightShadow(v_WorldPos, normalize(v_Normal)) : 1.0;
    k_Target = vec4(_ShadowColor.rgb, _ShadowColor.a * (1.0 - lit));
}
)";

// Depth only, from the main light; both faces, so thin and open meshes still cast. Cut-out
// materials ("_Cutoff" above 0) cast only where their texture is solid enough; what the
// hologram hides or shows as light, or the terrain mask leaves out, casts nothing.
constexpr std::string_view kShadowCaster = R"(@shader Hidden/ShadowCaster
@property _Color color 1 1 1 1
@property _MainTex texture white
@property _Cutoff float 0
@property _Hologram float 0
@property _TerrainMask float 0
@property _Radius float 1000
@cull off
@common
VARYING vec2 v_UV;
VARYING vec3 v_WorldPos;
@vertex
uniform vec4 _MainTex_ST;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_WorldPos = k_ObjectToWorldPos(a_Position);
    gl_Position = k_MatrixVP * vec4(v_WorldPos, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _Hologram;
uniform float _TerrainMask;
uniform float _Radius;
void main() {
    if (_Cutoff > 0.0 && texture(_MainTex, v_UV).a * _Color.a < _Cutoff) discard;
    if (_TerrainMask > 0.5) k_TerrainMask(v_WorldPos, _Radius);
    if (_Hologram > 0.5) k_DitherDiscard(k_HologramShadow());
    k_Target = vec4(1.0);
}
)";

// The camera sits inside the mesh and sees its back faces, hence the front culling. v_Dir runs
// from the camera to the surface point, so the picture depends on view direction alone, even when
// the mesh is not centred on the camera. It is normalised per pixel, not per vertex, because the
// unscaled vector interpolates exactly across a flat triangle. The position gets no special depth,
// so the mesh has to fit between the near and far planes. Depth writes are off, letting later
// geometry draw over the sky. Exposure scales linearly: a texel of 0.5 at exposure 2 gives 1.
constexpr std::string_view kSkybox = R"(@shader Skybox/Cubemap
@queue Background
@property _Tex cube grey
@property _Tint color 1 1 1 1
@property _Exposure float 1
@cull front
@zwrite off
@common
VARYING vec3 v_Dir;
@vertex
void main() {
    vec3 world = k_ObjectToWorldPos(a_Position);
    v_Dir = world - k_CameraPosition.xyz;
    gl_Position = k_MatrixVP * vec4(world, 1.0);
}
@fragment
uniform samplerCube _Tex;
uniform vec4 _Tint;
uniform float _Exposure;
void main() { k_Target = vec4(texture(_Tex, normalize(v_Dir)).rgb * _Tint.rgb * _Exposure, 1.0); }
)";

// Images and raw images of the overlay: vertex colour carries tint and group alpha.
constexpr std::string_view kUiDefault = R"(@shader UI/Default
@queue Overlay
@property _MainTex texture white
@blend alpha
@zwrite off
@ztest always
@cull off
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
@vertex
#include "UiVertex"
@fragment
uniform sampler2D _MainTex;
void main() { k_Target = texture(_MainTex, v_UV) * v_Color; }
)";

// Glyph atlases hold coverage in alpha.
constexpr std::string_view kUiText = R"(@shader UI/Text
@queue Overlay
@property _MainTex texture white
@blend alpha
@zwrite off
@ztest always
@cull off
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
@vertex
#include "UiVertex"
@fragment
uniform sampler2D _MainTex;
void main() { k_Target = vec4(v_Color.rgb, v_Color.a * texture(_MainTex, v_UV).a); }
)";

// Solid magenta, easy to spot in a scene. It reads no property, texture or varying, so a
// material's values cannot change its look; keep it that way, so that it needs as little as
// possible to work.
constexpr std::string_view kError = R"(@shader Hidden/InternalError
@vertex
void main() { gl_Position = k_ObjectToClip(a_Position); }
@fragment
void main() { k_Target = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Copies _MainTex to the target, alpha included; any change of size is left to texture filtering.
// The shared vertex stage applies neither a matrix nor _MainTex_ST, so the triangle must bring
// fitting uvs: with corners at (-1, -1), (3, -1) and (-1, 3), uvs of (0, 0), (2, 0) and (0, 2) put
// exactly 0..1 on the visible part. The depth test always passes and depth is not written, so old
// depth cannot mask the copy, and with culling off the winding does not matter. The macro text
// ends in a newline, which keeps @fragment at the start of its own line.
constexpr std::string_view kBlit =
    "@shader Hidden/Blit\n@ztest always\n@zwrite off\n@cull off\n" FULLSCREEN_VERTEX R"(@fragment
uniform sampler2D _MainTex;
void main() { k_Target = texture(_MainTex, v_UV); }
)";

// Threshold, then a chain of half-size downsamples, then tent upsamples added back up.
constexpr std::string_view kBloom =
    "@shader Hidden/Bloom\n@ztest always\n@zwrite off\n@cull off\n" FULLSCREEN_VERTEX
    R"(@pass Prefilter
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Threshold;
void main() {
    vec2 o = _MainTex_TexelSize.xy * 0.5;
    vec3 c = (texture(_MainTex, v_UV + vec2(-o.x, -o.y)).rgb + texture(_MainTex, v_UV + vec2(o.x, -o.y)).rgb +
              texture(_MainTex, v_UV + vec2(-o.x, o.y)).rgb + texture(_MainTex, v_UV + vec2(o.x, o.y)).rgb) * 0.25;
    float b = max(c.r, max(c.g, c.b));
    float knee = 0.5 * _Threshold + 1e-4;
    float soft = clamp(b - _Threshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float w = max(soft, b - _Threshold) / max(b, 1e-4);
    k_Target = vec4(c * w, 1.0);
}
@pass Downsample
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
void main() {
    vec2 o = _MainTex_TexelSize.xy;
    vec3 c = texture(_MainTex, v_UV).rgb * 4.0;
    c += texture(_MainTex, v_UV + vec2(-o.x, -o.y)).rgb;
    c += texture(_MainTex, v_UV + vec2(o.x, -o.y)).rgb;
    c += texture(_MainTex, v_UV + vec2(-o.x, o.y)).rgb;
    c += texture(_MainTex, v_UV + vec2(o.x, o.y)).rgb;
    k_Target = vec4(c / 8.0, 1.0);
}
@pass Upsample
@blend additive
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
void main() {
    vec2 o = _MainTex_TexelSize.xy;
    vec3 c = texture(_MainTex, v_UV).rgb * 4.0;
    c += (texture(_MainTex, v_UV + vec2(-o.x, 0.0)).rgb + texture(_MainTex, v_UV + vec2(o.x, 0.0)).rgb +
          texture(_MainTex, v_UV + vec2(0.0, -o.y)).rgb + texture(_MainTex, v_UV + vec2(0.0, o.y)).rgb) * 2.0;
    c += texture(_MainTex, v_UV + vec2(-o.x, -o.y)).rgb + texture(_MainTex, v_UV + vec2(o.x, -o.y)).rgb +
         texture(_MainTex, v_UV + vec2(-o.x, o.y)).rgb + texture(_MainTex, v_UV + vec2(o.x, o.y)).rgb;
    k_Target = vec4(c / 16.0, 1.0);
}
)";

// Scene plus bloom, then film grain (strongest in the mid tones).
constexpr std::string_view kComposite =
    "@shader Hidden/PostComposite\n@ztest always\n@zwrite off\n@cull off\n" FULLSCREEN_VERTEX
    R"(@fragment
uniform sampler2D _MainTex;
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;
uniform float _GrainIntensity;
uniform float _GrainSize;
uniform float _GrainSeed;
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
void main() {
    vec4 c = texture(_MainTex, v_UV);
    c.rgb += texture(_BloomTex, v_UV).rgb * _BloomIntensity;
    if (_GrainIntensity > 0.0) {
        vec2 cell = floor(gl_FragCoord.xy / max(_GrainSize, 1.0));
        float n = Hash(cell + _GrainSeed * 17.0) - 0.5;
        float luma = dot(clamp(c.rgb, 0.0, 1.0), vec3(0.2126, 0.7152, 0.0722));
        c.rgb += n * _GrainIntensity * (1.0 - abs(luma - 0.5));
    }
    k_Target = c;
}
)";

// Smooths edges by blurring along them. Pixels of low contrast return unchanged: with a brightest
// luma of 0.8 the limit is 0.1, and in dark areas it stays at 0.0312. For a bright row above a
// dark one, the corner lumas 1, 1, 0, 0 give dir (-2, 0), which runs along the edge; reduce is
// 0.0625, so the scale of 16 makes it -32, clamped to 8 pixels. Reduce also prevents a division by
// zero. The wider average b is used unless its luma leaves the local range, a sign that it crossed
// another edge; then a is taken.
constexpr std::string_view kFxaa =
    "@shader Hidden/FXAA\n@ztest always\n@zwrite off\n@cull off\n" FULLSCREEN_VERTEX R"(@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 px = _MainTex_TexelSize.xy;
    vec4 centre = texture(_MainTex, v_UV);
    float lNW = Luma(texture(_MainTex, v_UV + vec2(-px.x, -px.y)).rgb);
    float lNE = Luma(texture(_MainTex, v_UV + vec2(px.x, -px.y)).rgb);
    float lSW = Luma(texture(_MainTex, v_UV + vec2(-px.x, px.y)).rgb);
    float lSE = Luma(texture(_MainTex, v_UV + vec2(px.x, px.y)).rgb);
    float lM = Luma(centre.rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) { k_Target = centre; return; }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * px;
    vec3 a = 0.5 * (texture(_MainTex, v_UV + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(_MainTex, v_UV + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(_MainTex, v_UV - dir * 0.5).rgb +
                               texture(_MainTex, v_UV + dir * 0.5).rgb);
    float lB = Luma(b);
    k_Target = vec4((lB < lMin || lB > lMax) ? a : b, centre.a);
}
)";

}  // namespace

// The list is built once, on the first call, and later calls return the same one. Its views point
// at string constants that last as long as the program, so a caller may keep a view without
// copying the text.
const std::vector<std::string_view>& BuiltinShaderSources() {
    // The constants are local to this file, so a new shader can be reached from outside only once
    // it is added here. An entry is a whole shader, not a pass: bloom's three passes travel in
    // one. The lit shaders and the shadow caster share _Cutoff, _Hologram, _TerrainMask and
    // _Radius by name, so rename them together, or a surface and its shadow would stop agreeing on
    // what is cut away.
    static const std::vector<std::string_view> sources = {
        kUnlitColor,    kUnlitTexture,   kUnlitTransparent,
        kLit,           kLitTransparent, kSkybox,
        kUiDefault,     kUiText,         kError,
        kBlit,          kBloom,          kComposite,
        kFxaa,          kParticlesAlpha, kParticlesAdditive,
        kUnlitAdditive, kShadowCaster,   kShadowCatcher};
    return sources;
}

}  // namespace detail
