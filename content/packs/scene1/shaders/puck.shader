@shader Kestrani/Puck
@queue Transparent
@property _Part float 0
@property _Color color 0.45 0.85 1 1
@property _Emissive float 0
@property _Mask float 0
@property _ShadowIntensity float 0
@property _MainTex texture white
@property _LightSourceIntensity float 0
@property _LightBeanScaleX float 0
@property _LightBeanScaleY float 1
@property _LightBeanIntensity float 0
@property _LightNoiseIntensity float 0
@property _MainTexMaskY float 0
@property _MainTexOpacity float 0
@blend additive
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
VARYING float v_Height;
@vertex
uniform float _Part;
uniform float _LightBeanScaleX;
uniform float _LightBeanScaleY;
uniform float _LightNoiseIntensity;
void main() {
    v_UV = a_UV;
    vec3 p = a_Position;
    v_Height = p.y;
    if (_Part > 1.5 && a_UV.x < 1.5) {
        // The beam widens and rises with its scale; noise shakes it sideways.
        float shake = sin(p.y * 90.0 + k_Time.y * 40.0) * 0.0006 * _LightNoiseIntensity;
        p = vec3(p.x * _LightBeanScaleX + shake, p.y * _LightBeanScaleY, p.z * _LightBeanScaleX);
    }
    vec3 world = k_ObjectToWorldPos(p);
    if (_Part > 1.5 && a_UV.x > 1.5) {
        // The picture turns to the viewer, about its centre at the top of the beam.
        vec3 centre = k_ObjectToWorldPos(vec3(0.0, p.y, 0.0) * vec3(1.0, _LightBeanScaleY, 1.0));
        float size = length((k_ObjectToWorld * vec4(1.0, 0.0, 0.0, 0.0)).xyz);
        vec3 right = vec3(k_MatrixV[0][0], k_MatrixV[1][0], k_MatrixV[2][0]);
        vec3 up = vec3(k_MatrixV[0][1], k_MatrixV[1][1], k_MatrixV[2][1]);
        world = centre + (right * p.x + up * p.z) * size;
    }
    gl_Position = k_MatrixVP * vec4(world, 1.0);
}
@fragment
uniform float _Part;
uniform vec4 _Color;
uniform float _Emissive;
uniform float _Mask;
uniform float _ShadowIntensity;
uniform sampler2D _MainTex;
uniform float _LightSourceIntensity;
uniform float _LightBeanIntensity;
uniform float _LightNoiseIntensity;
uniform float _MainTexMaskY;
uniform float _MainTexOpacity;
void main() {
    float pulse = 0.85 + 0.15 * sin(k_Time.y * 3.0);
    if (_Part < 0.5) {
        // Ring: uv.x runs across the band (0 inside, 1 outside), uv.y round it. A bright inner
        // ring always, a halo that grows with the glow, and dashes round the outside that turn
        // while the marker is unmasked.
        float r = v_UV.x;
        float inner = 1.0 - smoothstep(0.0, 0.12, abs(r - 0.22));
        float halo = pow(max(1.0 - r, 0.0), 2.0) * _Emissive * pulse;
        float dash = step(0.5, fract(v_UV.y * 24.0 + k_Time.y * 0.4));
        float outer = (1.0 - smoothstep(0.0, 0.06, abs(r - 0.8))) * dash * (1.0 - _Mask);
        float a = inner * (0.35 + 0.65 * _Emissive) + halo * 0.8 + outer * 0.9;
        k_Target = vec4(_Color.rgb * a, 1.0);
    } else if (_Part < 1.5) {
        // Shadow: a cool glow on the floor round the puck, the light it throws when open.
        float r = length(v_UV * 2.0 - 1.0);
        float a = pow(max(1.0 - r, 0.0), 1.5) * _ShadowIntensity * 0.6;
        k_Target = vec4(_Color.rgb * a, 1.0);
    } else if (v_UV.x < 1.5) {
        // Beam: bright at its source, fading upward, with flicker from the noise.
        float h = v_UV.y;
        float flicker = 1.0 - 0.04 * _LightNoiseIntensity * (0.5 + 0.5 * sin(k_Time.y * 60.0 + h * 30.0));
        float a = (1.0 - h) * (1.0 - h) * _LightBeanIntensity * 0.16 * max(flicker, 0.0);
        float source = (1.0 - smoothstep(0.0, 0.12, h)) * _LightSourceIntensity * 0.12;
        k_Target = vec4(_Color.rgb * (a + source), 1.0);
    } else {
        // Picture: revealed from the bottom up, tinted like the beam, with scan lines.
        vec2 uv = vec2(v_UV.x - 2.0, v_UV.y);
        float shown = step(uv.y, _MainTexMaskY);
        float lines = 0.75 + 0.25 * sin(uv.y * 120.0 - k_Time.y * 6.0);
        vec2 jitter = vec2(sin(uv.y * 40.0 + k_Time.y * 50.0) * 0.004 * _LightNoiseIntensity, 0.0);
        vec4 t = texture(_MainTex, uv + jitter);
        vec3 c = mix(_Color.rgb, vec3(1.0), 0.4) * t.rgb;
        k_Target = vec4(c * t.a * shown * lines * _MainTexOpacity, 1.0);
    }
}
