"""The scenes' ground patches and the scene-1 secret props."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "modelgen"))
from glb import Gltf, merge  # noqa: E402
from rig import FPS, quat_euler  # noqa: E402
from shapes import (ellipsoid, flat_shaded, frustum, heightfield_disc, merge_tinted, rock, skirt, tint,  # noqa: E402
                    tinted_primitive, torus, transformed)

RADIUS = 0.75  # a patch 1.5 m across
BASE = 0.1  # the ground stands on a cut block of earth this high

# ground, ground shade, earth, earth dark, rock, tree, tree dark, water/ice
GROUNDS = {
    "snow": ((0.93, 0.95, 0.99), (0.80, 0.86, 0.95), (0.50, 0.38, 0.32), (0.36, 0.27, 0.25), (0.52, 0.56, 0.66),
             (0.20, 0.42, 0.42), (0.14, 0.32, 0.34), (0.62, 0.84, 0.95)),
    "ember": ((0.86, 0.62, 0.42), (0.78, 0.50, 0.34), (0.56, 0.32, 0.24), (0.40, 0.22, 0.18), (0.64, 0.42, 0.34),
              (0.46, 0.52, 0.30), (0.34, 0.40, 0.24), (0.95, 0.62, 0.30)),
    "marsh": ((0.52, 0.70, 0.42), (0.42, 0.60, 0.38), (0.46, 0.34, 0.26), (0.32, 0.24, 0.20), (0.54, 0.56, 0.50),
              (0.26, 0.48, 0.32), (0.18, 0.36, 0.26), (0.40, 0.66, 0.72)),
    "forest": ((0.46, 0.62, 0.36), (0.56, 0.70, 0.40), (0.44, 0.32, 0.24), (0.30, 0.22, 0.18), (0.56, 0.54, 0.52),
               (0.22, 0.44, 0.28), (0.16, 0.32, 0.22), (0.44, 0.66, 0.80)),
    "dust": ((0.80, 0.76, 0.70), (0.70, 0.66, 0.62), (0.52, 0.46, 0.44), (0.38, 0.34, 0.34), (0.60, 0.58, 0.60),
             (0.52, 0.40, 0.56), (0.40, 0.30, 0.44), (0.60, 0.78, 0.92)),
}


def _mat(g, name, color, rough=0.9, metal=0.0, emissive=None, blend=False, alpha=1.0):
    m = {"name": name, "doubleSided": True,
         "pbrMetallicRoughness": {"baseColorFactor": list(color) + [alpha], "metallicFactor": metal,
                                  "roughnessFactor": rough}}
    if emissive:
        m["emissiveFactor"] = list(emissive)
    if blend:
        m["alphaMode"] = "BLEND"
    return g.material(**m)


def height(x, z):
    """Soft drifts: a rise at the back, a hollow for the pond, small ripples of wind-blown snow."""
    r = math.hypot(x, z)
    h = 0.05 + 0.06 * math.exp(-((x + 0.25) ** 2 + (z + 0.38) ** 2) / 0.06)  # drift behind, left
    h += 0.035 * math.exp(-((x - 0.42) ** 2 + (z + 0.2) ** 2) / 0.03)  # mound at the right
    h -= 0.03 * math.exp(-((x - 0.3) ** 2 + (z - 0.28) ** 2) / 0.02)  # pond hollow
    h += 0.004 * math.sin(x * 31 + z * 7) * math.sin(z * 23 - x * 5)
    return BASE + h * (1 - 0.35 * (r / RADIUS) ** 4)  # rounded edge


def pine(at, size, seed):
    """Three stacked cones and a trunk; the tips of the tiers are snowed when snowy."""
    x, y, z = at
    trunk = frustum((x, y - 0.02, z), (x, y + 0.08 * size, z), 0.018 * size, 0.012 * size, 7)
    tiers, caps = [], []
    for k in range(3):
        base = y + (0.06 + k * 0.09) * size
        r = (0.13 - k * 0.032) * size
        hgt = 0.16 * size
        tw = seed * 40 + k * 20
        tiers.append(transformed(flat_shaded(frustum((x, base, z), (x, base + hgt, z), r, 0.0, 8)),
                                 rotate_deg=(0, tw, 0), pivot=(x, 0, z)))
        caps.append(transformed(flat_shaded(frustum((x, base + hgt * 0.62, z), (x, base + hgt * 1.02, z), r * 0.4, 0.0, 8)),
                                rotate_deg=(0, tw, 0), pivot=(x, 0, z)))
    return trunk, tiers, caps


TREES = [((-0.52, -0.30), 1.25), ((-0.36, -0.52), 1.0), ((-0.62, 0.05), 0.8), ((0.05, -0.62), 0.85),
         ((0.55, -0.42), 0.95), ((-0.2, -0.3), 0.6)]
ROCKS = [((0.50, 0.02), (0.07, 0.05, 0.06)), ((-0.42, 0.36), (0.09, 0.06, 0.07)), ((0.15, -0.45), (0.05, 0.035, 0.045)),
         ((-0.58, 0.3), (0.04, 0.03, 0.04)), ((0.12, 0.48), (0.045, 0.03, 0.04))]


def terrain(kind="snow", pond=True):
    ground, shade, earth, earth_dark, stone, tree, tree_dark, water = GROUNDS[kind]
    g = Gltf()
    # Everything matte is one draw, coloured per vertex; the ice or water keeps its gloss.
    m_matte = _mat(g, "GroundMatte", (1, 1, 1), 0.92)
    m_water = _mat(g, "Ice" if kind == "snow" else "Water", water, 0.12, 0.1)

    top = heightfield_disc(RADIUS, 22, 64, height)
    bands = [(0.22, 0.0), (0.3, 0.01), (0.24, 0.016), (0.24, 0.022)]
    side = [transformed(p, translate=(0, BASE, 0)) for p in skirt(RADIUS, 64, lambda x, z: height(x, z) - BASE, BASE, bands)]
    trunks, tiers, caps = [], [], []
    for (x, z), s in TREES:
        t, ti, ca = pine((x, height(x, z), z), s, x * 7 + z * 3)
        trunks.append(t)
        tiers += ti
        caps += ca
    rocks, rock_caps = [], []
    for i, ((x, z), size) in enumerate(ROCKS):
        y = height(x, z)
        rocks.append(rock((x, y + size[1] * 0.35, z), size, i + 1))
        rock_caps.append(ellipsoid((x, y + size[1] * 1.05, z), (size[0] * 0.75, size[1] * 0.28, size[2] * 0.7), 4, 8))
    snowy = kind == "snow"
    trunk = (0.42, 0.28, 0.20)
    matte = [tint(top, ground), tint(side[0], shade if snowy else earth)]
    matte += [tint(p, earth) for p in side[1::2]] + [tint(p, earth_dark) for p in side[2::2]]
    matte += [tint(p, stone) for p in rocks] + [tint(p, trunk) for p in trunks]
    matte += [tint(p, tree) for p in tiers[0::2]] + [tint(p, tree_dark) for p in tiers[1::2]]
    matte += [tint(p, ground if snowy else shade) for p in (rock_caps + caps if snowy else rock_caps)]
    prims = [tinted_primitive(g, merge_tinted(matte), m_matte)]
    if pond:
        disc = heightfield_disc(0.15, 3, 24, lambda x, z: 0.0)
        pond_part = transformed(disc, translate=(0.3, height(0.3, 0.28) + 0.008, 0.28))
        prims.append(g.primitive(pond_part, m_water))
    g.node("Terrain", None, mesh=g.mesh("Terrain", prims))
    return g


def anim_channels(g, name, tracks):
    """tracks: (node, path, fn(t) -> value, length); sampled at 30 frames a second."""
    channels = []
    for node, path, fn, length in tracks:
        times = [i / FPS for i in range(int(round(length * FPS)) + 1)]
        channels.append((node, path, "LINEAR", times, [fn(t) for t in times]))
    g.animation(name, channels)


def _pulse(t, start, rise, fall):
    """0 before start, up to 1 with an overshoot over rise, back to 0 over fall."""
    if t < start:
        return 0.0
    if t < start + rise:
        k = (t - start) / rise
        return math.sin(k * math.pi / 2) * 1.15
    k = min((t - start - rise) / fall, 1.0)
    return 1.15 * (1 - k) ** 2 * math.cos(k * 6) if k < 1 else 0.0


def robot_arm():
    """A half-buried old robot arm: base, two segments and a claw; "Action" twitches it awake."""
    g = Gltf()
    m_body = _mat(g, "ArmPaint", (0.92, 0.70, 0.30), 0.55, 0.3)
    m_joint = _mat(g, "ArmJoint", (0.30, 0.32, 0.38), 0.4, 0.7)
    m_eye = _mat(g, "ArmLamp", (0.9, 0.5, 0.3), 0.3, emissive=(1.0, 0.45, 0.2))
    base = g.node("ArmBase", None, mesh=g.mesh("ArmBase", [
        g.primitive(merge([frustum((0, -0.02, 0), (0, 0.03, 0), 0.07, 0.06, 12)]), m_joint)]))
    seg1 = g.node("Segment1", base, translation=[0, 0.03, 0], rotation=list(quat_euler((-30, 0, 10))), mesh=g.mesh("Segment1", [
        g.primitive(ellipsoid((0, 0.07, 0), (0.028, 0.08, 0.028), 6, 10), m_body),
        g.primitive(ellipsoid((0, 0, 0), (0.035, 0.035, 0.035), 6, 10), m_joint)]))
    seg2 = g.node("Segment2", seg1, translation=[0, 0.15, 0], rotation=list(quat_euler((70, 0, 0))), mesh=g.mesh("Segment2", [
        g.primitive(ellipsoid((0, 0.055, 0), (0.022, 0.065, 0.022), 6, 10), m_body),
        g.primitive(ellipsoid((0, 0, 0), (0.028, 0.028, 0.028), 6, 10), m_joint),
        g.primitive(ellipsoid((0, 0.03, 0.02), (0.008, 0.008, 0.008), 4, 6), m_eye)]))
    claw = g.node("Claw", seg2, translation=[0, 0.12, 0], mesh=g.mesh("Claw", [
        g.primitive(ellipsoid((0, 0, 0), (0.024, 0.018, 0.024), 5, 8), m_joint)]))
    fingers = []
    for s in (1, -1):
        fingers.append(g.node("Finger" + ("L" if s > 0 else "R"), claw, translation=[s * 0.012, 0.01, 0],
                              rotation=list(quat_euler((0, 0, -s * 20))), mesh=g.mesh("Finger", [
                                  g.primitive(transformed(frustum((0, 0, 0), (0, 0.04, 0), 0.008, 0.003, 6),
                                                          rotate_deg=(0, 0, -s * 15)), m_joint)])))
    rest1, rest2 = (-30, 0, 10), (70, 0, 0)
    anim_channels(g, "Idle", [(seg1, "rotation", lambda t: quat_euler(rest1), 1.0)])

    def wake(t):
        p = _pulse(t, 0.25, 0.35, 1.2)
        a = -8 if t < 0.25 else 0  # it sinks a touch before it lifts
        k = min(t / 0.25, 1) * (1 - min(max(t - 0.25, 0) / 0.2, 1))
        return quat_euler((rest1[0] + 30 * p + a * k, 25 * math.sin(t * 5) * p, rest1[2]))

    anim_channels(g, "Action", [
        (seg1, "rotation", wake, 2.0),
        (seg2, "rotation", lambda t: quat_euler((rest2[0] - 50 * _pulse(t, 0.35, 0.35, 1.2), 0, 0)), 2.0),
        (claw, "rotation", lambda t: quat_euler((0, 180 * _pulse(t, 0.5, 0.4, 1.0), 0)), 2.0),
        (fingers[0], "rotation", lambda t: quat_euler((0, 0, -20 - 25 * _pulse(t, 0.6, 0.15, 0.5))), 2.0),
        (fingers[1], "rotation", lambda t: quat_euler((0, 0, 20 + 25 * _pulse(t, 0.6, 0.15, 0.5))), 2.0),
    ])
    return g


def puck():
    """A bounty puck half in the snow: a disc with a glowing ring whose lid rises on "Open"."""
    g = Gltf()
    m_case = _mat(g, "PuckCase", (0.26, 0.28, 0.34), 0.35, 0.6)
    m_ring = _mat(g, "PuckRing", (0.5, 0.9, 1.0), 0.3, emissive=(0.3, 0.75, 1.0))
    m_beam = _mat(g, "PuckBeam", (0.55, 0.85, 1.0), 0.2, emissive=(0.25, 0.6, 0.9), blend=True, alpha=0.35)
    body = g.node("PuckBody", None, mesh=g.mesh("PuckBody", [
        g.primitive(frustum((0, 0, 0), (0, 0.022, 0), 0.06, 0.055, 16), m_case),
        g.primitive(torus((0, 0.022, 0), 0.04, 0.006, 16, 5), m_ring)]))
    lid = g.node("PuckLid", body, translation=[0, 0.022, 0], mesh=g.mesh("PuckLid", [
        g.primitive(frustum((0, 0, 0), (0, 0.012, 0), 0.036, 0.03, 14), m_case)]))
    beam = g.node("PuckBeam", body, translation=[0, 0.03, 0], scale=[0.001, 0.001, 0.001], mesh=g.mesh("PuckBeam", [
        g.primitive(frustum((0, 0, 0), (0, 0.22, 0), 0.02, 0.08, 16, caps=False), m_beam)]))
    anim_channels(g, "Closed", [(lid, "translation", lambda t: (0, 0.022, 0), 0.5),
                                (beam, "scale", lambda t: (0.001, 0.001, 0.001), 0.5)])

    def up(t):
        k = min(t / 0.5, 1)
        return 1 + 2.2 * (k - 1) ** 3 + 1.2 * (k - 1) ** 2  # eases out past 1 and back

    anim_channels(g, "Open", [(lid, "translation", lambda t: (0, 0.022 + 0.02 * up(t), 0), 0.6),
                              (beam, "scale", lambda t: (max(up(t - 0.1), 0.001),) * 3, 0.6)])
    anim_channels(g, "Close", [(lid, "translation", lambda t: (0, 0.022 + 0.02 * (1 - min(t / 0.4, 1)) ** 2, 0), 0.5),
                               (beam, "scale", lambda t: (max((1 - min(t / 0.3, 1)) ** 2, 0.001),) * 3, 0.5)])
    return g


def steps():
    """A trail of large three-toed footprints pressed into the snow; "Action" makes each one
    glow and pop in turn, as if something invisible walked by."""
    g = Gltf()
    m_print = _mat(g, "Print", (0.56, 0.66, 0.86), 0.95)  # a shade darker than the snow, to read by day
    m_glow = _mat(g, "PrintGlow", (0.75, 0.9, 1.0), 0.5, emissive=(0.35, 0.6, 0.95))
    prints = []
    for i in range(5):
        s = 1 if i % 2 else -1
        x, z = s * 0.03, -0.2 + i * 0.1
        pad = ellipsoid((0, 0, 0), (0.022, 0.004, 0.03), 4, 10)
        toes = [ellipsoid((dx, 0, 0.038 + abs(dx) * -0.3), (0.008, 0.003, 0.012), 3, 6) for dx in (-0.018, 0, 0.018)]
        node = g.node("Step%d" % i, None, translation=[x, 0, z], rotation=list(quat_euler((0, s * 8, 0))),
                      mesh=g.mesh("Step", [g.primitive(merge([pad] + toes), m_print)]))
        glow = g.node("Glow%d" % i, node, translation=[0, 0.003, 0], scale=[0.001] * 3,
                      mesh=g.mesh("StepGlow", [g.primitive(ellipsoid((0, 0, 0.006), (0.02, 0.002, 0.026), 3, 8), m_glow)]))
        prints.append((node, glow))
    anim_channels(g, "Idle", [(prints[0][1], "scale", lambda t: (0.001,) * 3, 0.5)])
    tracks = []
    for i, (node, glow) in enumerate(prints):
        start = 0.15 + i * 0.22
        tracks.append((glow, "scale", lambda t, s=start: (max(_pulse(t, s, 0.15, 0.9), 0.001),) * 3, 2.4))
        tracks.append((node, "translation", lambda t, s=start, n=i: (
            (1 if n % 2 else -1) * 0.03, 0.006 * _pulse(t, s, 0.1, 0.4), -0.2 + n * 0.1), 2.4))
    anim_channels(g, "Action", tracks)
    return g
