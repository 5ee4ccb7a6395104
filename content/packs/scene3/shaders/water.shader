@shader Kestrani/Water
@property _Color color 0.22 0.48 0.60 1
@property _Glossiness float 0.9
@property _ReflectIntensity float 0.5
@property _NormalEffectTex texture black
@property _ParticleTex texture black
@property _EffectCenter vector 0 0 0 0
@property _EffectSize float 0.3
@property _Hologram float 0
@property _TerrainMask float 0
@property _Radius float 1000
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
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _ReflectIntensity;
uniform sampler2D _NormalEffectTex;
uniform sampler2D _ParticleTex;
uniform vec4 _EffectCenter;
uniform float _EffectSize;
uniform float _Hologram;
uniform float _TerrainMask;
uniform float _Radius;
void main() {
    if (_TerrainMask > 0.5) k_TerrainMask(v_WorldPos, _Radius);
    vec2 uv = (v_WorldPos.xz - _EffectCenter.xz) / _EffectSize + 0.5;
    float e = 1.0 / 128.0;
    float rx = texture(_NormalEffectTex, uv + vec2(e, 0.0)).r - texture(_NormalEffectTex, uv - vec2(e, 0.0)).r;
    float rz = texture(_NormalEffectTex, uv + vec2(0.0, e)).r - texture(_NormalEffectTex, uv - vec2(0.0, e)).r;
    float wave = 0.015 * sin(k_Time.y * 1.7 + v_WorldPos.x * 60.0) * sin(k_Time.y * 1.3 + v_WorldPos.z * 47.0);
    vec3 n = normalize(normalize(v_Normal) + vec3(rx * 2.5 + wave, 0.0, rz * 2.5 + wave));
    float swarm = texture(_ParticleTex, uv).r;
    vec3 albedo = _Color.rgb * (1.0 - 0.55 * swarm);
    vec3 c = k_LightSurfacePBR(v_WorldPos, n, albedo, 0.0, 1.0 - _Glossiness, 1.0);
    vec3 v = normalize(k_CameraPosition.xyz - v_WorldPos);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    c = mix(c, k_ShadeSH(reflect(-v, n)) * 1.1, clamp(_ReflectIntensity * (0.25 + 0.75 * fresnel), 0.0, 1.0));
    c += vec3(0.5, 0.6, 0.7) * max(texture(_NormalEffectTex, uv).r - 0.2, 0.0) * 0.4;
    c = k_SoftHighlights(c);
    if (_Hologram > 0.5) c = k_Hologram(c, v_WorldPos, n);
    k_Target = vec4(k_ApplyFog(c, v_WorldPos), 1.0);
}
