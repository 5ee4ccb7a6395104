"""The bounty puck's light: a glowing ring on its lid, a soft shadow under it and the hologram
it projects (a beam of light and the picture at its top). One pack shader draws the three,
each part picked by "_Part"; the puck components fade their properties to open and close."""
import math

from indicators import _json, _write

SHADER = """@shader Kestrani/Puck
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
"""


def _v(v):
    return [round(x, 5) for x in v]


def ring_mesh(r0, r1, y, segments=48):
    """A flat band from radius r0 to r1 at height y; uv.x across it, uv.y round it."""
    vertices, uv, tris = [], [], []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        c, s = math.cos(a), math.sin(a)
        vertices += [_v((r0 * c, y, r0 * s)), _v((r1 * c, y, r1 * s))]
        uv += [[0, i / segments], [1, i / segments]]
    for i in range(segments):
        k = 2 * i
        tris += [k, k + 1, k + 3, k, k + 3, k + 2]
    return {"vertices": vertices, "uv": uv, "normals": [[0, 1, 0]] * len(vertices), "submeshes": [tris]}


def square_mesh(half, y):
    """A flat square on the floor, uv across it."""
    corners = [(-half, y, -half), (half, y, -half), (half, y, half), (-half, y, half)]
    return {"vertices": [_v(p) for p in corners], "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
            "normals": [[0, 1, 0]] * 4, "submeshes": [[0, 2, 1, 0, 3, 2]]}


def hologram_mesh(r0, r1, height, picture, segments=24):
    """The beam (an open cone from r0 at its source to r1 at `height`, uv.y up it) and, at its
    top, the picture: a square `picture` across whose uv.x is offset by 2 so the shader tells
    it from the beam; the shader turns it to the viewer."""
    vertices, uv, tris = [], [], []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        c, s = math.cos(a), math.sin(a)
        vertices += [_v((r0 * c, 0, r0 * s)), _v((r1 * c, height, r1 * s))]
        uv += [[i / segments, 0], [i / segments, 1]]
    for i in range(segments):
        k = 2 * i
        tris += [k, k + 2, k + 3, k, k + 3, k + 1]
    base = len(vertices)
    h = picture / 2
    # The picture's corners: x across and z up in the turned square, y its centre's height.
    top = height + h * 0.6
    for (x, z), (u, v) in zip([(-h, -h), (h, -h), (h, h), (-h, h)], [(0, 0), (1, 0), (1, 1), (0, 1)]):
        vertices.append(_v((x, top, z)))
        uv.append([u + 2, v])
    tris += [base, base + 1, base + 2, base, base + 2, base + 3]
    return {"vertices": vertices, "uv": uv, "normals": [[0, 0, 1]] * len(vertices), "submeshes": [tris]}


def write_assets(pack_dir, scale=1.0, color=(0.45, 0.85, 1.0), picture=None, lift=0.036, prefix=""):
    """The shader, the three meshes and their materials in a folder; sizes are for the scene's
    puck (0.06 across) times `scale`, the ring `lift` above the floor (the puck's lid); `picture`
    is the hologram's texture asset. Asset paths are given as the folder's holder sees them:
    `prefix` names the folder where that is not a pack's own root."""
    shader = prefix + _write(pack_dir, "shaders/puck.shader", SHADER)

    def material(name, part, extra=None):
        props = {"_Part": part, "_Color": list(color) + [1]}
        props.update(extra or {})
        return prefix + _json(pack_dir, "materials/%s.mat.json" % name,
                              {"shader": "Kestrani/Puck", "shaderAsset": {"asset": shader}, "properties": props})

    def mesh(name, doc):
        return prefix + _json(pack_dir, "meshes/%s.mesh.json" % name, doc)

    s = scale
    hologram_extra = {"_MainTex": {"asset": picture}} if picture else {}
    return {
        "ring_mesh": mesh("puck_ring", ring_mesh(0.02 * s, 0.11 * s, lift * s)),
        "shadow_mesh": mesh("puck_shadow", square_mesh(0.16 * s, 0.002 * s)),
        "hologram_mesh": mesh("puck_hologram", hologram_mesh(0.02 * s, 0.07 * s, 0.2 * s, 0.12 * s)),
        "ring_material": material("puck_ring", 0),
        "shadow_material": material("puck_shadow", 1),
        "hologram_material": material("puck_hologram", 2, hologram_extra),
    }


def _drawn(comp, mesh, material):
    return [comp("MeshFilter", mesh={"asset": mesh}),
            comp("MeshRenderer", materials=[{"asset": material}], shadowCastingMode=0, receiveShadows=False)]


def add_light(p, comp, ref, puck, assets):
    """The ring, shadow and hologram under `puck`; returns the puck controller's renderer and
    hologram fields."""
    ring = p.add("PuckRing", puck, components=_drawn(comp, assets["ring_mesh"], assets["ring_material"]))
    shadow = p.add("PuckShadow", puck, components=_drawn(comp, assets["shadow_mesh"], assets["shadow_material"]))
    hologram = p.add("PuckHologram", puck, position=[0, 0.036, 0],
                     components=_drawn(comp, assets["hologram_mesh"], assets["hologram_material"]))
    p.objects[hologram - 1]["components"].append(
        comp("HologramAnimationController", HologramRenderer=ref(hologram, "MeshRenderer"), LightBeanScaleX=1.0))
    return {"PuckRenderer": ref(ring, "MeshRenderer"), "ShadowRenderer": ref(shadow, "MeshRenderer"),
            "HologramRenderer": ref(hologram, "MeshRenderer"),
            "HologramController": ref(hologram, "HologramAnimationController")}
