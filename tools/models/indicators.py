"""The hint indicators of a scene's story actions: a glowing dot that invites a tap and an arrow
that turns toward the viewer and asks them to walk closer. Both are small meshes of our own with
a pack shader whose "_Alpha" the indicator components fade in and out."""
import json
import os

# Pack shader: "_Billboard" 1 turns the quad to the camera and draws a soft round glow with a
# white core (the dot); 0 draws the mesh as it is, a flat shape lit from within (the arrow).
# Alpha blended rather than added, so the hint shows on bright snow as on a dark room.
SHADER = """@shader Kestrani/Indicator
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
"""


def _vec(v):
    return [round(x, 5) for x in v]


def dot_mesh(size):
    """A square `size` across in its own XY plane (the shader turns it to the camera). Two unused
    points before and behind it give the bounds the depth the turned square can take."""
    h = size / 2
    return {"vertices": [_vec(p) for p in ((-h, -h, 0), (h, -h, 0), (h, h, 0), (-h, h, 0), (0, 0, -h), (0, 0, h))],
            "uv": [[0, 0], [1, 0], [1, 1], [0, 1], [0.5, 0.5], [0.5, 0.5]],
            "normals": [[0, 0, 1]] * 6,
            "submeshes": [[0, 1, 2, 0, 2, 3]]}


def arrow_mesh(length, width):
    """A flat arrow in the object's YZ plane pointing down (-Y), its face toward +X: the arrow
    component turns +X toward the camera. Its tip sits at the origin. uv.x is 1 along the middle
    and 0 at the outline, for the shader's bright spine."""
    head = length * 0.45
    shaft = width * 0.2
    # middle line: tip, head base, shaft top; outline points left (-Z) and right (+Z)
    points = [
        ((0, 0, 0), 1),  # 0 tip
        ((0, head, -width / 2), 0),  # 1 head left
        ((0, head, width / 2), 0),  # 2 head right
        ((0, head, 0), 1),  # 3 head middle
        ((0, head, -shaft), 0),  # 4 shaft bottom left
        ((0, head, shaft), 0),  # 5 shaft bottom right
        ((0, length, -shaft), 0),  # 6 shaft top left
        ((0, length, shaft), 0),  # 7 shaft top right
        ((0, length, 0), 1),  # 8 shaft top middle
        ((0, head, 0), 1),  # 9 shaft bottom middle
    ]
    triangles = [0, 1, 3, 0, 3, 2,  # head
                 4, 9, 8, 4, 8, 6, 9, 5, 7, 9, 7, 8]  # shaft, in two halves round its middle
    return {"vertices": [_vec(p) for p, _ in points], "uv": [[m, 0] for _, m in points],
            "normals": [[1, 0, 0]] * len(points), "submeshes": [triangles]}


def _write(pack_dir, name, text):
    path = os.path.join(pack_dir, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    return name


def _json(pack_dir, name, doc):
    return _write(pack_dir, name, json.dumps(doc, indent=1) + "\n")


def write_assets(pack_dir, color=(1.0, 0.82, 0.35)):
    """The shader, the two meshes and their materials in a pack; returns the asset paths."""
    shader = _write(pack_dir, "shaders/indicator.shader", SHADER)

    def material(name, billboard):
        return _json(pack_dir, "materials/%s.mat.json" % name, {
            "shader": "Kestrani/Indicator", "shaderAsset": {"asset": shader},
            "properties": {"_Color": list(color) + [1], "_Alpha": 0, "_Billboard": billboard}})

    return {"dot_mesh": _json(pack_dir, "meshes/indicator_dot.mesh.json", dot_mesh(0.16)),
            "arrow_mesh": _json(pack_dir, "meshes/indicator_arrow.mesh.json", arrow_mesh(0.11, 0.08)),
            "dot_material": material("indicator_dot", 1), "arrow_material": material("indicator_arrow", 0)}


def _drawn(comp, mesh, material):
    # Light of their own: they cast no shadow and take none.
    return [comp("MeshFilter", mesh={"asset": mesh}),
            comp("MeshRenderer", materials=[{"asset": material}], shadowCastingMode=0, receiveShadows=False)]


def add_pair(p, comp, ref, parent, assets, at, arrow_at):
    """A dot at `at` and an arrow whose tip is at `arrow_at`, both under `parent`; returns the
    references an interaction's main and alternative indicator fields take."""
    dot = p.add("TapIndicator", parent, position=list(at),
                components=_drawn(comp, assets["dot_mesh"], assets["dot_material"]))
    p.objects[dot - 1]["components"].append(comp("DotIndicatorController", ObjectRenderer=ref(dot, "MeshRenderer")))
    arrow = p.add("WalkIndicator", parent, position=list(arrow_at),
                  components=_drawn(comp, assets["arrow_mesh"], assets["arrow_material"]))
    p.objects[arrow - 1]["components"].append(comp(
        "ArrowIndicatorController", ObjectRenderer=ref(arrow, "MeshRenderer"), ArrowObject=ref(arrow)))
    return ref(dot, "DotIndicatorController"), ref(arrow, "ArrowIndicatorController")


def hints(main, alternative, alternative_type):
    """An interaction's two-stage hint: the dot with the tap message after the usual 5 s, then
    the arrow with the walk-closer message 10 s later."""
    return {"MainIndicatorController": main, "TimeToShowMainIndicator": 5, "ShowMainIndicatorUIMessage": True,
            "AlternativeType": alternative_type, "AlternativeIndicatorController": alternative,
            "TimeToShowAlternativeIndicator": 10, "ShowAlternativeIndicatorUIMessage": True}
