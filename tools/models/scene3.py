"""Scene 3, tea by the pond: a tea table by a marsh pond with a kettle that whistles its
opinions, a cup, frogs on lily pads and a swarm of water striders; the child stands up, takes
its cup (looking at the kettle first, reaching for the cup) and sips. The fob on the stump, the
bounty puck and the water itself are its secrets."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "modelgen"))
from glb import Gltf, merge  # noqa: E402
from rig import Clip, quat_euler  # noqa: E402
from shapes import ellipsoid, frustum, torus, transformed  # noqa: E402
import story_kit  # noqa: E402
import world  # noqa: E402

from character import FOLLOW, NEUTRAL, pose  # noqa: E402

TRIGGERS = ("StartLoop", "Up", "Sip", "Reset")
LENGTHS = {"StartLoop": 4.0, "Up": 1.5, "CupLoop": 3.0, "Sip": 2.0, "Return": 1.2, "FinalLoop": 2.0, "Reset": 0.9}
# The pond's meadow, a deeper green than the shared marsh so it holds its colour in the sun:
# ground, ground shade, earth, earth dark, rock, tree, tree dark, water.
world.GROUNDS.setdefault("meadow", ((0.30, 0.50, 0.22), (0.24, 0.42, 0.20), (0.40, 0.28, 0.20), (0.28, 0.20, 0.16),
                                    (0.46, 0.48, 0.44), (0.16, 0.38, 0.22), (0.10, 0.28, 0.18), (0.22, 0.48, 0.60)))
POND = (0.3, 0.28)  # the terrain's pond, 0.15 across
SWARM_LAYER, RIPPLE_LAYER = 8, 9
HAND = "Armature/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R"
HEAD = "Armature/Hips/Spine/Chest/Head"

# The pond's water: a glossy surface that mirrors the sky by "_ReflectIntensity", bent by the
# ripples the ripple camera draws into "_NormalEffectTex" and shaded where the swarm the second
# camera draws into "_ParticleTex" skates; both textures cover the square of side
# "_EffectSize" centred on "_EffectCenter" (the two cameras' view). It takes part in the reveal.
WATER_SHADER = """@shader Kestrani/Water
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
"""


def _breeze(t):
    return (2 * math.sin(t * 1.9), 4 * math.sin(t * 1.2 + 1), 2 * math.sin(t * 2.5))


def child_clips():
    still = pose(NEUTRAL, Spine=(0, 0, 0), Chest=(0, 0, 0), Head=(0, 0, 0), **{"Hips@t": (0, 0, 0)})
    legs = {b: (0, 0, 0) for b in ("UpperLeg.L", "UpperLeg.R", "LowerLeg.L", "LowerLeg.R", "Foot.L", "Foot.R")}
    squat = {"UpperLeg.L": (-60, 0, 6), "UpperLeg.R": (-60, 0, -6), "LowerLeg.L": (62, 0, 0),
             "LowerLeg.R": (62, 0, 0), "Foot.L": (-4, 0, 0), "Foot.R": (-4, 0, 0), "Hips@t": (0, -0.05, -0.01)}
    sit = pose(still, squat, Spine=(6, 0, 0), UpperArm_L=(-20, 0, 10), UpperArm_R=(-20, 0, -10))
    hold = pose(still, legs, UpperArm_R=(-62, 10, -6), LowerArm_R=(-50, 0, 0), UpperArm_L=(-30, -10, 12),
                LowerArm_L=(-40, 0, 0), Head=(4, 0, 0))
    wobble = {"Scarf1": _breeze, "Scarf2": lambda t: tuple(1.4 * v for v in _breeze(t - 0.3))}
    return [
        # Sits on its heels by the table, nodding along to the kettle.
        Clip("StartLoop", LENGTHS["StartLoop"], [
            (0.0, pose(sit), "smooth"),
            (1.0, pose(Head=(6, 24, 6), Spine=(8, 6, 0)), "smooth"),
            (2.0, pose(Head=(-4, 20, -4)), "smooth"),
            (3.0, pose(Head=(6, 26, 6), Spine=(6, 4, 0)), "smooth"),
            (4.0, pose(sit), "smooth"),
        ], loop=True, wobble=wobble, lag=FOLLOW),
        # Pushes itself up and takes the cup with both hands.
        Clip("Up", LENGTHS["Up"], [
            (0.0, pose(sit), "smooth"),
            (0.35, pose(Spine=(26, 0, 0), Head=(10, 0, 0), UpperArm_L=(10, 0, 20), UpperArm_R=(10, 0, -20)), "in"),
            (0.8, pose(legs, Spine=(-6, 0, 0), Head=(-8, 0, 0), **{"Hips@t": (0, 0.01, 0)}), "out"),
            (1.2, pose(hold, Spine=(10, 0, 0)), "back"),
            (1.5, pose(hold), "smooth"),
        ], wobble=wobble, lag=FOLLOW),
        # Holds the cup and blows on it.
        Clip("CupLoop", LENGTHS["CupLoop"], [
            (0.0, pose(hold), "smooth"),
            (1.0, pose(hold, Head=(12, -4, 4), Spine=(4, 0, 0)), "smooth"),
            (2.0, pose(hold, Head=(0, 6, -3)), "smooth"),
            (3.0, pose(hold), "smooth"),
        ], loop=True, wobble=wobble, lag=FOLLOW),
        # Tips the cup up, sips, and shivers with delight.
        Clip("Sip", LENGTHS["Sip"], [
            (0.0, pose(hold), "smooth"),
            (0.5, pose(hold, UpperArm_R=(-96, 10, -6), LowerArm_R=(-70, 0, 0), Head=(-18, 0, 0), Spine=(-6, 0, 0)), "smooth"),
            (1.2, pose(Head=(-22, 0, 0)), "smooth"),
            (1.45, pose(hold, Chest=(0, 0, 6)), "smooth"),
            (1.7, pose(Chest=(0, 0, -6)), "smooth"),
            (2.0, pose(hold, Chest=(0, 0, 0)), "smooth"),
        ], wobble=wobble, lag=FOLLOW),
        # Puts the cup back on the table.
        Clip("Return", LENGTHS["Return"], [
            (0.0, pose(hold), "smooth"),
            (0.6, pose(hold, Spine=(24, 0, 0), Head=(12, 0, 0), UpperArm_R=(-50, 10, -6)), "smooth"),
            (1.2, pose(still, legs), "back"),
        ], wobble=wobble, lag=FOLLOW),
        Clip("FinalLoop", LENGTHS["FinalLoop"], [
            (0.0, pose(still, legs), "smooth"),
            (0.5, pose(UpperArm_L=(-10, 0, 40), UpperArm_R=(-10, 0, -40), Head=(-8, 0, 6), **{"Hips@t": (0, 0.015, 0)}),
             "out"),
            (1.0, pose(still), "in"),
            (1.5, pose(UpperArm_L=(-10, 0, 40), UpperArm_R=(-10, 0, -40), Head=(-8, 0, -6), **{"Hips@t": (0, 0.015, 0)}),
             "out"),
            (2.0, pose(still), "in"),
        ], loop=True, wobble=wobble, lag=FOLLOW),
        Clip("Reset", LENGTHS["Reset"], [
            (0.0, pose(still, legs), "smooth"),
            (0.9, pose(sit), "smooth"),
        ], wobble=wobble, lag=FOLLOW),
    ]


def child_controller(model):
    e = story_kit.event
    return story_kit.story_controller(model, TRIGGERS, [
        ("StartLoop", True, [{"to": "Up", "duration": 0.2, "conditions": [{"parameter": "Up"}]}],
         [e(0.0, "SetLookAtConfig", 0), e(0.0, "SetIkPositionConfig", -1)]),
        ("Up", False, [{"to": "CupLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.2}],
         [e(0.2, "SetLookAtConfig", 1), e(0.9, "SetIkPositionConfig", 0)]),
        ("CupLoop", True, [{"to": "Sip", "duration": 0.2, "conditions": [{"parameter": "Sip"}]}], []),
        ("Sip", False, [{"to": "Return", "hasExitTime": True, "exitTime": 1.0, "duration": 0.2}],
         [e(0.1, "SetIkPositionConfig", -1), e(0.55, "PlaySip")]),
        ("Return", False, [{"to": "FinalLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.25}],
         [e(0.2, "SetLookAtConfig", 0)]),
        ("FinalLoop", True, [], [e(0.05, "PlaySound", {"asset": "audio/chime.wav"})]),
        ("Reset", False, [{"to": "StartLoop", "duration": 0.3, "conditions": [{"parameter": "StartLoop"}]},
                          {"to": "StartLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.3}],
         [e(0.0, "SetIkPositionConfig", -1)]),
    ], "CharacterAnimationBehaviour")


def tea_table():
    """A low round table with a saucer, a cup, and a kettle whose lid rattles."""
    g = Gltf()
    m_wood = world._mat(g, "TableWood", (0.62, 0.42, 0.28), 0.7)
    m_cloth = world._mat(g, "TableCloth", (0.95, 0.92, 0.86), 0.85)
    m_china = world._mat(g, "China", (0.96, 0.96, 0.98), 0.25)
    m_blue = world._mat(g, "ChinaBlue", (0.32, 0.46, 0.78), 0.3)
    m_kettle = world._mat(g, "Kettle", (0.80, 0.36, 0.26), 0.35, 0.4)
    g.node("Table", None, mesh=g.mesh("Table", [
        g.primitive(merge([frustum((0, 0.11, 0), (0, 0.125, 0), 0.16, 0.16, 24)]), m_wood),
        g.primitive(merge([frustum((0, 0.125, 0), (0, 0.128, 0), 0.14, 0.14, 24)]), m_cloth),
        g.primitive(merge([frustum((math.cos(a) * 0.11, 0, math.sin(a) * 0.11), (math.cos(a) * 0.1, 0.11, math.sin(a) * 0.1),
                                   0.01, 0.008, 6) for a in (0.4, 2.5, 4.6)]), m_wood),
        g.primitive(frustum((-0.06, 0.128, 0.05), (-0.06, 0.131, 0.05), 0.03, 0.032, 16), m_china)]))
    g.node("Cup", None, translation=[-0.06, 0.131, 0.05], mesh=g.mesh("Cup", [
        g.primitive(frustum((0, 0, 0), (0, 0.03, 0), 0.014, 0.02, 14), m_china),
        g.primitive(torus((0, 0.027, 0), 0.019, 0.002, 14, 4), m_blue),
        g.primitive(transformed(torus((0, 0, 0), 0.008, 0.0025, 10, 4), rotate_deg=(90, 0, 0), translate=(0.02, 0.016, 0)),
                    m_china)]))
    kettle = g.node("Kettle", None, translation=[0.05, 0.128, -0.03], mesh=g.mesh("Kettle", [
        g.primitive(merge([ellipsoid((0, 0.04, 0), (0.045, 0.04, 0.045), 8, 14, 0.8),
                           frustum((0.035, 0.03, 0), (0.075, 0.07, 0), 0.01, 0.005, 8)]), m_kettle),
        g.primitive(transformed(torus((0, 0, 0), 0.03, 0.004, 14, 4), rotate_deg=(90, 0, 0), translate=(-0.03, 0.06, 0)),
                    m_blue)]))
    lid = g.node("Lid", kettle, translation=[0, 0.078, 0], mesh=g.mesh("Lid", [
        g.primitive(merge([frustum((0, 0, 0), (0, 0.008, 0), 0.024, 0.018, 12),
                           ellipsoid((0, 0.012, 0), (0.006, 0.006, 0.006), 4, 6)]), m_blue)]))

    def rattle(t):  # the kettle's opinion: a burst of rattling every few seconds
        k = max(0.0, math.sin(t * math.pi / 2)) ** 6
        return quat_euler((8 * k * math.sin(t * 40), 0, 6 * k * math.cos(t * 33)))

    world.anim_channels(g, "Idle", [(lid, "rotation", rattle, 4.0),
                                    (lid, "translation", lambda t: (0, 0.078 + 0.004 * abs(math.sin(t * 40)) *
                                                                    max(0.0, math.sin(t * math.pi / 2)) ** 6, 0), 4.0),
                                    (kettle, "rotation", lambda t: quat_euler((0, 0, 2 * max(0.0, math.sin(t * math.pi / 2))
                                                                                ** 6 * math.sin(t * 25))), 4.0)])
    return g


def frogs():
    """Two frogs on lily pads; their throats swell now and then."""
    g = Gltf()
    m_pad = world._mat(g, "LilyPad", (0.30, 0.58, 0.30), 0.6)
    m_frog = world._mat(g, "Frog", (0.46, 0.72, 0.30), 0.5)
    m_belly = world._mat(g, "FrogBelly", (0.90, 0.92, 0.64), 0.6)
    m_eye = world._mat(g, "FrogEye", (0.08, 0.08, 0.1), 0.2)
    tracks = []
    for i, (x, z, yaw) in enumerate(((0.05, 0.05, 30), (-0.06, -0.04, -60))):
        pad = g.node("Pad%d" % i, None, translation=[x, 0, z], rotation=list(quat_euler((0, yaw, 0))), mesh=g.mesh("Pad", [
            g.primitive(frustum((0, 0, 0), (0, 0.003, 0), 0.04, 0.04, 14), m_pad)]))
        frog = g.node("Frog%d" % i, pad, translation=[0, 0.003, 0], mesh=g.mesh("Frog", [
            g.primitive(merge([ellipsoid((0, 0.014, 0), (0.018, 0.013, 0.022), 6, 10),
                               ellipsoid((0.016, 0.006, -0.01), (0.007, 0.005, 0.012), 4, 6),
                               ellipsoid((-0.016, 0.006, -0.01), (0.007, 0.005, 0.012), 4, 6)]), m_frog),
            g.primitive(merge([ellipsoid((s * 0.008, 0.026, 0.012), (0.005, 0.005, 0.005), 4, 6) for s in (1, -1)]),
                        m_eye)]))
        throat = g.node("Throat%d" % i, frog, translation=[0, 0.008, 0.016], scale=[0.6] * 3, mesh=g.mesh("Throat", [
            g.primitive(ellipsoid((0, 0, 0), (0.009, 0.007, 0.007), 4, 8), m_belly)]))
        off = i * 1.3
        tracks.append((throat, "scale", lambda t, o=off: (0.6 + 0.6 * max(0.0, math.sin((t + o) * math.pi)) ** 8,) * 3, 3.0))
        tracks.append((frog, "translation", lambda t, o=off: (0, 0.003 + 0.004 * max(0.0, math.sin((t + o) * math.pi * 2 / 3))
                                                               ** 12, 0), 3.0))
    world.anim_channels(g, "Idle", tracks)
    return g


def stump_fob():
    """A tree stump with a little lantern fob hung on a twig."""
    g = Gltf()
    m_bark = world._mat(g, "Bark", (0.44, 0.30, 0.22), 0.9)
    m_ring = world._mat(g, "StumpTop", (0.78, 0.62, 0.42), 0.8)
    m_fob = world._mat(g, "FobBody", (0.28, 0.30, 0.36), 0.35, 0.7)
    m_glow = world._mat(g, "FobGlow", (0.55, 0.95, 0.7), 0.3, emissive=(0.4, 0.9, 0.6))
    g.node("Stump", None, mesh=g.mesh("Stump", [
        g.primitive(frustum((0, 0, 0), (0, 0.09, 0), 0.06, 0.05, 12), m_bark),
        g.primitive(frustum((0, 0.09, 0), (0, 0.092, 0), 0.048, 0.048, 12), m_ring),
        g.primitive(merge([frustum((0.02, 0.092, 0), (0.02, 0.13, 0.02), 0.004, 0.003, 5)]), m_bark),
        g.primitive(frustum((0.02, 0.1, 0.02), (0.02, 0.116, 0.02), 0.008, 0.006, 8), m_fob),
        g.primitive(ellipsoid((0.02, 0.096, 0.02), (0.007, 0.007, 0.007), 4, 6), m_glow)]))
    return g


def controller_idle(model):
    return {"parameters": [], "layers": [{"name": "Base", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": model + "#Idle", "loop": True, "transitions": []}]}]}


def build(mp):
    d = os.path.join(mp.PACKS, "scene3")
    terrain = mp.write_model(d, "terrain.glb", mp.hologram(world.terrain("meadow", pond=True), ground=True))
    child = mp.write_model(d, "kestrani.glb", mp.hologram(story_kit.character_with_clips("marsh", child_clips())))
    table = mp.write_model(d, "table.glb", mp.hologram(tea_table()))
    frog_m = mp.write_model(d, "frogs.glb", mp.hologram(frogs()))
    stump = mp.write_model(d, "stump.glb", mp.hologram(stump_fob()))
    puck = mp.write_model(d, "puck.glb", mp.hologram(world.puck()))
    m_dust = mp.write_particle_material(d, "mote", "Particles/Alpha Blended", (1.0, 0.95, 0.8, 0.8))
    m_fly = mp.write_particle_material(d, "firefly", "Particles/Additive", (0.8, 1.0, 0.5, 1))
    m_ring = mp.write_particle_material(d, "ripple", "Particles/Additive", (0.8, 0.95, 1.0, 0.8))
    m_steam = mp.write_particle_material(d, "steam", "Particles/Alpha Blended", (1, 1, 1, 0.5))
    c_child = mp.write_json(d, "kestrani.controller.json", child_controller(child))
    c_table = mp.write_json(d, "table.controller.json", controller_idle(table))
    c_frogs = mp.write_json(d, "frogs.controller.json", controller_idle(frog_m))
    c_puck = mp.write_json(d, "puck.controller.json", mp.puck_controller(puck))
    comp, ref, attach, h = mp.comp, mp.ref, mp.attach, world.height
    px, pz = POND
    water_y = h(px, pz) + 0.008

    p = mp.Prefab()
    root = p.add("Scene3")
    t = p.add("Terrain", root, model={"asset": terrain},
              components=[comp("BoxCollider", center=[0, 0.0, 0], size=[1.5, 0.12, 1.5])])
    os.makedirs(os.path.join(d, "shaders"), exist_ok=True)
    with open(os.path.join(d, "shaders", "water.shader"), "w") as f:
        f.write(WATER_SHADER)
    m_water = mp.write_json(d, "materials/water.mat.json", {
        "shader": "Kestrani/Water", "shaderAsset": {"asset": "shaders/water.shader"},
        "properties": {"_EffectCenter": [px, water_y, pz, 0], "_EffectSize": 0.3, "_Hologram": 1,
                       "_TerrainMask": 1}})
    ground = p.add("Terrain", t, node="Terrain")
    # The pond's water is the ground's second material, drawn by the water shader.
    attach(p, ground, comp("RendererMaterialSlot", Renderer=ref(ground, "MeshRenderer"), Index=1,
                           Material={"asset": m_water}))
    tb = p.add("TeaTable", root, position=[-0.12, h(-0.12, -0.08), -0.08], euler=[0, 20, 0], model={"asset": table},
               components=[mp.animator(c_table), story_kit.audio("audio/kettle.wav", volume=0.35)])
    kettle_at = p.add("KettleLook", tb, position=[0.05, 0.17, -0.03])
    cup_at = p.add("CupReach", tb, position=[-0.06, 0.15, 0.05])
    p.add("Steam", tb, position=[0.125, 0.2, -0.03], components=mp.particles(
        5, [1.0, 1.6], [0.03, 0.06], [0.012, 0.024], (1, 1, 1), max_particles=16,
        shape={"shapeType": 0, "radius": 0.005}, gravity=-0.01, noise={"strength": 0.02, "frequency": 1.0},
        material=m_steam))
    ch = p.add("Characters", root)
    k = p.add("Kestrani", ch, position=[-0.2, h(-0.2, 0.14), 0.14], euler=[0, 160, 0], scale=[1.1, 1.1, 1.1],
              model={"asset": child}, components=[
                  comp("Animator", controller={"asset": c_child},
                       ikBones={"rightHand": HAND, "head": HEAD}),
                  story_kit.audio(group="Ambient")])
    ki = p.add("KestraniInteraction", k, position=[0, 0.25, 0],
               components=[comp("CapsuleCollider", isTrigger=True, radius=0.28, height=0.9)])
    p.add("Frogs", root, position=[px, water_y, pz], model={"asset": frog_m}, components=[mp.animator(c_frogs)])

    props = p.add("Secrets", root)
    st = p.add("Stump", props, position=[-0.45, h(-0.45, 0.3), 0.3], euler=[0, 30, 0], model={"asset": stump},
               components=[comp("SphereCollider", isTrigger=True, center=[0, 0.08, 0], radius=0.12),
                           story_kit.audio("audio/fob.ogg", volume=0.7)])
    fl = p.add("FobLight", st, position=[0.02, 0.1, 0.02],
               components=[mp.light("point", (0.5, 1.0, 0.6), 0.0, range=0.5),
                           comp("LightEffects", LightEffectType=2, State=1, LightInstensityMin=0.5,
                                LightInstensityMax=1.3, TimeInterval=0.5)])
    pk = p.add("Puck", props, position=[0.45, h(0.45, -0.12) - 0.006, -0.12], euler=[0, -20, 0], model={"asset": puck},
               components=[mp.animator(c_puck), comp("SphereCollider", isTrigger=True, center=[0, 0.03, 0], radius=0.1),
                           story_kit.audio("audio/chime.wav", volume=0.7)])
    p.add("PuckGlow", pk, position=[0, 0.05, 0], components=[mp.light("point", (0.4, 0.8, 1.0), 0.3, range=0.35)])
    water = p.add("Water", props, position=[px, water_y, pz],
                  components=[comp("BoxCollider", isTrigger=True, center=[0, 0, 0], size=[0.3, 0.02, 0.3]),
                              story_kit.audio("audio/water.wav", volume=0.8)])
    ripples = p.add("Ripples", water, layer=RIPPLE_LAYER, components=mp.particles(
        0, [0.8, 1.0], [0.0, 0.0], [0.03, 0.05], (0.85, 0.95, 1.0), max_particles=60, play=False,
        gravity=0.0, wind=False, material=m_ring))
    p.add("RippleCamera", water, layer=RIPPLE_LAYER, position=[0, 0.3, 0], euler=[90, 0, 0], components=[comp(
        "Camera", orthographic=True, orthographicSize=0.15, nearClipPlane=0.05, farClipPlane=0.6, clearFlags=2,
        backgroundColor=[0, 0, 0, 1], cullingMask=1 << RIPPLE_LAYER, depth=-2)])
    swarm = p.add("Swarm", root, layer=SWARM_LAYER, position=[px, water_y + 0.004, pz], components=[
        comp("BoxCollider", isTrigger=True, center=[0, 0, 0], size=[0.22, 0.01, 0.22])] + mp.particles(
        0, [1, 1], [0, 0], [0.008, 0.012], (0.2, 0.18, 0.14), max_particles=20, play=False, gravity=0.0, wind=False,
        shape={"shapeType": 5, "scale": [0.18, 0.001, 0.18]}, fade=False, material=m_dust))
    p.add("SwarmCamera", swarm, layer=SWARM_LAYER, position=[0, 0.3, 0], euler=[90, 0, 0], components=[comp(
        "Camera", orthographic=True, orthographicSize=0.15, nearClipPlane=0.05, farClipPlane=0.6, clearFlags=2,
        backgroundColor=[0, 0, 0, 1], cullingMask=1 << SWARM_LAYER, depth=-2)])

    fx = p.add("Effects", root)
    dust = p.add("Dust", fx, position=[0, 0.3, 0], components=mp.particles(
        12, [3, 5], [0.01, 0.03], [0.004, 0.008], (1.0, 0.95, 0.8), max_particles=70,
        shape={"shapeType": 5, "scale": [1.3, 0.5, 1.3]}, noise={"strength": 0.03, "frequency": 0.5}, material=m_dust))
    flies = p.add("Fireflies", fx, position=[0.1, 0.25, 0.1], active=False, components=mp.particles(
        6, [3, 4], [0.01, 0.04], [0.008, 0.014], (0.8, 1.0, 0.5), max_particles=30,
        shape={"shapeType": 5, "scale": [1.0, 0.35, 1.0]}, noise={"strength": 0.08, "frequency": 0.6}, material=m_fly))
    second = p.add("SecondaryLight", fx, position=[0.2, 0.9, 0.6], euler=[50, 200, 0],
                   components=[mp.light("spot", (1.0, 0.92, 0.8), 1.5, range=2.0, spotAngle=120)])
    ambient = p.add("Ambient", fx, components=[story_kit.audio("audio/ambient_day.ogg", loop=True, volume=0.5)])
    attach(p, root, comp("SceneAudioController", AudioAmbientSources=[ref(ambient, "AudioSource")]))

    attach(p, k, comp("ChildAnimationControllerSC3", Animator=ref(k, "Animator"), SipAudio={"asset": "audio/sip.wav"},
                      ActionAudioSource=ref(k, "AudioSource")),
           comp("IKCharacterController", Animator=ref(k, "Animator"),
                LookAtConfigs=[{"Target": ref(kettle_at, "Transform"), "Weight": 0.6},
                               {"Target": ref(cup_at, "Transform"), "Weight": 0.8}],
                IKPositionConfigs=[{"IkTypeConfigs": [{"Type": 3, "Target": ref(cup_at, "Transform"), "Weight": 0.5}]}]))
    sc3 = ref(k, "ChildAnimationControllerSC3")
    assets = mp.indicators.write_assets(d)
    main, alternative = mp.indicators.add_pair(p, comp, ref, ki, assets, at=(0, 0.32, 0), arrow_at=(0, 0.28, 0))
    hint = mp.indicators.hints(main, alternative, 2)
    attach(p, ki, mp.interaction(2, sc3, "SetAnimationState", 1, **hint),
           mp.interaction(2, sc3, "SetAnimationState", 2, **hint))
    attach(p, st, comp("FobAnimationControllerSC3", AudioSource=ref(st, "AudioSource"), FobLight=ref(fl, "LightEffects")))
    attach(p, pk, comp("BountyPuckAnimationController", Type=1),
           comp("PuckAnimationControllerSC3", PuckAnimationController=ref(pk, "BountyPuckAnimationController")))
    attach(p, swarm, comp("SwarmParticleController", LimitCollider=ref(swarm, "BoxCollider"),
                          SwarmParticles=ref(swarm, "ParticleSystem"), KrillCamera=ref(swarm + 1, "Camera"),
                          GroundRenderer=ref(ground, "MeshRenderer"), RadiusLimit=0.06, MoveSpeed=0.8,
                          MultiplierAvoidDistance=1.5))
    secrets = [(st, "FobAnimationControllerSC3"), (pk, "PuckAnimationControllerSC3"),
               (water, "WaterAnimationControllerSC3")]
    for obj, kind in secrets:
        # The water stays enabled after it is found, so it goes on rippling under the finger.
        keep = {"DisabeOnInteract": False} if obj == water else {}
        attach(p, obj, mp.interaction(0, ref(obj, kind), "Action", **keep))
    attach(p, water, comp("WaterAnimationControllerSC3", interactionController=ref(water, "InteractionController"),
                          SwarmController=ref(swarm, "SwarmParticleController"), RippleCamera=ref(ripples + 1, "Camera"),
                          GroundRenderer=ref(ground, "MeshRenderer"), AudioSource=ref(water, "AudioSource"),
                          RippleParticles=ref(ripples, "ParticleSystem")))
    mp.reveal(p, root, t, ground)

    flow = p.add("SceneFlow", root)
    day_at = p.add("SecondaryDay", flow, position=[0.2, 0.9, 0.6], euler=[50, 200, 0])
    night_at = p.add("SecondaryNight", flow, position=[0.3, 0.5, 0.4], euler=[45, 220, 0])
    day = p.add("Day", flow, components=[comp(
        "SceneConfigSC3", Particles=ref(dust, "ParticleSystem"), EnvironmentAudio={"asset": "audio/ambient_day.ogg"},
        ReflectIntensity=0.8, SecundaryLightTransform=ref(day_at, "Transform"), SecundaryLightAngle=110,
        SecundaryLightIntensity=0.15)])
    night = p.add("Night", flow, components=[comp(
        "SceneConfigSC3", Particles=ref(flies, "ParticleSystem"), EnvironmentAudio={"asset": "audio/ambient_night.ogg"},
        ReflectIntensity=0.3, SecundaryLightTransform=ref(night_at, "Transform"), SecundaryLightAngle=80,
        SecundaryLightIntensity=0.45)])
    attach(p, flow, comp(
        "SceneFlowManagerSC3", SceneAudioController=ref(root, "SceneAudioController"),
        TerrainController=ref(t, "TerrainAnimationController"), AnimationControllers=[sc3],
        EasterEggControllers=[ref(o, kind) for o, kind in secrets],
        SceneActions=[ref(ki, "InteractionController"), ref(ki, "InteractionController", 1)],
        SceneEasterEggs=[ref(o, "InteractionController") for o, _ in secrets],
        hologramEffectController=ref(root, "HologramEffectController"),
        sceneConfigDay=ref(day, "SceneConfigSC3"), sceneConfigNight=ref(night, "SceneConfigSC3"),
        ParticlesDust=ref(dust, "ParticleSystem"), ParticlesFireflies=ref(flies, "ParticleSystem"),
        secundaryLight=ref(second, "Light"), WaterRenderer=ref(ground, "MeshRenderer")))
    mp.light_scene(p, root, flow, d, ((1.0, 0.95, 0.85), 1.1), ((0.5, 0.65, 0.9), 0.35),
                   [((0.3, 0.3, 0.28), (0.7, 1.0, 0.6), 0.35, 0.8), ((-0.12, 0.4, -0.08), (1.0, 0.8, 0.55), 0.4, 1.0)])
    p.add("Forward", root, tag="SceneForward", position=[0, 0, 0.5])
    p.write(os.path.join(d, "Scene.prefab.json"))
