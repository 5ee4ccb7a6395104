"""The main character: a small explorer in a hooded parka with a scarf, a backpack and a scanner
fob in the right mitt, about 0.5 m tall. Rigged (19 joints), skinned, with the scene clips."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "modelgen"))
from glb import Gltf, merge  # noqa: E402
from rig import Clip, add_clip, add_skeleton, blend_y, rigid  # noqa: E402
from shapes import ellipsoid, frustum, merge_tinted, tint, tinted_primitive, torus, transformed  # noqa: E402

# name, parent, offset (glTF axes: +Y up, facing +Z, the character's left at +X)
BONES = [
    ("Hips", None, (0, 0.17, 0)),
    ("Spine", "Hips", (0, 0.06, 0)),
    ("Chest", "Spine", (0, 0.07, 0)),
    ("Head", "Chest", (0, 0.065, 0)),
    ("Scarf1", "Chest", (0.05, 0.045, -0.07)),
    ("Scarf2", "Scarf1", (0.004, -0.05, -0.008)),
    ("UpperArm.L", "Chest", (0.078, 0.02, 0)),
    ("LowerArm.L", "UpperArm.L", (0, -0.065, 0)),
    ("Hand.L", "LowerArm.L", (0, -0.058, 0)),
    ("UpperArm.R", "Chest", (-0.078, 0.02, 0)),
    ("LowerArm.R", "UpperArm.R", (0, -0.065, 0)),
    ("Hand.R", "LowerArm.R", (0, -0.058, 0)),
    ("UpperLeg.L", "Hips", (0.038, -0.012, 0)),
    ("LowerLeg.L", "UpperLeg.L", (0, -0.075, 0)),
    ("Foot.L", "LowerLeg.L", (0, -0.07, 0)),
    ("UpperLeg.R", "Hips", (-0.038, -0.012, 0)),
    ("LowerLeg.R", "UpperLeg.R", (0, -0.075, 0)),
    ("Foot.R", "LowerLeg.R", (0, -0.07, 0)),
    ("FobTip", "Hand.R", (0, -0.045, 0.012)),
]

PALETTES = {
    # parka, trim (fur), scarf and mitts, trousers, pack
    "snow": ((0.93, 0.42, 0.30), (0.98, 0.93, 0.84), (0.16, 0.62, 0.66), (0.20, 0.24, 0.40), (0.95, 0.72, 0.26)),
    "ember": ((0.30, 0.55, 0.75), (0.96, 0.90, 0.80), (0.95, 0.66, 0.22), (0.28, 0.22, 0.30), (0.72, 0.36, 0.24)),
    "marsh": ((0.95, 0.76, 0.30), (0.98, 0.94, 0.86), (0.48, 0.32, 0.62), (0.22, 0.30, 0.30), (0.86, 0.40, 0.32)),
    "forest": ((0.82, 0.30, 0.34), (0.97, 0.92, 0.84), (0.96, 0.80, 0.36), (0.20, 0.26, 0.36), (0.40, 0.56, 0.34)),
    "dust": ((0.38, 0.66, 0.62), (0.97, 0.93, 0.86), (0.93, 0.46, 0.30), (0.24, 0.24, 0.34), (0.90, 0.80, 0.56)),
}

NEUTRAL = {"UpperArm.L": (0, 0, 8), "UpperArm.R": (0, 0, -8), "LowerArm.L": (-8, 0, 0), "LowerArm.R": (-8, 0, 0)}
SCAN_ARM = {"UpperArm.R": (-88, 6, -4), "LowerArm.R": (-12, 0, 0), "UpperArm.L": (6, 0, 14), "LowerArm.L": (-14, 0, 0)}
FOLLOW = [("Scarf1", "Chest", 0.18, -0.9), ("Scarf1", "Spine", 0.18, -0.9), ("Scarf2", "Chest", 0.32, -0.8),
          ("Scarf2", "Spine", 0.32, -0.6)]


def pose(*dicts, **extra):
    out = {}
    for d in dicts:
        out.update(d)
    out.update({k.replace("_", "."): v for k, v in extra.items()})
    return out


def _scarf_breeze(t):
    import math
    return (4 * math.sin(t * 2.1), 6 * math.sin(t * 1.3 + 1), 3 * math.sin(t * 2.7))


def clips():
    import math
    still = pose(NEUTRAL, Spine=(0, 0, 0), Chest=(0, 0, 0), Head=(0, 0, 0), **{"Hips@t": (0, 0, 0)})
    scan_hold = pose(SCAN_ARM, Spine=(-3, 0, 0), Chest=(0, 0, 0), Head=(-7, 0, 0), **{"Hips@t": (0, 0, 0)})
    legs_straight = {b: (0, 0, 0) for b in ("UpperLeg.L", "UpperLeg.R", "LowerLeg.L", "LowerLeg.R", "Foot.L", "Foot.R")}
    crouch = {"UpperLeg.L": (-28, 0, 0), "UpperLeg.R": (-28, 0, 0), "LowerLeg.L": (44, 0, 0),
              "LowerLeg.R": (44, 0, 0), "Foot.L": (-16, 0, 0), "Foot.R": (-16, 0, 0)}
    breeze = {"Scarf1": _scarf_breeze, "Scarf2": lambda t: tuple(1.5 * v for v in _scarf_breeze(t - 0.3))}
    return [
        # Idle in the snow: breathes, looks about, shifts its weight; loops every 4 s.
        Clip("StartLoop", 4.0, [
            (0.0, pose(still, legs_straight), "smooth"),
            (1.0, pose(NEUTRAL, Head=(-6, 22, 2), Spine=(2, 4, 0), **{"Hips@t": (0.004, -0.003, 0)}), "smooth"),
            (1.8, pose(Head=(-6, 24, 2)), "smooth"),
            (2.6, pose(Head=(3, -16, -4), Spine=(3, -4, 0), UpperArm_L=(2, 0, 12), **{"Hips@t": (-0.004, -0.003, 0)}),
             "smooth"),
            (3.3, pose(Head=(2, -14, -4)), "smooth"),
            (4.0, pose(still), "smooth"),
        ], loop=True, wobble=dict(breeze, Chest=lambda t: (2 * math.sin(t * math.pi), 0, 0)), lag=FOLLOW),
        # Gathers itself (crouch, fob drawn back), springs up and points the fob, overshoots, settles.
        Clip("PreScan", 1.7, [
            (0.0, pose(still, legs_straight), "smooth"),
            (0.4, pose(crouch, Spine=(16, 0, 0), Chest=(6, 0, 0), Head=(10, 0, 0), UpperArm_R=(24, 0, -12),
                       LowerArm_R=(-30, 0, 0), UpperArm_L=(10, 0, 16), **{"Hips@t": (0, -0.022, 0.004)}), "smooth"),
            (0.78, pose(legs_straight, Spine=(-10, 0, 0), Chest=(-4, 0, 0), Head=(-14, 0, 0), UpperArm_R=(-104, 6, -4),
                        LowerArm_R=(-4, 0, 0), UpperArm_L=(4, 0, 22), LowerArm_L=(-20, 0, 0),
                        **{"Hips@t": (0, 0.012, 0)}), "out"),
            (1.15, pose(scan_hold), "back"),
            (1.7, pose(scan_hold), "smooth"),
        ], wobble=breeze, lag=FOLLOW),
        # Holds the fob out and waits: a slow sway, the head tilting as it listens.
        Clip("ScanLoop", 3.0, [
            (0.0, pose(scan_hold, legs_straight), "smooth"),
            (1.5, pose(scan_hold, Head=(-7, 6, 6), Spine=(-3, 3, 0), UpperArm_R=(-84, 8, -4)), "smooth"),
            (3.0, pose(scan_hold), "smooth"),
        ], loop=True, wobble=breeze, lag=FOLLOW),
        # Sweeps the fob across the ground: a small wind-up the other way, the sweep, an overshoot
        # back past the middle; the head follows a beat late and the scarf later still.
        Clip("Scan", 2.8, [
            (0.0, pose(scan_hold, legs_straight), "smooth"),
            (0.35, pose(Spine=(-2, 14, 0), Chest=(0, 8, 0), Head=(-6, 6, 0)), "smooth"),
            (1.35, pose(Spine=(-5, -28, 0), Chest=(0, -16, 0), UpperArm_R=(-80, 4, -4), **{"Hips@t": (0, -0.004, 0)}),
             "smooth"),
            (1.55, pose(Head=(-9, -34, -4)), "smooth"),
            (2.2, pose(Spine=(-3, 8, 0), Chest=(0, 4, 0), UpperArm_R=(-90, 6, -4), **{"Hips@t": (0, 0, 0)}), "back"),
            (2.45, pose(Head=(-8, 8, 2)), "smooth"),
            (2.8, pose(scan_hold), "smooth"),
        ], wobble=breeze, lag=FOLLOW),
        # Lowers the fob (a little lift first), then a pleased hop that lands soft.
        Clip("ArmDownToEnd", 1.4, [
            (0.0, pose(scan_hold, legs_straight), "smooth"),
            (0.22, pose(UpperArm_R=(-100, 6, -4), Head=(-10, 0, 0)), "smooth"),
            (0.6, pose(NEUTRAL, UpperArm_R=(12, 0, -14), Head=(4, 0, 0), Spine=(6, 0, 0),
                       **{"Hips@t": (0, -0.014, 0)}), "out"),
            (0.62, pose(crouch), "smooth"),
            (0.9, pose(legs_straight, Spine=(-6, 0, 0), Head=(-8, 0, 0), UpperArm_L=(0, 0, 30), UpperArm_R=(0, 0, -30),
                       **{"Hips@t": (0, 0.03, 0)}), "out"),
            (1.4, pose(still), "back"),
        ], wobble=breeze, lag=FOLLOW),
        # Done: a happy bounce with the arms out, two bounces a loop.
        Clip("FinalLoop", 2.0, [
            (0.0, pose(still, legs_straight), "smooth"),
            (0.5, pose(UpperArm_L=(-10, 0, 38), UpperArm_R=(-10, 0, -38), Head=(-6, 0, 8), Spine=(-3, 0, 3),
                       **{"Hips@t": (0, 0.014, 0)}), "out"),
            (1.0, pose(still), "in"),
            (1.5, pose(UpperArm_L=(-10, 0, 38), UpperArm_R=(-10, 0, -38), Head=(-6, 0, -8), Spine=(-3, 0, -3),
                       **{"Hips@t": (0, 0.014, 0)}), "out"),
            (2.0, pose(still), "in"),
        ], loop=True, wobble=breeze, lag=FOLLOW),
        # Back to the start pose: a shake of the shoulders, then still.
        Clip("Reset", 0.9, [
            (0.0, pose(still, legs_straight), "smooth"),
            (0.3, pose(Chest=(0, 0, 5), Head=(0, 0, -6)), "smooth"),
            (0.6, pose(Chest=(0, 0, -3), Head=(0, 0, 4)), "smooth"),
            (0.9, pose(still), "smooth"),
        ], wobble=breeze, lag=FOLLOW),
    ]


def build(palette="snow", clip_names=None):
    parka, fur, scarf, trousers, pack = PALETTES[palette]
    g = Gltf()

    def mat(name, color, rough=0.85, metal=0.0, emissive=None):
        m = {"name": name, "doubleSided": True,
             "pbrMetallicRoughness": {"baseColorFactor": list(color) + [1], "metallicFactor": metal,
                                      "roughnessFactor": rough}}
        if emissive:
            m["emissiveFactor"] = list(emissive)
        return g.material(**m)

    # Matte cloth, fur and skin share one material and differ by vertex colour (one draw);
    # glossy eyes, the metal fob and its glowing tip keep their own.
    m_matte = mat("Matte", (1, 1, 1), 0.85)
    m_parka, m_fur, m_scarf, m_trousers, m_pack = parka, fur, scarf, trousers, pack
    m_skin, m_boot, m_blush = (0.98, 0.80, 0.66), (0.36, 0.22, 0.16), (0.98, 0.56, 0.52)
    m_dark = mat("Eyes", (0.10, 0.09, 0.14), 0.25)
    m_metal = mat("FobBody", (0.28, 0.30, 0.36), 0.35, 0.7)
    m_glow = mat("FobGlow", (0.55, 0.95, 1.0), 0.3, emissive=(0.45, 0.9, 1.0))

    armature = g.node("Armature")
    nodes, world = add_skeleton(g, BONES, armature)
    names = [b[0] for b in BONES]
    j = {n: i for i, n in enumerate(names)}
    W = world

    def at(bone, d=(0, 0, 0)):
        return tuple(W[bone][i] + d[i] for i in range(3))

    parts = {m: [] for m in (m_parka, m_fur, m_scarf, m_trousers, m_pack, m_skin, m_dark, m_boot, m_blush,
                             m_metal, m_glow)}
    for side, s in (("L", 1), ("R", -1)):
        foot, lower, upper = "Foot." + side, "LowerLeg." + side, "UpperLeg." + side
        parts[m_boot].append(rigid(ellipsoid(at(foot, (0, 0.012, 0.012)), (0.03, 0.024, 0.046), 6, 10, 0.5), j[foot]))
        parts[m_trousers].append(blend_y(frustum(at(foot, (0, 0.02, 0)), at(upper, (0, 0.01, 0)), 0.022, 0.026, 10),
                                         j[lower], j[upper], W[lower][1] - 0.01, W[lower][1] + 0.015))
        sh, lo, hand = "UpperArm." + side, "LowerArm." + side, "Hand." + side
        parts[m_parka].append(blend_y(frustum(at(hand, (0, 0.01, 0)), at(sh, (-s * 0.004, -0.004, 0)), 0.019, 0.025, 10),
                                      j[lo], j[sh], W[lo][1] - 0.012, W[lo][1] + 0.012))
        parts[m_fur].append(rigid(torus(at(hand, (0, 0.012, 0)), 0.02, 0.007, 12, 5), j[lo]))
        parts[m_parka].append(rigid(ellipsoid(at(sh, (-s * 0.004, 0.0, 0)), (0.03, 0.032, 0.03), 6, 10), j[sh]))
        parts[m_scarf].append(rigid(ellipsoid(at(hand, (0, -0.008, 0.004)), (0.024, 0.026, 0.024), 6, 8), j[hand]))
        parts[m_blush].append(
            rigid(ellipsoid(at("Head", (s * 0.036, 0.028, 0.072)), (0.012, 0.008, 0.005), 4, 6), j["Head"]))
        parts[m_dark].append(rigid(ellipsoid(at("Head", (s * 0.022, 0.048, 0.079)), (0.008, 0.012, 0.005), 5, 8),
                                   j["Head"]))
    # Parka body: egg-shaped, bending from hips to chest; fur hem; scarf round the neck with a tail.
    parts[m_parka].append(blend_y(ellipsoid((0, 0.265, 0), (0.086, 0.105, 0.076), 10, 16, 0.8),
                                  j["Hips"], j["Chest"], 0.22, 0.31))
    parts[m_fur].append(rigid(torus((0, 0.185, 0), 0.078, 0.014, 20, 6, 0.8), j["Hips"]))
    parts[m_scarf].append(rigid(torus((0, 0.345, 0.0), 0.052, 0.017, 18, 6), j["Chest"]))
    tail = frustum(at("Scarf2", (0, -0.045, 0)), at("Scarf1", (0, 0.01, 0)), 0.015, 0.017, 8, squash=(1.2, 0.45))
    parts[m_scarf].append(blend_y(tail, j["Scarf2"], j["Scarf1"], W["Scarf2"][1] - 0.02, W["Scarf1"][1] - 0.01))
    parts[m_pack].append(blend_y(ellipsoid((-0.01, 0.27, -0.08), (0.048, 0.064, 0.032), 6, 10), j["Spine"], j["Chest"],
                                 0.24, 0.3))
    parts[m_fur].append(rigid(ellipsoid((-0.01, 0.325, -0.1), (0.04, 0.014, 0.016), 4, 8), j["Chest"]))  # bedroll
    # Head: hood, face, fur rim round the face, pompom.
    parts[m_parka].append(rigid(ellipsoid(at("Head", (0, 0.05, -0.004)), (0.088, 0.083, 0.082), 10, 16), j["Head"]))
    parts[m_skin].append(rigid(ellipsoid(at("Head", (0, 0.042, 0.036)), (0.06, 0.056, 0.048), 8, 12), j["Head"]))
    rim = transformed(torus((0, 0, 0), 0.061, 0.015, 20, 6), rotate_deg=(90, 0, 0), translate=at("Head", (0, 0.044, 0.058)))
    parts[m_fur].append(rigid(rim, j["Head"]))
    parts[m_fur].append(rigid(ellipsoid(at("Head", (0, 0.137, -0.012)), (0.022, 0.022, 0.022), 6, 8), j["Head"]))
    # Fob: a stubby scanner in the right mitt, its tip glowing.
    parts[m_metal].append(rigid(frustum(at("FobTip", (0, 0.004, 0)), at("Hand.R", (0, -0.012, 0.012)), 0.009, 0.011, 8),
                                j["Hand.R"]))
    parts[m_glow].append(rigid(ellipsoid(at("FobTip"), (0.009, 0.009, 0.009), 5, 8), j["Hand.R"]))

    matte = [tint(p, colour) for colour, ps in parts.items() if isinstance(colour, tuple) for p in ps]
    prims = [tinted_primitive(g, merge_tinted(matte), m_matte, skin=True)]
    prims += [g.primitive(merge(ps), m, skin=True) for m, ps in parts.items() if not isinstance(m, tuple) and ps]
    inverse = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -W[n][0], -W[n][1], -W[n][2], 1) for n in names]
    skin = g.skin("KestraniSkin", [nodes[n] for n in names], inverse)
    g.doc["skins"][skin]["skeleton"] = nodes["Hips"]
    g.node("Body", None, mesh=g.mesh("Kestrani", prims), skin=skin)
    rest = {n: off for n, _, off in BONES}
    for clip in clips():
        if clip_names is None or clip.name in clip_names:
            add_clip(g, clip, nodes, rest)
    return g
