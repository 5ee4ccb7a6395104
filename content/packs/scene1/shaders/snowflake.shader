@shader Kestrani/Snow
@queue Transparent
@property _TintColor color 1 1 1 1
@property _MainTex texture white
@property _Radius float 0.75
@property _Rim float 0.08
@property _OcclusionMap texture black
@blend alpha
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
VARYING vec3 v_WorldPos;
VARYING vec4 v_Screen;
@vertex
uniform vec4 _MainTex_ST;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    v_WorldPos = k_ObjectToWorldPos(a_Position);
    gl_Position = k_MatrixVP * vec4(v_WorldPos, 1.0);
    v_Screen = k_ComputeScreenPos(gl_Position);
}
@fragment
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
uniform float _Radius;
uniform float _Rim;
uniform vec4 G_Terrain_Mask_Position;
uniform float G_Hologram_Alpha;
uniform float G_Hologram_Intensity;
uniform sampler2D _OcclusionMap;
uniform vec4 G_OcclusionParams;
// How much of the flake a real thing nearer than it hides, as the occlusion pass hides the rest
// of the scene (the map: real depth over 8 m, how much it hides, alpha 0 where unmeasured).
float Shown() {
    vec4 real = texture(_OcclusionMap, v_Screen.xy / v_Screen.w);
    if (real.a < 0.5 || real.r <= 0.0) return 1.0;
    float realDepth = real.r / real.a * 8.0;
    float t = max(G_OcclusionParams.y, 1e-3);
    float hidden = smoothstep(-t, t, k_LinearEyeDepth(gl_FragCoord.z) - realDepth - G_OcclusionParams.x);
    hidden *= 1.0 - smoothstep(G_OcclusionParams.z - G_OcclusionParams.w, G_OcclusionParams.z, realDepth);
    return 1.0 - hidden * real.g / real.a;
}
void main() {
    float r = length(v_WorldPos.xz - G_Terrain_Mask_Position.xz);
    float inside = 1.0 - smoothstep(_Radius - _Rim, _Radius, r);
    float solid = clamp(G_Hologram_Alpha, 0.0, 1.0) * (1.0 - clamp(G_Hologram_Intensity, 0.0, 1.0));
    vec4 c = texture(_MainTex, v_UV) * v_Color * _TintColor;
    k_Target = vec4(c.rgb, c.a * inside * solid * Shown());
}
