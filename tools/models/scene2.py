"""Scene 2, the wandering pram: a lane at dusk between two lanterns, a pram that rolls by
itself and the child who chases it, stands up to look and opens its hood; the old arm, a
detonator that wakes at the ending and the bounty puck are its secrets."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "modelgen"))
from glb import Gltf, merge  # noqa: E402
from rig import Clip, quat_euler  # noqa: E402
from shapes import ellipsoid, frustum, merge_tinted, tint, tinted_primitive, torus, transformed  # noqa: E402
import character  # noqa: E402
import story_kit  # noqa: E402
import world  # noqa: E402

from character import FOLLOW, NEUTRAL, pose  # noqa: E402

TRIGGERS = ("StartLoop", "Up", "Open", "Reset")
LENGTHS = {"StartLoop": 4.0, "Up": 1.6, "PramLoop": 3.0, "Open": 2.2, "FinalLoop": 2.0, "Reset": 0.9}
WHEEL = 0.045
# The lane's verge at dusk, deeper than the shared ember ground so it keeps its colour:
# ground, ground shade, earth, earth dark, rock, tree, tree dark, water.
world.GROUNDS.setdefault("dusk", ((0.56, 0.42, 0.30), (0.48, 0.34, 0.26), (0.44, 0.26, 0.20), (0.30, 0.18, 0.15),
                                  (0.50, 0.36, 0.32), (0.30, 0.40, 0.22), (0.22, 0.30, 0.18), (0.80, 0.50, 0.26)))


def _breeze(t):
    return (3 * math.sin(t * 2.3), 5 * math.sin(t * 1.1 + 1), 2 * math.sin(t * 2.9))


def child_clips():
    still = pose(NEUTRAL, Spine=(0, 0, 0), Chest=(0, 0, 0), Head=(0, 0, 0), **{"Hips@t": (0, 0, 0)})
    legs = {b: (0, 0, 0) for b in ("UpperLeg.L", "UpperLeg.R", "LowerLeg.L", "LowerLeg.R", "Foot.L", "Foot.R")}
    crouch = {"UpperLeg.L": (-30, 0, 0), "UpperLeg.R": (-30, 0, 0), "LowerLeg.L": (46, 0, 0),
              "LowerLeg.R": (46, 0, 0), "Foot.L": (-16, 0, 0), "Foot.R": (-16, 0, 0)}
    tiptoe = {"Foot.L": (24, 0, 0), "Foot.R": (24, 0, 0), "Hips@t": (0, 0.012, 0)}
    look = pose(still, Head=(-4, -38, 0), Spine=(2, -12, 0))  # towards the pram, at its left
    reach = pose(look, UpperArm_R=(-70, -20, -10), LowerArm_R=(-20, 0, 0), Spine=(10, -18, 0))
    wobble = {"Scarf1": _breeze, "Scarf2": lambda t: tuple(1.5 * v for v in _breeze(t - 0.3))}
    return [
        # Waits on the lane, glancing at the pram that creaks to and fro on its own.
        Clip("StartLoop", LENGTHS["StartLoop"], [
            (0.0, pose(look, legs), "smooth"),
            (1.2, pose(look, Head=(-8, -48, 4), Spine=(3, -14, 0), **{"Hips@t": (0.003, -0.002, 0)}), "smooth"),
            (2.0, pose(Head=(4, 10, -3), Spine=(0, 4, 0)), "smooth"),
            (3.0, pose(Head=(-6, -42, 2), UpperArm_L=(-4, 0, 16)), "smooth"),
            (4.0, pose(look), "smooth"),
        ], loop=True, wobble=wobble, lag=FOLLOW),
        # Startled: ducks, springs up on its toes, then peers over at the pram.
        Clip("Up", LENGTHS["Up"], [
            (0.0, pose(look, legs), "smooth"),
            (0.3, pose(crouch, Spine=(18, -10, 0), Head=(12, -30, 0), UpperArm_L=(20, 0, 18), UpperArm_R=(20, 0, -18),
                       **{"Hips@t": (0, -0.024, 0)}), "in"),
            (0.62, pose(legs, tiptoe, Spine=(-12, -16, 0), Head=(-16, -40, 0), UpperArm_L=(-40, 0, 40),
                        UpperArm_R=(-40, 0, -40), **{"Hips@t": (0, 0.03, 0)}), "out"),
            (1.1, pose(reach, tiptoe), "back"),
            (1.6, pose(reach, Foot_L=(10, 0, 0), Foot_R=(10, 0, 0), **{"Hips@t": (0, 0.006, 0)}), "smooth"),
        ], wobble=wobble, lag=FOLLOW),
        # Holds the pram's handle and rocks with it.
        Clip("PramLoop", LENGTHS["PramLoop"], [
            (0.0, pose(reach, legs), "smooth"),
            (1.5, pose(reach, Spine=(14, -16, 0), UpperArm_R=(-64, -20, -10), Head=(0, -30, 4),
                       **{"Hips@t": (0, -0.004, 0.006)}), "smooth"),
            (3.0, pose(reach, **{"Hips@t": (0, 0, 0)}), "smooth"),
        ], loop=True, wobble=wobble, lag=FOLLOW),
        # Lifts the hood with both hands, leans back in surprise, claps.
        Clip("Open", LENGTHS["Open"], [
            (0.0, pose(reach, legs), "smooth"),
            (0.35, pose(UpperArm_L=(-80, 30, 10), LowerArm_L=(-30, 0, 0), UpperArm_R=(-84, -24, -10),
                        Spine=(16, -20, 0), Head=(8, -30, 0)), "smooth"),
            (0.8, pose(UpperArm_L=(-140, 30, 10), UpperArm_R=(-140, -24, -10), Spine=(-8, -14, 0), Head=(-18, -30, 0),
                       **{"Hips@t": (0, 0.004, -0.01)}), "out"),
            (1.3, pose(NEUTRAL, UpperArm_L=(-60, -30, 20), UpperArm_R=(-60, 30, -20), LowerArm_L=(-50, 0, 0),
                       LowerArm_R=(-50, 0, 0), Spine=(-6, -8, 0), Head=(-10, -24, 4)), "back"),
            (1.55, pose(UpperArm_L=(-60, -40, 30), UpperArm_R=(-60, 40, -30)), "smooth"),
            (1.8, pose(UpperArm_L=(-60, -30, 20), UpperArm_R=(-60, 30, -20)), "smooth"),
            (2.2, pose(still, Head=(-6, -30, 0)), "smooth"),
        ], wobble=wobble, lag=FOLLOW),
        # Done: bounces beside the open pram, arms up.
        Clip("FinalLoop", LENGTHS["FinalLoop"], [
            (0.0, pose(still, legs, Head=(-6, -30, 0)), "smooth"),
            (0.5, pose(UpperArm_L=(-20, 0, 50), UpperArm_R=(-20, 0, -50), Head=(-10, -20, 8),
                       **{"Hips@t": (0, 0.016, 0)}), "out"),
            (1.0, pose(still, Head=(-6, -30, 0)), "in"),
            (1.5, pose(UpperArm_L=(-20, 0, 50), UpperArm_R=(-20, 0, -50), Head=(-10, -38, -8),
                       **{"Hips@t": (0, 0.016, 0)}), "out"),
            (2.0, pose(still, Head=(-6, -30, 0)), "in"),
        ], loop=True, wobble=wobble, lag=FOLLOW),
        Clip("Reset", LENGTHS["Reset"], [
            (0.0, pose(still, legs), "smooth"),
            (0.4, pose(Chest=(0, 0, 5), Head=(0, -20, -6)), "smooth"),
            (0.9, pose(look), "smooth"),
        ], wobble=wobble, lag=FOLLOW),
    ]


def child_controller(model):
    return story_kit.story_controller(model, TRIGGERS, [
        ("StartLoop", True, [{"to": "Up", "duration": 0.2, "conditions": [{"parameter": "Up"}]}], []),
        ("Up", False, [{"to": "PramLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.2}], []),
        ("PramLoop", True, [{"to": "Open", "duration": 0.2, "conditions": [{"parameter": "Open"}]}], []),
        ("Open", False, [{"to": "FinalLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.25}],
         [story_kit.event(0.75, "PlayOpen")]),
        ("FinalLoop", True, [], [story_kit.event(0.05, "PlaySound", {"asset": "audio/cheer.wav"})]),
        ("Reset", False, [{"to": "StartLoop", "duration": 0.3, "conditions": [{"parameter": "StartLoop"}]},
                          {"to": "StartLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.3}], []),
    ], "CharacterAnimationBehaviour")


def pram_controller(model):
    """The pram's states carry the child's names and lengths, so the mirrored triggers keep the
    two in step."""
    return story_kit.story_controller(model, TRIGGERS, [
        ("StartLoop", True, [{"to": "Up", "duration": 0.2, "conditions": [{"parameter": "Up"}]}], []),
        ("Up", False, [{"to": "PramLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.2}], []),
        ("PramLoop", True, [{"to": "Open", "duration": 0.2, "conditions": [{"parameter": "Open"}]}], []),
        ("Open", False, [{"to": "FinalLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.25}], []),
        ("FinalLoop", True, [], []),
        ("Reset", False, [{"to": "StartLoop", "duration": 0.3, "conditions": [{"parameter": "StartLoop"}]},
                          {"to": "StartLoop", "hasExitTime": True, "exitTime": 1.0, "duration": 0.3}], []),
    ])


def _smooth(k):
    k = min(max(k, 0.0), 1.0)
    return k * k * (3 - 2 * k)


def pram():
    """A big-wheeled pram with a folding hood; something glowing waits inside."""
    g = Gltf()
    m_body = world._mat(g, "PramBody", (0.36, 0.52, 0.70), 0.55)
    m_trim = world._mat(g, "PramTrim", (0.95, 0.90, 0.80), 0.7)
    m_metal = world._mat(g, "PramMetal", (0.30, 0.30, 0.34), 0.35, 0.7)
    m_tyre = world._mat(g, "PramTyre", (0.12, 0.11, 0.12), 0.8)
    m_glow = world._mat(g, "PramGlow", (1.0, 0.85, 0.5), 0.4, emissive=(1.0, 0.7, 0.3))
    root = g.node("Pram", None)
    body = g.node("Body", root, translation=[0, 0.11, 0], mesh=g.mesh("Body", [
        g.primitive(ellipsoid((0, 0.03, 0), (0.075, 0.055, 0.13), 8, 14, 0.6), m_body),
        g.primitive(torus((0, 0.075, 0), 0.07, 0.008, 20, 5), m_trim),
        g.primitive(merge([frustum((0, -0.03, z), (0, -0.06, z), 0.006, 0.006, 6) for z in (-0.08, 0.08)]), m_metal)]))
    hood = g.node("Hood", body, translation=[0, 0.07, -0.07], mesh=g.mesh("Hood", [
        g.primitive(ellipsoid((0, 0.02, 0.03), (0.072, 0.07, 0.06), 8, 12, 0.1), m_body),
        g.primitive(torus((0, 0.0, 0.03), 0.071, 0.006, 18, 4), m_trim)]))
    g.node("Handle", body, translation=[0, 0.06, -0.13], mesh=g.mesh("Handle", [
        g.primitive(merge([frustum((s * 0.05, 0, 0), (s * 0.05, 0.1, -0.06), 0.005, 0.005, 6) for s in (1, -1)] +
                          [transformed(frustum((-0.06, 0, 0), (0.06, 0, 0), 0.009, 0.009, 8),
                                       translate=(0, 0.1, -0.06))]), m_metal)]))
    glow = g.node("Glow", body, translation=[0, 0.05, 0.01], scale=[0.001] * 3, mesh=g.mesh("Glow", [
        g.primitive(merge([ellipsoid((0, 0, 0), (0.03, 0.03, 0.03), 6, 10)] +
                          [ellipsoid((math.cos(a) * 0.045, 0.01, math.sin(a) * 0.045), (0.008,) * 3, 4, 6)
                           for a in (0.3, 2.2, 4.1)]), m_glow)]))
    wheels = []
    for side, sx in (("L", 1), ("R", -1)):
        for end, z in (("F", 0.085), ("B", -0.085)):
            w = g.node("Wheel" + end + side, root, translation=[sx * 0.07, WHEEL, z], mesh=g.mesh("Wheel", [
                g.primitive(transformed(torus((0, 0, 0), WHEEL - 0.006, 0.007, 18, 5), rotate_deg=(0, 0, 90)), m_tyre),
                g.primitive(merge([transformed(frustum((0, -WHEEL + 0.008, 0), (0, WHEEL - 0.008, 0), 0.002, 0.002, 4),
                                               rotate_deg=(a, 0, 0)) for a in (0, 60, 120)]), m_metal)]))
            wheels.append(w)

    def roll(path):  # path(t) -> z: the pram rolls along its length, its wheels turning with it
        return [(root, "translation", lambda t: (0, 0, path(t)), None)] + [
            (w, "rotation", lambda t: quat_euler((math.degrees(path(t) / WHEEL), 0, 0)), None) for w in wheels]

    def clip(name, tracks):
        length = LENGTHS[name]
        world.anim_channels(g, name, [(n, p, f, length) for n, p, f, _ in tracks])

    closed = lambda t: quat_euler((0, 0, 0))  # noqa: E731
    hidden = lambda t: (0.001,) * 3  # noqa: E731
    # It wanders: forward, a pause, back again, as if pushed by nobody.
    clip("StartLoop", roll(lambda t: 0.05 * math.sin(t * math.pi / 2)) + [
        (hood, "rotation", closed, None), (glow, "scale", hidden, None),
        (body, "rotation", lambda t: quat_euler((2.5 * math.sin(t * math.pi), 0, 0)), None)])
    # The jolt when the child springs up: a lurch forward, a bounce back.
    clip("Up", roll(lambda t: 0.06 * math.sin(min(t / 1.2, 1) * math.pi) * (1 - t / 3)) + [
        (body, "rotation", lambda t: quat_euler((-8 * math.sin(min(t / 0.6, 1) * math.pi), 0, 0)), None),
        (hood, "rotation", closed, None)])
    clip("PramLoop", roll(lambda t: 0.018 * math.sin(t * 2 * math.pi / 3)) + [
        (body, "rotation", lambda t: quat_euler((3 * math.sin(t * 2 * math.pi / 3 + 0.6), 0, 0)), None),
        (hood, "rotation", closed, None), (glow, "scale", hidden, None)])
    # The hood folds back (with a little overshoot) and the glow swells out of the pram.
    clip("Open", roll(lambda t: 0.0) + [
        (hood, "rotation", lambda t: quat_euler((-120 * world._pulse(t, 0.35, 0.5, 100.0) / 1.15, 0, 0)), None),
        (glow, "scale", lambda t: (max(_smooth((t - 0.8) / 0.6) * (1 + 0.2 * math.sin(max(t - 0.8, 0) * 9)
                                                                    * math.exp(-max(t - 1.4, 0) * 3)), 0.001),) * 3,
         None)])
    clip("FinalLoop", roll(lambda t: 0.01 * math.sin(t * math.pi)) + [
        (hood, "rotation", lambda t: quat_euler((-118, 0, 0)), None),
        (glow, "scale", lambda t: (1 + 0.12 * math.sin(t * 2 * math.pi),) * 3, None),
        (glow, "translation", lambda t: (0, 0.05 + 0.012 * abs(math.sin(t * math.pi)), 0.01), None)])
    clip("Reset", roll(lambda t: 0.0) + [
        (hood, "rotation", lambda t: quat_euler((-118 * (1 - _smooth(t / 0.7)), 0, 0)), None),
        (glow, "scale", lambda t: (max(1 - _smooth(t / 0.4), 0.001),) * 3, None)])
    return g


def lane():
    """Cobbles across the patch and two lanterns on posts, their glass lit."""
    g = Gltf()
    m_matte = world._mat(g, "LaneMatte", (1, 1, 1), 0.9)
    m_glass = world._mat(g, "LanternGlass", (1.0, 0.78, 0.45), 0.3, emissive=(1.0, 0.6, 0.25))
    h = world.height
    stones = []
    for i in range(34):
        x = -0.62 + i * 0.038
        for j, z in enumerate((-0.07, 0.0, 0.07)):
            dz = 0.012 * math.sin(i * 2.3 + j)
            c = (0.50, 0.44, 0.42) if (i + j) % 3 else (0.42, 0.37, 0.36)
            stones.append(tint(ellipsoid((x, h(x, z + dz) + 0.002, z + dz), (0.017, 0.006, 0.03), 3, 6), c))
    posts, glass = [], []
    for x, z in LANTERNS:
        y = h(x, z)
        posts.append(tint(frustum((x, y, z), (x, y + 0.42, z), 0.012, 0.009, 8), (0.16, 0.15, 0.18)))
        posts.append(tint(frustum((x, y + 0.42, z), (x, y + 0.5, z), 0.03, 0.022, 6), (0.16, 0.15, 0.18)))
        posts.append(tint(frustum((x, y + 0.5, z), (x, y + 0.53, z), 0.034, 0.0, 6), (0.16, 0.15, 0.18)))
        glass.append(ellipsoid((x, y + 0.46, z), (0.022, 0.03, 0.022), 5, 8))
    g.node("Lane", None, mesh=g.mesh("Lane", [tinted_primitive(g, merge_tinted(stones + posts), m_matte),
                                              g.primitive(merge(glass), m_glass)]))
    return g


LANTERNS = [(-0.45, -0.2), (0.48, -0.16)]


def detonator():
    """A little box with a plunger and a lamp on top."""
    g = Gltf()
    m_box = world._mat(g, "DetonatorBox", (0.62, 0.22, 0.18), 0.6)
    m_metal = world._mat(g, "DetonatorMetal", (0.32, 0.32, 0.36), 0.35, 0.7)
    m_lamp = world._mat(g, "DetonatorLamp", (1.0, 0.3, 0.2), 0.3, emissive=(0.9, 0.15, 0.08))
    from glb import box
    g.node("Detonator", None, mesh=g.mesh("Detonator", [
        g.primitive(box((0, 0.03, 0), (0.08, 0.06, 0.06)), m_box),
        g.primitive(merge([frustum((0, 0.06, 0), (0, 0.1, 0), 0.004, 0.004, 6),
                           transformed(frustum((-0.03, 0, 0), (0.03, 0, 0), 0.006, 0.006, 6), translate=(0, 0.1, 0))]),
                    m_metal),
        g.primitive(ellipsoid((0.028, 0.066, 0.02), (0.008, 0.008, 0.008), 4, 6), m_lamp)]))
    return g


def build(mp):
    """Writes content/packs/scene2 with the helpers of make_packs (`mp`)."""
    d = os.path.join(mp.PACKS, "scene2")
    terrain = mp.write_model(d, "terrain.glb", mp.hologram(world.terrain("dusk", pond=False), ground=True))
    lane_m = mp.write_model(d, "lane.glb", mp.hologram(lane()))
    child = mp.write_model(d, "kestrani.glb", mp.hologram(story_kit.character_with_clips("ember", child_clips())))
    pram_m = mp.write_model(d, "pram.glb", mp.hologram(pram()))
    arm = mp.write_model(d, "arm.glb", mp.hologram(world.robot_arm()))
    puck = mp.write_model(d, "puck.glb", mp.hologram(world.puck()))
    det = mp.write_model(d, "detonator.glb", mp.hologram(detonator()))
    m_ember = mp.write_particle_material(d, "ember", "Particles/Additive", (1.0, 0.7, 0.35, 1))
    m_dust = mp.write_particle_material(d, "mote", "Particles/Alpha Blended", (1.0, 0.9, 0.8, 0.7))
    c_child = mp.write_json(d, "kestrani.controller.json", child_controller(child))
    c_pram = mp.write_json(d, "pram.controller.json", pram_controller(pram_m))
    c_arm = mp.write_json(d, "arm.controller.json", mp.prop_controller(arm, "Idle", "Action"))
    c_puck = mp.write_json(d, "puck.controller.json", mp.puck_controller(puck))
    comp, ref, attach, h = mp.comp, mp.ref, mp.attach, world.height

    p = mp.Prefab()
    root = p.add("Scene2")
    t = p.add("Terrain", root, model={"asset": terrain},
              components=[comp("BoxCollider", center=[0, 0.0, 0], size=[1.5, 0.12, 1.5])])
    ground = p.add("Terrain", t, node="Terrain")
    p.add("Lane", root, model={"asset": lane_m})
    ch = p.add("Characters", root)
    k = p.add("Kestrani", ch, position=[-0.16, h(-0.16, 0.08), 0.1], euler=[0, 150, 0], scale=[1.1, 1.1, 1.1],
              model={"asset": child}, components=[mp.animator(c_child), story_kit.audio(group="Ambient")])
    ki = p.add("KestraniInteraction", k, position=[0, 0.25, 0],
               components=[comp("CapsuleCollider", isTrigger=True, radius=0.28, height=0.9)])
    pr = p.add("Pram", ch, position=[0.08, h(0.08, -0.02) - 0.004, -0.02], euler=[0, 100, 0], scale=[1.2, 1.2, 1.2],
               model={"asset": pram_m},
               components=[mp.animator(c_pram), story_kit.audio("audio/pram_loop.ogg", loop=True, volume=0.6)])
    p.add("PramGlowLight", pr, position=[0, 0.2, 0], components=[mp.light("point", (1.0, 0.75, 0.4), 0.25, range=0.5)])
    props = p.add("Secrets", root)
    arm_at = p.add("Arm", props, position=[-0.42, h(-0.42, 0.3) - 0.02, 0.3], euler=[0, 40, 0], model={"asset": arm},
                   components=[mp.animator(c_arm), comp("SphereCollider", isTrigger=True, center=[0, 0.12, 0], radius=0.16),
                               story_kit.audio("audio/arm.wav", volume=0.8)])
    arm_fx = p.add("ArmParticles", arm_at, position=[0, 0.05, 0], components=mp.particles(
        0, [0.6, 1.1], [0.15, 0.4], [0.012, 0.03], (0.9, 0.7, 0.5), max_particles=60, play=False,
        shape={"shapeType": 0, "radius": 0.06}, gravity=0.1, wind=False, material=m_dust))
    spark_fx = p.add("SparkParticles", arm_at, position=[0.0, 0.25, 0.04], components=mp.particles(
        0, [0.25, 0.5], [0.3, 0.7], [0.006, 0.012], (1.0, 0.7, 0.3), max_particles=40, play=False,
        shape={"shapeType": 0, "radius": 0.02}, gravity=0.3, wind=False, material=m_ember))
    dt = p.add("Detonator", props, position=[0.36, h(0.36, 0.32), 0.32], euler=[0, -30, 0], model={"asset": det},
               components=[comp("BoxCollider", isTrigger=True, center=[0, 0.05, 0], size=[0.16, 0.14, 0.14]),
                           story_kit.audio(volume=0.7)])
    dl = p.add("DetonatorLamp", dt, position=[0.028, 0.09, 0.02],
               components=[mp.light("point", (1.0, 0.25, 0.15), 0.0, range=0.35),
                           comp("LightEffects", LightEffectType=2, State=1, LightInstensityMin=0.2,
                                LightInstensityMax=0.9, TimeInterval=0.25)])
    pk = p.add("Puck", props, position=[0.5, h(0.5, 0.12) - 0.006, 0.12], euler=[0, -20, 0], model={"asset": puck},
               components=[mp.animator(c_puck), comp("SphereCollider", isTrigger=True, center=[0, 0.03, 0], radius=0.1)])
    p.add("PuckGlow", pk, position=[0, 0.05, 0], components=[mp.light("point", (0.4, 0.8, 1.0), 0.3, range=0.35)])

    fx = p.add("Effects", root)
    fires, grounds = [], []
    for i, (x, z) in enumerate(LANTERNS):
        y = h(x, z)
        f = p.add("LanternLight%d" % (i + 1), fx, position=[x, y + 0.46, z], components=[
            mp.light("point", (1.0, 0.66, 0.32), 1.2, range=0.9),
            comp("LightEffects", LightEffectType=1, State=0, LightInstensityMin=1, LightInstensityMax=2, TimeInterval=0.12)])
        gl = p.add("LanternGround%d" % (i + 1), fx, position=[x, y + 0.06, z + 0.05], components=[
            mp.light("point", (1.0, 0.55, 0.25), 0.6, range=0.45),
            comp("LightEffects", LightEffectType=1, State=0, LightInstensityMin=1, LightInstensityMax=2, TimeInterval=0.16)])
        p.add("Embers%d" % (i + 1), f, components=mp.particles(
            6, [1.2, 2.0], [0.02, 0.06], [0.004, 0.008], (1.0, 0.7, 0.35), max_particles=20,
            shape={"shapeType": 0, "radius": 0.02}, gravity=-0.02, noise={"strength": 0.05, "frequency": 1.2},
            material=m_ember))
        fires.append(f)
        grounds.append(gl)
    p.add("DuskMotes", fx, position=[0, 0.35, 0], components=mp.particles(
        14, [3, 5], [0.01, 0.03], [0.004, 0.008], (1.0, 0.85, 0.6), max_particles=80,
        shape={"shapeType": 5, "scale": [1.3, 0.5, 1.3]}, noise={"strength": 0.03, "frequency": 0.5}, material=m_dust))
    second = p.add("SecondaryLight", fx, position=[0.3, 0.9, 0.6], euler=[50, 200, 0],
                   components=[mp.light("spot", (1.0, 0.75, 0.55), 1.5, range=2.0, spotAngle=120)])
    ambient = p.add("Ambient", fx, components=[story_kit.audio("audio/ambient_dusk.ogg", loop=True, volume=0.5)])
    attach(p, root, comp("SceneAudioController",
                         AudioAmbientSources=[ref(ambient, "AudioSource")]))

    # The story, wired to its world.
    attach(p, k, comp("KestraniChildAnimationControllerSC2", Animator=ref(k, "Animator"), AuxAnimator=ref(pr, "Animator"),
                      UpAudio={"asset": "audio/up.wav"}, OpenAudio={"asset": "audio/open.wav"},
                      LoopAudioSource=ref(pr, "AudioSource"), ActionAudioSource=ref(k, "AudioSource"),
                      DetonatorController=ref(dt, "DetonatorAnimationControllerSC2")))
    sc2 = ref(k, "KestraniChildAnimationControllerSC2")
    assets = mp.indicators.write_assets(d)
    main, alternative = mp.indicators.add_pair(p, comp, ref, ki, assets, at=(0, 0.32, 0), arrow_at=(0, 0.28, 0))
    hint = mp.indicators.hints(main, alternative, 2)
    attach(p, ki, mp.interaction(2, sc2, "SetAnimationState", 1, **hint),
           mp.interaction(2, sc2, "SetAnimationState", 2, **hint))
    attach(p, arm_at, comp("ArmAnimationControllerSC2", AudioSource=ref(arm_at, "AudioSource"),
                           ArmParticles=ref(arm_fx, "ParticleSystem"), SparkParticles=ref(spark_fx, "ParticleSystem")))
    attach(p, dt, comp("DetonatorAnimationControllerSC2", LoopAudio={"asset": "audio/detonator_loop.ogg"},
                       DeactivateAudio={"asset": "audio/detonator_off.wav"}, AudioSource=ref(dt, "AudioSource"),
                       DetonatorLight=ref(dl, "LightEffects")))
    attach(p, pk, comp("BountyPuckAnimationController", Type=1),
           comp("PuckAnimationControllerSC2", PuckAnimationController=ref(pk, "BountyPuckAnimationController")))
    secrets = [(arm_at, "ArmAnimationControllerSC2"), (dt, "DetonatorAnimationControllerSC2"),
               (pk, "PuckAnimationControllerSC2")]
    for obj, kind in secrets:
        attach(p, obj, mp.interaction(0, ref(obj, kind), "Action"))
    mp.reveal(p, root, t, ground)

    flow = p.add("SceneFlow", root)
    day_at = p.add("SecondaryDay", flow, position=[0.3, 0.9, 0.6], euler=[50, 200, 0])
    night_at = p.add("SecondaryNight", flow, position=[-0.2, 0.7, 0.5], euler=[60, 160, 0])
    day = p.add("Day", flow, components=[comp(
        "SceneConfigSC2", LightInstensityMin=0.5, LightInstensityMax=0.8, GroundLightInstensityMin=0.2,
        GroundLightInstensityMax=0.4, SecundaryLightTransform=ref(day_at, "Transform"), SecundaryLightAngle=110,
        SecundaryLightIntensity=0.15)])
    night = p.add("Night", flow, components=[comp(
        "SceneConfigSC2", LightInstensityMin=1.1, LightInstensityMax=1.8, GroundLightInstensityMin=0.5,
        GroundLightInstensityMax=0.9, SecundaryLightTransform=ref(night_at, "Transform"), SecundaryLightAngle=90,
        SecundaryLightIntensity=0.45)])
    attach(p, flow, comp(
        "SceneFlowManagerSC2", SceneAudioController=ref(root, "SceneAudioController"),
        TerrainController=ref(t, "TerrainAnimationController"), AnimationControllers=[sc2],
        EasterEggControllers=[ref(o, kind) for o, kind in secrets],
        SceneActions=[ref(ki, "InteractionController"), ref(ki, "InteractionController", 1)],
        SceneEasterEggs=[ref(o, "InteractionController") for o, _ in secrets],
        hologramEffectController=ref(root, "HologramEffectController"),
        sceneConfigDay=ref(day, "SceneConfigSC2"), sceneConfigNight=ref(night, "SceneConfigSC2"),
        fireLights=[ref(f, "LightEffects") for f in fires], fireLightsGround=[ref(gl, "LightEffects") for gl in grounds],
        secundaryLight=ref(second, "Light")))
    # Dusk by day (a low warm sun), a deep blue evening by night with the lanterns doing the work.
    mp.light_scene(p, root, flow, d, ((1.0, 0.74, 0.52), 0.95), ((0.45, 0.5, 0.9), 0.25),
                   [((0.0, 0.5, 0.3), (1.0, 0.7, 0.45), 0.3, 1.2)], day_ambient=(0.70, 0.55, 0.50))
    p.add("Forward", root, tag="SceneForward", position=[0, 0, 0.5])
    p.write(os.path.join(d, "Scene.prefab.json"))
