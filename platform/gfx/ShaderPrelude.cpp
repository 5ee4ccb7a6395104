// The text in front of every shader stage: version, precision, vertex inputs, built-in
// uniforms and the lighting helpers the built-in and pack shaders share.
#include "platform/gfx/ShaderProgram.h"

namespace detail {
namespace {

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
uniform vec4 k_ReflectionParams;       // x: intensity; y: 1 with a reflection cube; z: mip count
uniform samplerCube k_ReflectionCube;

vec4 k_ObjectToClip(vec3 p) { return k_MatrixVP * (k_ObjectToWorld * vec4(p, 1.0)); }
vec3 k_ObjectToWorldPos(vec3 p) { return (k_ObjectToWorld * vec4(p, 1.0)).xyz; }
vec3 k_ObjectToWorldNormal(vec3 n) { return normalize(n * mat3(k_WorldToObject)); }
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

const char* kVertex = R"(#define VARYING out
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
)";

const char* kFragment = R"(#define VARYING in
layout(location = 0) out vec4 k_Target;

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

// Ambient, the main light, the secondary lights and reflections on a surface (no emission).
vec3 k_LightSurface(vec3 worldPos, vec3 n, vec3 albedo, float glossiness, float metallic) {
    vec3 v = normalize(k_CameraPosition.xyz - worldPos);
    float shininess = exp2(glossiness * 10.0 + 1.0);
    float norm = (shininess + 8.0) / 25.13274;
    vec3 specColor = mix(vec3(0.04), albedo, metallic);
    vec3 diffColor = albedo * (1.0 - metallic);
    vec3 diffuse = k_ShadeSH(n);
    vec3 specular = vec3(0.0);
    if (k_MainLightDirection.w > 0.5) {
        vec3 l = k_MainLightDirection.xyz;
        float ndl = max(dot(n, l), 0.0);
        diffuse += k_MainLightColor.rgb * ndl;
        specular += k_MainLightColor.rgb * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * ndl * norm;
    }
    for (int i = 0; i < 4; ++i) {
        if (k_LightPosition[i].w < 0.5) continue;
        vec3 l;
        vec3 c = k_SecondaryLight(i, worldPos, l);
        float ndl = max(dot(n, l), 0.0);
        diffuse += c * ndl;
        specular += c * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * ndl * norm;
    }
    vec3 color = diffColor * diffuse + specColor * specular;
    if (k_ReflectionParams.y > 0.5) {
        vec3 r = reflect(-v, n);
        vec3 env = textureLod(k_ReflectionCube, r, (1.0 - glossiness) * k_ReflectionParams.z).rgb;
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 5.0);
        vec3 f = specColor + (max(vec3(glossiness), specColor) - specColor) * fresnel;
        color += env * f * k_ReflectionParams.x;
    }
    return color;
}
)";

}  // namespace

std::string ShaderPrelude(bool vertexStage) {
    std::string s = "#version 300 es\n";
    s += vertexStage ? "#define KESTRANI_VERTEX 1\n" : "#define KESTRANI_FRAGMENT 1\n";
    s += kCommon;
    s += vertexStage ? kVertex : kFragment;
    return s;
}

}  // namespace detail
