// The text in front of every shader stage: version, precision, vertex inputs, built-in
// uniforms and the lighting helpers the built-in and pack shaders share.
//
// In the vertex stage k_ObjectToWorld and k_WorldToObject are the matrices of the vertex being
// drawn: they take in the instance's matrix when the draw is instanced and the joints' blend
// when the mesh is skinned, so any shader written against them batches and skins.
#include "platform/gfx/ShaderProgram.h"

#include <algorithm>
#include <cstring>

namespace detail {
namespace {

// Text for both stages, so it may use only what both allow. k_ComputeScreenPos leaves the divide
// by w to the reader, which keeps it linear across a triangle; after it, clip x from -w to w gives
// 0 to 1. k_LinearEyeDepth undoes the perspective divide: with near 1 and far 100, depth 0 gives
// 1, depth 1 gives 100, but depth 0.5 gives 200 / 101, about 1.98. An orthographic camera stores
// depth evenly, so there 0.5 gives 50.5. The light arrays hold four entries, which bounds the
// secondary light loop.
const char* kCommon = R"(precision highp float;
precision highp int;
precision mediump sampler2D;
precision mediump samplerCube;

uniform mat4 k_ObjectToWorld;
uniform mat4 k_WorldToObject;
uniform mat4 k_MatrixV;          // world to camera (camera looks down -Z)
uniform mat4 k_MatrixP;          // GPU projection
uniform mat4 k_MatrixVP;
uniform mat4 k_MatrixInvVP;
uniform mat4 k_CameraToWorld;
uniform vec4 k_CameraPosition;   // xyz: world position of the camera
uniform vec4 k_Time;             // (t/20, t, 2t, 3t), seconds
uniform vec4 k_ScreenParams;     // target (width, height, 1/width, 1/height) in pixels
uniform vec4 k_ProjectionParams; // (near, far, 1/far, 1 when orthographic)

uniform vec4 k_MainLightDirection;  // xyz: unit vector towards the light; w: 1 when lit
uniform vec4 k_MainLightColor;      // rgb: colour times intensity
uniform vec4 k_LightPosition[4];    // xyz; w: 0 none, 1 point, 2 spot, 3 directional (xyz = towards it)
uniform vec4 k_LightColor[4];
uniform vec4 k_LightSpotDirection[4];  // xyz: where a spot points; w: cos of the outer half angle
uniform vec4 k_LightParams[4];         // x: range; y: cos of the inner half angle
uniform vec3 k_AmbientSH[9];           // ambient as order-2 spherical harmonics (rgb)
uniform vec4 k_ReflectionParams;       // x: intensity; y: 1 with a reflection cube; z: mip count; w: 1 box projection
uniform vec4 k_ReflectionBoxMin;       // box of the reflecting probe (box projection)
uniform vec4 k_ReflectionBoxMax;
uniform vec4 k_ReflectionProbePosition;
uniform samplerCube k_ReflectionCube;
uniform vec4 k_FogColor;
uniform vec4 k_FogParams;              // x: 0 off, 1 linear, 2 exp, 3 exp2; y: density; z: start; w: end
uniform mat4 k_ShadowMatrix;           // world to shadow map (xy texture, z depth, 0..1)
uniform vec4 k_ShadowParams;           // x: strength (0: no shadow); y: 1/size; z: normal bias (m); w: blur radius (texels)

// Texture coordinates (xy / w) of a clip-space position on the target.
vec4 k_ComputeScreenPos(vec4 clip) { return vec4((clip.xy + clip.w) * 0.5, clip.zw); }
// Distance in front of the camera for a value read from the camera depth texture.
float k_LinearEyeDepth(float depth) {
    float n = k_ProjectionParams.x, f = k_ProjectionParams.y;
    if (k_ProjectionParams.w > 0.5) return n + depth * (f - n);
    float z = depth * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - z * (f - n));
}
)";

// The two macros take over the names of uniforms, so they must stay below k_InstanceMatrix and
// k_InverseInstanceMatrix, which read the plain uniforms; defined earlier, they would make those
// functions call themselves, which GLSL forbids. Skinning applies first, then the instance or
// object matrix. Joint indices stop at 127, the last of the 128 matrices. Weights are used as they
// come, so they must add up to 1. Normals multiply the inverse from the left, which is its
// transpose: a scale of (2, 1, 1) turns the normal (1, 1, 0) towards (0.5, 1, 0), still square to
// the surface.
const char* kVertex = R"(#define VARYING out
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Tangent;   // xyz, w: handedness; zero when the mesh has none
layout(location = 5) in uvec4 a_Joints;
layout(location = 6) in vec4 a_Weights;
layout(location = 7) in vec2 a_UV1;       // the second uv set; zero when the mesh has none
layout(location = 8) in vec4 a_Instance0;  // columns of the instance's object-to-world matrix
layout(location = 9) in vec4 a_Instance1;
layout(location = 10) in vec4 a_Instance2;
layout(location = 11) in vec4 a_Instance3;

uniform vec4 k_Instancing;  // x: 1 when the draw is instanced
uniform vec4 k_SkinParams;  // x: joint count, 0 when not skinned
layout(std140) uniform k_Skin { mat4 k_JointMatrices[128]; };

mat4 k_SkinMatrix() {
    if (k_SkinParams.x < 0.5) return mat4(1.0);
    uvec4 j = min(a_Joints, uvec4(127u));
    return k_JointMatrices[j.x] * a_Weights.x + k_JointMatrices[j.y] * a_Weights.y +
           k_JointMatrices[j.z] * a_Weights.z + k_JointMatrices[j.w] * a_Weights.w;
}
mat4 k_InstanceMatrix() {
    return k_Instancing.x > 0.5 ? mat4(a_Instance0, a_Instance1, a_Instance2, a_Instance3)
                                : k_ObjectToWorld;
}
mat4 k_InverseInstanceMatrix() {
    return (k_Instancing.x > 0.5 || k_SkinParams.x > 0.5) ? inverse(k_InstanceMatrix() * k_SkinMatrix())
                                                          : k_WorldToObject;
}
#define k_ObjectToWorld (k_InstanceMatrix() * k_SkinMatrix())
#define k_WorldToObject (k_InverseInstanceMatrix())

vec4 k_ObjectToClip(vec3 p) { return k_MatrixVP * (k_ObjectToWorld * vec4(p, 1.0)); }
vec3 k_ObjectToWorldPos(vec3 p) { return (k_ObjectToWorld * vec4(p, 1.0)).xyz; }
vec3 k_ObjectToWorldNormal(vec3 n) { return normalize(n * mat3(k_WorldToObject)); }
vec3 k_ObjectToWorldDir(vec3 d) { return normalize(mat3(k_ObjectToWorld) * d); }
)";

// Here k_ObjectToWorld is the plain uniform, so anything that depends on the instance or joints
// must come through a varying. Shadow samplers have no default precision in GLSL ES, hence the
// statement before k_ShadowMap. k_DitherDiscard's thresholds run from 0.5/16 to 15.5/16: 0 drops
// every pixel, 1 keeps every one, 0.5 keeps 8 of 16. The nine shadow taps weigh 4 + 4 x 2 + 4 =
// 16. A point light at half its range has x = 0.25, so 0.5625 / 2 = 0.28 of its colour, and none
// at the range. k_PerturbNormal takes its derivatives before any branch, because inside one they
// may be undefined.
const char* kFragment = R"(#define VARYING in
layout(location = 0) out vec4 k_Target;
precision highp sampler2DShadow;
uniform sampler2DShadow k_ShadowMap;

vec4 k_ObjectToClip(vec3 p) { return k_MatrixVP * (k_ObjectToWorld * vec4(p, 1.0)); }
vec3 k_ObjectToWorldPos(vec3 p) { return (k_ObjectToWorld * vec4(p, 1.0)).xyz; }
vec3 k_ObjectToWorldNormal(vec3 n) { return normalize(n * mat3(k_WorldToObject)); }

// Drops the fragment unless it falls within the share shown (4x4 ordered dither), so opaque
// passes can fade.
void k_DitherDiscard(float shown) {
    const int bayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    ivec2 p = ivec2(gl_FragCoord.xy) & 3;
    if (shown < (float(bayer[p.x + p.y * 4]) + 0.5) / 16.0) discard;
}

vec3 k_ShadeSH(vec3 n) {
    vec3 r = k_AmbientSH[0] * 0.282095;
    r += k_AmbientSH[1] * (0.488603 * n.y);
    r += k_AmbientSH[2] * (0.488603 * n.z);
    r += k_AmbientSH[3] * (0.488603 * n.x);
    r += k_AmbientSH[4] * (1.092548 * n.x * n.y);
    r += k_AmbientSH[5] * (1.092548 * n.y * n.z);
    r += k_AmbientSH[6] * (0.315392 * (3.0 * n.z * n.z - 1.0));
    r += k_AmbientSH[7] * (1.092548 * n.x * n.z);
    r += k_AmbientSH[8] * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(r, vec3(0.0));
}

// How much of the main light reaches the point: 1 lit, 0 in full shadow. The tier decides the
// filter: one filtered tap (hard edges), four over the blur radius, or nine over a tent of it
// (five of which settle it away from edges).
float k_MainLightShadow(vec3 worldPos, vec3 n) {
    if (k_ShadowParams.x <= 0.0) return 1.0;
    vec3 p = (k_ShadowMatrix * vec4(worldPos + n * k_ShadowParams.z, 1.0)).xyz;
    if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
    float r = k_ShadowParams.y * max(k_ShadowParams.w, 0.0);
#if KESTRANI_SHADOW_TAPS == 1
    return mix(1.0, texture(k_ShadowMap, p), k_ShadowParams.x);
#elif KESTRANI_SHADOW_TAPS == 4
    // A box half the tent's width weighs the texels about as the tent does.
    float h = r * 0.5;
    float lit = texture(k_ShadowMap, p + vec3(-h, -h, 0.0)) + texture(k_ShadowMap, p + vec3(h, -h, 0.0)) +
                texture(k_ShadowMap, p + vec3(-h, h, 0.0)) + texture(k_ShadowMap, p + vec3(h, h, 0.0));
    return mix(1.0, lit * 0.25, k_ShadowParams.x);
#else
    float centre = texture(k_ShadowMap, p);
    float corners = texture(k_ShadowMap, p + vec3(-r, -r, 0.0)) + texture(k_ShadowMap, p + vec3(r, -r, 0.0)) +
                    texture(k_ShadowMap, p + vec3(-r, r, 0.0)) + texture(k_ShadowMap, p + vec3(r, r, 0.0));
    // Wholly lit or wholly shadowed here: the rest of the tent cannot change that.
    float quick = centre + corners;
    if (quick < 0.001 || quick > 4.999) return mix(1.0, quick / 5.0, k_ShadowParams.x);
    float edges = texture(k_ShadowMap, p + vec3(-r, 0.0, 0.0)) + texture(k_ShadowMap, p + vec3(r, 0.0, 0.0)) +
                  texture(k_ShadowMap, p + vec3(0.0, -r, 0.0)) + texture(k_ShadowMap, p + vec3(0.0, r, 0.0));
    float lit = centre * 4.0 + edges * 2.0 + corners;
    return mix(1.0, lit / 16.0, k_ShadowParams.x);
#endif
}

// Light arriving at a point from secondary light i, with its direction in l.
vec3 k_SecondaryLight(int i, vec3 worldPos, out vec3 l) {
    vec4 p = k_LightPosition[i];
    if (p.w > 2.5) {
        l = p.xyz;
        return k_LightColor[i].rgb;
    }
    vec3 d = p.xyz - worldPos;
    float dist2 = max(dot(d, d), 1e-6);
    l = d * inversesqrt(dist2);
    float range = max(k_LightParams[i].x, 1e-3);
    float x = dist2 / (range * range);
    float window = clamp(1.0 - x, 0.0, 1.0);
    float atten = window * window / (1.0 + 4.0 * x);
    if (p.w > 1.5) {
        float c = dot(-l, k_LightSpotDirection[i].xyz);
        atten *= smoothstep(k_LightSpotDirection[i].w, k_LightParams[i].y, c);
    }
    return k_LightColor[i].rgb * atten;
}

// Metallic-roughness shading: GGX distribution, height-correlated visibility, Schlick
// Fresnel. Light colours are radiance times pi, so a white light straight on a white
// diffuse surface gives white.
vec3 k_DirectLight(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 diffColor, vec3 f0, float a) {
    float ndl = max(dot(n, l), 0.0);
    if (ndl <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float ndv = max(dot(n, v), 1e-4);
    float ndh = max(dot(n, h), 0.0);
    float a2 = a * a;
    float d = ndh * ndh * (a2 - 1.0) + 1.0;
    float D = a2 / (d * d);  // times pi, as the light is
    float gv = ndl * sqrt(ndv * ndv * (1.0 - a2) + a2);
    float gl = ndv * sqrt(ndl * ndl * (1.0 - a2) + a2);
    float V = 0.5 / max(gv + gl, 1e-5);
    vec3 F = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    return (diffColor + D * V * F) * radiance * ndl;
}

// The split-sum environment term, fitted analytically.
vec3 k_EnvironmentBRDF(vec3 f0, float roughness, float ndv) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * ndv)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

// What the surrounding environment reflects along r: the probe's cube map (box projected
// when it asks), or without one the ambient light from that direction.
vec3 k_Environment(vec3 worldPos, vec3 r, float roughness) {
    if (k_ReflectionParams.y < 0.5) return k_ShadeSH(r);
    if (k_ReflectionParams.w > 0.5) {
        vec3 lo = (k_ReflectionBoxMin.xyz - worldPos) / r;
        vec3 hi = (k_ReflectionBoxMax.xyz - worldPos) / r;
        vec3 far = max(lo, hi);
        float t = min(min(far.x, far.y), far.z);
        r = worldPos + r * max(t, 0.0) - k_ReflectionProbePosition.xyz;
    }
    return textureLod(k_ReflectionCube, r, roughness * k_ReflectionParams.z).rgb;
}

// Ambient, the main light (with its shadow), the secondary lights and (when the tier shows them)
// reflections on a surface; emission is the caller's. roughness is perceptual (1 - smoothness).
vec3 k_LightSurfacePBR(vec3 worldPos, vec3 n, vec3 albedo, float metallic, float roughness,
                       float occlusion) {
    vec3 v = normalize(k_CameraPosition.xyz - worldPos);
    roughness = clamp(roughness, 0.03, 1.0);
    float a = roughness * roughness;
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 diffColor = albedo * (1.0 - metallic);
    float ndv = max(dot(n, v), 1e-4);
    vec3 color = diffColor * k_ShadeSH(n) * occlusion;
    if (k_MainLightDirection.w > 0.5) {
        vec3 l = k_MainLightDirection.xyz;
        float shadow = dot(n, l) > 0.0 ? k_MainLightShadow(worldPos, n) : 1.0;
        color += k_DirectLight(n, v, l, k_MainLightColor.rgb * shadow, diffColor, f0, a);
    }
    // The renderer packs the lights that are on first, and the variant loops over only those.
    for (int i = 0; i < KESTRANI_SECONDARY_LIGHTS; ++i) {
        if (k_LightPosition[i].w < 0.5) continue;
        vec3 l;
        vec3 c = k_SecondaryLight(i, worldPos, l);
        color += k_DirectLight(n, v, l, c, diffColor, f0, a);
    }
#if KESTRANI_REFLECTIONS
    vec3 env = k_Environment(worldPos, reflect(-v, n), roughness);
    color += env * k_EnvironmentBRDF(f0, roughness, ndv) * k_ReflectionParams.x * occlusion;
#endif
    return color;
}

// The older entry point: glossiness is smoothness.
vec3 k_LightSurface(vec3 worldPos, vec3 n, vec3 albedo, float glossiness, float metallic) {
    return k_LightSurfacePBR(worldPos, n, albedo, metallic, 1.0 - glossiness, 1.0);
}

// Brightness past 0.8 eases towards 1 instead of clipping, so sunlit white keeps its shading.
vec3 k_SoftHighlights(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over * 5.0));
}

// The scene's distance fog over a colour seen at worldPos.
vec3 k_ApplyFog(vec3 color, vec3 worldPos) {
    if (k_FogParams.x < 0.5) return color;
    float d = distance(k_CameraPosition.xyz, worldPos);
    float f;
    if (k_FogParams.x < 1.5) f = clamp((k_FogParams.w - d) / max(k_FogParams.w - k_FogParams.z, 1e-4), 0.0, 1.0);
    else if (k_FogParams.x < 2.5) f = exp(-k_FogParams.y * d);
    else f = exp(-(k_FogParams.y * d) * (k_FogParams.y * d));
    return mix(k_FogColor.rgb, color, f);
}

// A normal map's tangent-space normal on the surface: with the mesh's tangents when it has
// them, else with a frame built from the screen-space change of position and uv.
vec3 k_PerturbNormal(vec3 n, vec4 tangent, vec3 worldPos, vec2 uv, vec3 tn) {
    vec3 dp1 = dFdx(worldPos), dp2 = dFdy(worldPos);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    // A flat map (the default one among them: 128/255 is not quite a half) changes nothing.
    if (abs(tn.x) < 0.01 && abs(tn.y) < 0.01) return n;
    vec3 t, b;
    if (abs(tangent.w) > 0.5) {
        t = normalize(tangent.xyz - n * dot(n, tangent.xyz));
        b = cross(n, t) * tangent.w;
    } else {
        vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
        t = dp2perp * duv1.x + dp1perp * duv2.x;
        b = dp2perp * duv1.y + dp1perp * duv2.y;
        float m = max(dot(t, t), dot(b, b));
        if (m < 1e-20) return n;
        // The frame was solved for screens whose x-by-y faces along the normal; a left-handed
        // world's front faces look the other way.
        float s = inversesqrt(m) * (dot(cross(dp1, dp2), n) < 0.0 ? -1.0 : 1.0);
        t *= s;
        b *= s;
    }
    return normalize(t * tn.x + b * tn.y + n * tn.z);
}
)";

// The extras below enter only fragment stages that call them, so pack shaders may declare
// their values themselves.
const char* kHologram =
    R"(// The scene's hologram look from the app-wide values the hologram controller sets
// ("G_Hologram_..."): Intensity 1 shows the surface as a light-coloured projection with scan
// lines and a bright rim, 0 as itself; Alpha is how much of it shows (dithered, so opaque
// passes fade too); Radius fades the projection out from the root. Gives the colour to show,
// or discards the fragment.
uniform vec4 G_Hologram_Color;
uniform vec4 G_Hologram_LightColor;
uniform float G_Hologram_Intensity;
uniform float G_Hologram_Alpha;
uniform float G_Hologram_Contrast;
uniform vec4 G_Hologram_Height;   // height, fade, spread
uniform vec4 G_Hologram_Radius;   // radius, fade start, fade end (shares of the radius)
uniform vec4 G_Hologram_Position;
vec3 k_Hologram(vec3 color, vec3 worldPos, vec3 n) {
    vec3 v = normalize(k_CameraPosition.xyz - worldPos);
    float h = worldPos.y - G_Hologram_Position.y;
    float r = length(worldPos.xz - G_Hologram_Position.xz);
    float radius = max(G_Hologram_Radius.x, 1e-3);
    float inside = 1.0 - smoothstep(G_Hologram_Radius.y * radius, max(G_Hologram_Radius.z, G_Hologram_Radius.y + 1e-3) * radius, r);
    float spread = max(G_Hologram_Height.z, 1e-3);
    float lines = 0.5 + 0.5 * sin(h / spread * 6.2831853 * 4.0 - k_Time.y * 3.0);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 2.0);
    float top = clamp(h / max(G_Hologram_Height.x, 1e-3), 0.0, 1.0);
    // Projected light, so paler than the tint itself.
    vec3 tint = mix(G_Hologram_Color.rgb, vec3(1.0), 0.45);
    vec3 holo = tint * (0.55 + 0.3 * lines + 0.5 * rim) + G_Hologram_LightColor.rgb * 0.3 * (1.0 - top);
    holo = pow(max(holo, vec3(0.0)), vec3(max(G_Hologram_Contrast, 0.05)));
    float amount = clamp(G_Hologram_Intensity, 0.0, 1.0);
    k_DitherDiscard(clamp(G_Hologram_Alpha, 0.0, 1.0) * mix(1.0, inside, amount));
    return mix(color, holo, amount);
}
// The share of the surface that casts a shadow: a projection of light casts none, so the
// shadow comes in as the scene turns solid.
float k_HologramShadow() {
    return clamp(G_Hologram_Alpha, 0.0, 1.0) * (1.0 - clamp(G_Hologram_Intensity, 0.0, 1.0));
}

)";

// The terrain reveal: ground outside the circle round the terrain controller's centre
// ("G_Terrain_Mask_Position") is not drawn. The circle is the smaller of the material's own
// radius (the ground's, which the controller grows) and the scene's largest
// ("G_Terrain_Mask_Radius"); the rim dithers over two centimetres so the edge grows smoothly.
const char* kTerrainMask = R"(uniform vec4 G_Terrain_Mask_Position;
uniform float G_Terrain_Mask_Radius;
void k_TerrainMask(vec3 worldPos, float radius) {
    float r = length(worldPos.xz - G_Terrain_Mask_Position.xz);
    k_DitherDiscard(clamp((min(radius, G_Terrain_Mask_Radius) - r) / 0.02, 0.0, 1.0));
}
)";

// Stages several shaders share, taken in whole by a line #include "Name".
struct SharedStage {
    // Compared with the text between the quotes as a whole and by case, so it is written here
    // without quotes.
    const char* name;
    // Whole GLSL text, zero-terminated, since its length is taken with strlen. It must not hold an
    // #include itself: the scan goes on behind the inserted text and would leave that line for the
    // GLSL compiler.
    const char* code;
};
// The overlay's vertex stage: pixel-space corners through k_MatrixVP; uv and colour (tint and
// group alpha) passed on in v_UV and v_Color, which the shader's @common declares.
const SharedStage kSharedStages[] = {
    {"UiVertex", R"(void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    gl_Position = k_MatrixVP * vec4(a_Position.xy, 0.0, 1.0);
}
)"},
};

}  // namespace

// Rewrites code in place, swapping each #include line for the text of the shared stage it names.
// Code without such a line comes back unchanged. On failure it returns false at the first line it
// cannot resolve, with error set; replacements made before that line stay in code, so a caller
// should not go on to compile it.
bool IncludeSharedStages(std::string& code, std::string& error) {
    // Start of the directive in hand, and after a replacement the place where the search resumes.
    size_t at = 0;
    // The inner parentheses matter: at must receive the position itself, not the result of the
    // comparison with npos.
    while ((at = code.find("#include", at)) != std::string::npos) {
        // A directive on the last line may have no newline after it; find then gives npos, the
        // largest size_t, and min brings it down to the end of the text. The newline is not part
        // of the range, so it survives the replacement and keeps the next line apart.
        const size_t end = std::min(code.find('\n', at), code.size());
        // Both searches may run on into later lines. When no quote follows the directive, open is
        // npos and open + 1 wraps round to 0, so close can even be a quote from earlier in the
        // text; the check on open below rejects that case.
        const size_t open = code.find('"', at), close = code.find('"', open + 1);
        // Staying null covers both a line without a quoted name and a name that is not in the
        // table, so one error path serves the two.
        const SharedStage* found = nullptr;
        // Both quotes have to lie on the directive's own line, or a string further down would be
        // taken for the name. For #include "UiVertex" at position 0, open is 9, close is 18 and
        // end is 19, so the 8 characters from position 10 are compared. The comparison covers the
        // length too: "Ui" does not match "UiVertex".
        if (open < end && close < end)
            for (const SharedStage& stage : kSharedStages)
                if (code.compare(open + 1, close - open - 1, stage.name) == 0) found = &stage;
        // Checked before the replacement, which reads through found.
        if (!found) {
            // Quotes the directive from its # to the end of the line, so the message shows what
            // the shader's author wrote, such as: unknown include: #include "Foo".
            error = "unknown include: " + code.substr(at, end - at);
            return false;
        }
        // The range runs to the end of the line, so whatever follows the closing quote goes as
        // well. From here on end no longer matches the text; the next round works it out afresh.
        code.replace(at, end - at, found->code);
        // Stepping over the inserted text means each round starts further on, so the loop is bound
        // to finish even if a stage's text should contain the word #include.
        at += std::strlen(found->code);
    }
    // Also the result when there was nothing to include; error is then left as the caller passed
    // it, so the return value is what tells success.
    return true;
}

// Builds the text in an order GLSL depends on: the version, the macros that kFragment tests, the
// shared uniforms, the stage's own declarations, then the extras that call into those.
// fragmentCode is only searched for the helpers it uses and is not part of the result; the caller
// puts the stage's code behind it. The variant changes nothing but the values of three macros,
// which the lighting helpers turn into shadow taps, reflections and a loop count.
std::string ShaderPrelude(bool vertexStage, const std::string& fragmentCode,
                          ShaderVariant variant) {
    // A plain text search, so k_HologramShadow counts as well: a shadow pass that calls only that
    // one still gets the block it is defined in.
    const bool hologram = fragmentCode.find("k_Hologram") != std::string::npos;
    // Kept apart from the hologram test so that a shader takes in only the block it uses. A
    // uniform it declares itself would otherwise clash with the one in the other block.
    const bool terrain = fragmentCode.find("k_TerrainMask") != std::string::npos;
    // These values have to agree with the #if chain in k_MainLightShadow, which knows 1 and 4 and
    // treats any other number as the nine-tap tent. Nine is the upper bound there: away from
    // shadow edges it stops after five.
    const int taps = variant.tier == ShadingTier::Low      ? 1
                     : variant.tier == ShadingTier::Medium ? 4
                                                           : 9;
    // GLSL ES 3.00 wants this on the very first line; with anything in front of it, the stage
    // would not be read as version 3.00, and in, out and layout would fail to compile.
    std::string s = "#version 300 es\n";
    // Exactly one of the two is defined, ahead of all other code, so text shared by both stages
    // can ask with #ifdef which one it is in.
    s += vertexStage ? "#define KESTRANI_VERTEX 1\n" : "#define KESTRANI_FRAGMENT 1\n";
    // Left open on purpose: the number follows, and the newline that ends this line opens the next
    // string.
    s += "#define KESTRANI_SHADOW_TAPS ";
    s += std::to_string(taps);
    // The leading newline closes the shadow tap line; without it the second #define would become
    // part of the first macro's value. Reflections are set to 0 rather than left undefined,
    // because GLSL ES rejects an #if on an unknown name instead of reading it as 0.
    s += variant.tier == ShadingTier::High ? "\n#define KESTRANI_REFLECTIONS 1\n"
                                           : "\n#define KESTRANI_REFLECTIONS 0\n";
    s += "#define KESTRANI_SECONDARY_LIGHTS ";
    // This becomes the constant bound of the loop in k_LightSurfacePBR: 2 shades lights 0 and 1,
    // and 0 or less skips the loop. The upper limit keeps the index within the light arrays, so
    // kMaxSecondaryLights must not exceed the four entries kCommon declares.
    s += std::to_string(std::clamp(variant.lights, 0, kMaxSecondaryLights));
    s += "\n";
    // Has to precede the stage's text, which uses these uniforms. In the vertex stage it matters
    // doubly: after the macros for k_ObjectToWorld and k_WorldToObject, the uniform declarations
    // of the same names would be expanded and no longer compile.
    s += kCommon;
    s += vertexStage ? kVertex : kFragment;
    // Fragment stage only, and after kFragment: the block calls k_DitherDiscard, which is defined
    // there and relies on discard and gl_FragCoord, neither of which a vertex stage has.
    if (hologram && !vertexStage) s += kHologram;
    // Needs k_DitherDiscard as well, so it too comes after kFragment. With the smaller radius at
    // 5, a point 4.99 from the centre is 0.01 inside, which shows 0.01 / 0.02, or half, of the
    // pixels there; from 4.98 inwards all are drawn, and from 5 outwards none.
    if (terrain && !vertexStage) s += kTerrainMask;
    return s;
}

}  // namespace detail
