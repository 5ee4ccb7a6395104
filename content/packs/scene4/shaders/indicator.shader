@shader Kestrani/Indicator
@queue Transparent
@property _Color color 1 0.82 0.35 1
@property _Alpha float 1
@property _Billboard float 0
@blend alpha
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
@vertex
uniform float _Billboard;
void main() {
    v_UV = a_UV;
    vec3 world = k_ObjectToWorldPos(a_Position);
    if (_Billboard > 0.5) {
        vec3 centre = k_ObjectToWorldPos(vec3(0.0));
        float size = length((k_ObjectToWorld * vec4(1.0, 0.0, 0.0, 0.0)).xyz);
        vec3 right = vec3(k_MatrixV[0][0], k_MatrixV[1][0], k_MatrixV[2][0]);
        vec3 up = vec3(k_MatrixV[0][1], k_MatrixV[1][1], k_MatrixV[2][1]);
        world = centre + (right * a_Position.x + up * a_Position.y) * size;
    }
    gl_Position = k_MatrixVP * vec4(world, 1.0);
}
@fragment
uniform vec4 _Color;
uniform float _Alpha;
uniform float _Billboard;
void main() {
    float pulse = 0.8 + 0.2 * sin(k_Time.y * 4.0);
    vec3 c = _Color.rgb;
    float a = pulse;
    if (_Billboard > 0.5) {
        float r = length(v_UV * 2.0 - 1.0);
        float core = 1.0 - smoothstep(0.2, 0.34, r);
        float halo = pow(max(1.0 - r, 0.0), 1.3) * pulse;
        c = mix(_Color.rgb, vec3(1.0), core * 0.7);
        a = max(core, halo);
    } else {
        // The arrow's uv.x runs 0 at its outline to 1 along its middle.
        c = mix(_Color.rgb, vec3(1.0), smoothstep(0.5, 1.0, v_UV.x) * 0.6);
    }
    k_Target = vec4(c, _Color.a * a * _Alpha);
}
