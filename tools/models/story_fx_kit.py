"""What the campfire and the cliff generators share: the child figure with a story's clips
(its scene-1 moves renamed and new ones added), an animator controller of the story's states
with the animation events that drive the effects, a prop animator in step with the figure, an
additive glow shader whose strength is "_Emission", the figure's look targets, and the audio
sources of a pack."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import character  # noqa: E402
from rig import add_clip  # noqa: E402

HEAD = "Armature/Hips/Spine/Chest/Head"

GLOW_SHADER = """@shader Kestrani/Glow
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
"""


def renamed(clip, name):
    clip.name = name
    return clip


def figure(palette, extra_clips, names):
    """The explorer in `palette` with scene 1's clips renamed by `names` (old: new) plus
    `extra_clips`."""
    g = character.build(palette, set())
    nodes = {n["name"]: i for i, n in enumerate(g.doc["nodes"])}
    rest = {n: off for n, _, off in character.BONES}
    for clip in character.clips():
        if clip.name in names:
            add_clip(g, renamed(clip, names[clip.name]), nodes, rest)
    for clip in extra_clips:
        add_clip(g, clip, nodes, rest)
    return g


def event(time, function, argument=None):
    e = {"time": time, "function": function}
    if argument is not None:
        e["argument"] = argument
    return e


def look(time, config):
    """An event that turns the figure's head toward its look target `config` (-1: none)."""
    return event(time, "SetLookAtConfig", config)


def figure_animator(mp, controller):
    """The figure's animator with its head free to turn toward a look target."""
    return mp.comp("Animator", controller={"asset": controller}, ikBones={"head": HEAD})


def looks_at(mp, animator, targets):
    """The figure's look targets, (transform, weight) in the order its events select them."""
    return mp.comp("IKCharacterController", Animator=animator,
                   LookAtConfigs=[{"Target": t, "Weight": w} for t, w in targets])


def clip_asset(path):
    return {"asset": path}


def story_controller(mp, model, states, triggers, any_reset=True):
    """states: (name, clip, loop, transitions, events); every state tells the figure's story
    controller when it is entered."""
    c = model + "#"
    out = []
    for name, clip, loop, transitions, events in states:
        s = mp.state(name, c + clip, loop, transitions)
        if events:
            s["events"] = events
        out.append(s)
    layer = {"name": "Base", "defaultState": states[0][0], "states": out}
    if any_reset:
        layer["anyStateTransitions"] = [{"to": "Reset", "canTransitionToSelf": False, "duration": 0.3,
                                         "conditions": [{"parameter": "Reset"}]}]
    return mp.with_behaviour({"parameters": [{"name": n, "type": "Trigger"} for n in triggers],
                              "layers": [layer]}, "CharacterAnimationBehaviour")


def aux_controller(mp, model, idle, moves, triggers):
    """A prop in step with the figure: each trigger of `moves` (trigger: (clip, next state)) plays
    its clip, then the prop rests in the next state's loop; "Reset" and "StartLoop" bring it to
    `idle`. Loops are named after their clips."""
    c = model + "#"
    loops = sorted({nxt for _, nxt in moves.values()} | {idle})
    to_moves = [mp.on(t, t, 0.15) for t in moves]
    states = [mp.state(n, c + n, True, to_moves + ([mp.on("StartLoop", idle, 0.2)] if n != idle else []))
              for n in loops]
    states += [mp.state(t, c + clip, False, [mp.after(nxt, 0.2)]) for t, (clip, nxt) in moves.items()]
    idle_first = sorted(states, key=lambda s: s["name"] != idle)
    return {"parameters": [{"name": n, "type": "Trigger"} for n in triggers],
            "layers": [{"name": "Base", "defaultState": idle, "states": idle_first,
                        "anyStateTransitions": [{"to": idle, "canTransitionToSelf": False, "duration": 0.2,
                                                 "conditions": [{"parameter": "Reset"}]}]}]}


def glow_assets(pack_dir, mp, color):
    """The glow shader, a flat disc mesh and its material; returns (mesh, material)."""
    import json
    shader = "shaders/glow.shader"
    os.makedirs(os.path.join(pack_dir, "shaders"), exist_ok=True)
    os.makedirs(os.path.join(pack_dir, "meshes"), exist_ok=True)
    os.makedirs(os.path.join(pack_dir, "materials"), exist_ok=True)
    with open(os.path.join(pack_dir, shader), "w") as f:
        f.write(GLOW_SHADER)
    mesh = "meshes/glow_disc.mesh.json"
    h = 0.5
    with open(os.path.join(pack_dir, mesh), "w") as f:
        json.dump({"vertices": [[-h, 0, -h], [h, 0, -h], [h, 0, h], [-h, 0, h]],
                   "uv": [[0, 0], [1, 0], [1, 1], [0, 1]], "normals": [[0, 1, 0]] * 4,
                   "submeshes": [[0, 2, 1, 0, 3, 2]]}, f, indent=1)
        f.write("\n")
    material = mp.write_json(pack_dir, "materials/glow.mat.json", {
        "shader": "Kestrani/Glow", "shaderAsset": {"asset": shader},
        "properties": {"_Color": list(color) + [1], "_Emission": 0, "_Hologram": 1}})  # dark until lit
    return mesh, material


def drawn(mp, mesh, material):
    return [mp.comp("MeshFilter", mesh={"asset": mesh}),
            mp.comp("MeshRenderer", materials=[{"asset": material}], shadowCastingMode=0, receiveShadows=False)]


def sound(mp, clip, loop=False, volume=1.0, group="mixer:Master"):
    return mp.comp("AudioSource", clip={"asset": clip}, outputAudioMixerGroup={"asset": group}, playOnAwake=False,
                   loop=loop, volume=volume)


def ambient(mp, p, parent):
    """The scene's ambient loop: one source the flow's look gives its clip."""
    src = p.add("Ambient", parent, components=[mp.comp("AudioSource", outputAudioMixerGroup={"asset": "mixer:Ambient"},
                                                       playOnAwake=False, loop=True, volume=0.8)])
    mp.attach(p, src, mp.comp("SceneAudioController", AudioAmbientSources=[mp.ref(src, "AudioSource")]))
    return src


def mend_normals(g):
    """Gives the zero normals of degenerate triangles (where the ground's skirt meets itself) an
    upward one, so every normal is of unit length as glTF asks."""
    import struct
    for mesh in g.doc["meshes"]:
        for prim in mesh["primitives"]:
            acc = g.doc["accessors"][prim["attributes"]["NORMAL"]]
            view = g.doc["bufferViews"][acc["bufferView"]]
            at, count = view["byteOffset"] + acc.get("byteOffset", 0), acc["count"]
            for i in range(count):
                x, y, z = struct.unpack_from("<3f", g.bin, at + 12 * i)
                if x * x + y * y + z * z < 1e-12:
                    struct.pack_into("<3f", g.bin, at + 12 * i, 0.0, 1.0, 0.0)
    return g
