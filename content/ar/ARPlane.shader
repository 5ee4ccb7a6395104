@shader AR/PlaneVisual
@queue Transparent
@property _TexTintColor color 1 1 1 0.4
@blend alpha
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
@vertex
void main() {
    v_UV = a_UV;
    gl_Position = k_ObjectToClip(a_Position);
}
@fragment
uniform vec4 _TexTintColor;
void main() {
    // A dot every 8 cm over a faint fill, in the plane's own metres.
    float d = length(fract(v_UV * 12.5) - 0.5);
    float dots = 1.0 - smoothstep(0.12, 0.18, d);
    k_Target = vec4(_TexTintColor.rgb, _TexTintColor.a * (0.3 + 0.7 * dots));
}
