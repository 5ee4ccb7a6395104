@shader Kestrani/Glow
@queue Transparent
@property _Color color 1 0.45 0.15 1
@property _Emission float 0
@blend additive
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
@vertex
void main() {
    v_UV = a_UV;
    gl_Position = k_MatrixVP * vec4(k_ObjectToWorldPos(a_Position), 1.0);
}
@fragment
uniform vec4 _Color;
uniform float _Emission;
void main() {
    // A soft disc, brighter at the middle; _Emission 10 is full glow.
    float r = length(v_UV * 2.0 - 1.0);
    float a = pow(max(1.0 - r, 0.0), 1.5) * clamp(_Emission / 10.0, 0.0, 1.0);
    float flicker = 0.85 + 0.15 * sin(k_Time.y * 7.0 + r * 9.0);
    k_Target = vec4(_Color.rgb * a * flicker, a);
}
