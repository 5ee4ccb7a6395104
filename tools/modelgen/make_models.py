#!/usr/bin/env python3
"""Writes the fixture models: a rigged figure with two clips, a few props, and a 60-bone rig for
the benchmark. Run from the repository root:  python3 tools/modelgen/make_models.py
The outputs are checked in; a build never runs this."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from glb import Gltf, box, merge, png, quat_axis, translation_matrix  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Figure bones: name, parent, offset from the parent (glTF axes: +Y up, facing +Z, left at +X).
FIGURE_BONES = [
    ("Hips", None, (0, 0.9, 0)),
    ("Spine", "Hips", (0, 0.2, 0)),
    ("Chest", "Spine", (0, 0.25, 0)),
    ("Head", "Chest", (0, 0.25, 0)),
    ("UpperArm.L", "Chest", (0.2, 0.2, 0)),
    ("LowerArm.L", "UpperArm.L", (0.28, 0, 0)),
    ("Hand.L", "LowerArm.L", (0.25, 0, 0)),
    ("UpperArm.R", "Chest", (-0.2, 0.2, 0)),
    ("LowerArm.R", "UpperArm.R", (-0.28, 0, 0)),
    ("Hand.R", "LowerArm.R", (-0.25, 0, 0)),
    ("UpperLeg.L", "Hips", (0.1, -0.05, 0)),
    ("LowerLeg.L", "UpperLeg.L", (0, -0.42, 0)),
    ("Foot.L", "LowerLeg.L", (0, -0.42, 0)),
    ("UpperLeg.R", "Hips", (-0.1, -0.05, 0)),
    ("LowerLeg.R", "UpperLeg.R", (0, -0.42, 0)),
    ("Foot.R", "LowerLeg.R", (0, -0.42, 0)),
]


def add_skeleton(g, bones, parent_node):
    """Adds joint nodes under parent_node; returns (names -> node, names -> world position)."""
    nodes, world = {}, {}
    for name, parent, offset in bones:
        base = world[parent] if parent else (0, 0, 0)
        world[name] = tuple(base[i] + offset[i] for i in range(3))
        nodes[name] = g.node(name, nodes[parent] if parent else parent_node, translation=list(offset))
    return nodes, world


def limb_box(a, b, thickness):
    """A box from point a to point b (axis-aligned segments only)."""
    center = tuple((a[i] + b[i]) / 2 for i in range(3))
    size = tuple(max(abs(a[i] - b[i]), thickness) for i in range(3))
    return box(center, size)


def weighted(part, joint, other=None, split=None):
    """Rigid weights on `joint`; with `other`, vertices past `split` (a function) blend half and half."""
    part["joints"], part["weights"] = [], []
    for p in part["positions"]:
        if other is not None and split(p):
            part["joints"].append((joint, other, 0, 0))
            part["weights"].append((0.5, 0.5, 0, 0))
        else:
            part["joints"].append((joint, 0, 0, 0))
            part["weights"].append((1, 0, 0, 0))
    return part


def figure():
    g = Gltf()
    skin_tex = g.texture("FigureSkin", png(8, 8, lambda x, y: (230, 180, 150, 255) if (x + y) % 2 else (210, 160, 130, 255)))
    glow_tex = g.texture("FobGlow", png(4, 4, lambda x, y: (120, 220, 255, 255)))
    body_mat = g.material(name="FigureBody", pbrMetallicRoughness={"baseColorTexture": {"index": skin_tex},
                                                                  "baseColorFactor": [1, 0.95, 0.9, 1],
                                                                  "metallicFactor": 0, "roughnessFactor": 0.8})
    fob_mat = g.material(name="Fob", emissiveTexture={"index": glow_tex}, emissiveFactor=[0.5, 0.9, 1],
                         pbrMetallicRoughness={"baseColorFactor": [0.2, 0.3, 0.4, 1], "metallicFactor": 0.5,
                                               "roughnessFactor": 0.3})
    armature = g.node("Armature")
    nodes, world = add_skeleton(g, FIGURE_BONES, armature)
    names = [b[0] for b in FIGURE_BONES]
    index = {n: i for i, n in enumerate(names)}
    children = {n: [c for c, p, _ in FIGURE_BONES if p == n] for n in names}

    parts = []
    for name in names:
        if children[name]:
            end = world[children[name][0]]
        else:
            end = tuple(world[name][i] + {"Head": (0, 0.22, 0)}.get(name, (0, -0.06, 0.08))[i] for i in range(3))
        part = limb_box(world[name], end, 0.12 if name != "Head" else 0.22)
        parent = next(p for n, p, _ in FIGURE_BONES if n == name)
        if name.startswith("LowerArm"):
            # Elbows bend softly: the end near the upper arm follows both bones.
            ex = world[name][0]
            weighted(part, index[name], index[parent], lambda p, ex=ex: abs(p[0] - ex) < 1e-6)
        else:
            weighted(part, index[name])
        parts.append(part)
    body = merge(parts)
    fob = weighted(box(tuple(world["Hand.R"][i] + (-0.1, 0, 0)[i] for i in range(3)), (0.06, 0.06, 0.06)), index["Hand.R"])
    skin = g.skin("FigureSkin", [nodes[n] for n in names],
                  [translation_matrix(tuple(-c for c in world[n])) for n in names])
    mesh = g.mesh("Body", [g.primitive(body, body_mat, skin=True), g.primitive(fob, fob_mat, skin=True)])
    g.doc["skins"][skin]["skeleton"] = nodes["Hips"]
    g.node("Body", None, mesh=mesh, skin=skin)

    # Idle: 2 s loop. Spine leans (linear), the head turns (cubic, flat tangents), the hips bob (step).
    g.animation("Idle", [
        (nodes["Spine"], "rotation", "LINEAR", [0, 1, 2],
         [quat_axis((1, 0, 0), 0), quat_axis((1, 0, 0), 10), quat_axis((1, 0, 0), 0)]),
        (nodes["Head"], "rotation", "CUBICSPLINE", [0, 1, 2],
         [t for a in (0, 20, 0) for t in ((0, 0, 0, 0), quat_axis((0, 1, 0), a), (0, 0, 0, 0))]),
        (nodes["Hips"], "translation", "STEP", [0, 1, 2], [(0, 0.9, 0), (0, 0.92, 0), (0, 0.9, 0)]),
    ])
    # Wave: 1 s. The right arm rises and waves.
    g.animation("Wave", [
        (nodes["UpperArm.R"], "rotation", "LINEAR", [0, 0.5, 1],
         [quat_axis((0, 0, 1), 0), quat_axis((0, 0, 1), -100), quat_axis((0, 0, 1), -80)]),
        (nodes["LowerArm.R"], "rotation", "LINEAR", [0, 0.5, 0.75, 1],
         [quat_axis((0, 0, 1), 0), quat_axis((0, 0, 1), -30), quat_axis((0, 0, 1), 10), quat_axis((0, 0, 1), -30)]),
    ])
    return g


def props():
    g = Gltf()
    wood = g.texture("Wood", png(16, 16, lambda x, y: (150 + (x * 7) % 30, 100 + (y * 3) % 20, 60, 255)))
    # glTF packs roughness in G and metallic in B.
    wood_mr = g.texture("WoodMR", png(4, 4, lambda x, y: (0, 200, 40, 255)))
    wood_n = g.texture("WoodNormal", png(4, 4, lambda x, y: (128, 128, 255, 255)))
    crate_side = g.material(name="CrateSide", pbrMetallicRoughness={"baseColorTexture": {"index": wood},
                                                                   "metallicRoughnessTexture": {"index": wood_mr},
                                                                   "metallicFactor": 1, "roughnessFactor": 1},
                            normalTexture={"index": wood_n, "scale": 0.8})
    crate_lid = g.material(name="CrateLid", pbrMetallicRoughness={"baseColorFactor": [0.4, 0.3, 0.2, 1]},
                           emissiveFactor=[0.1, 0.05, 0], doubleSided=True)
    glass = g.material(name="LampGlass", alphaMode="BLEND", emissiveFactor=[1, 0.85, 0.5],
                       pbrMetallicRoughness={"baseColorFactor": [1, 0.9, 0.6, 0.6]})
    iron = g.material(name="Iron", pbrMetallicRoughness={"baseColorFactor": [0.2, 0.2, 0.22, 1],
                                                         "metallicFactor": 0.9, "roughnessFactor": 0.4})

    sides = box((0, 0.2, 0), (0.4, 0.36, 0.4))
    lid = box((0, 0.39, 0), (0.42, 0.02, 0.42))
    g.node("Crate", None, mesh=g.mesh("Crate", [g.primitive(sides, crate_side), g.primitive(lid, crate_lid)]),
           translation=[0.6, 0, 0])

    lamp = g.node("Lamp", None, mesh=g.mesh("LampPost", [g.primitive(box((0, 0.5, 0), (0.05, 1, 0.05)), iron)]),
                  translation=[-0.6, 0, 0])
    g.node("Bulb", lamp, mesh=g.mesh("Bulb", [g.primitive(box((0, 0, 0), (0.12, 0.15, 0.12)), glass)]),
           translation=[0, 1.05, 0])

    # Puck: a flat disc whose middle rises with its one morph target.
    disc = box((0, 0.02, 0), (0.3, 0.04, 0.3))
    rise = [(0, 0.06, 0) if p[1] > 0.03 else (0, 0, 0) for p in disc["positions"]]
    puck = g.node("Puck", None, mesh=g.mesh("Puck", [g.primitive(disc, iron, targets=[rise])], weights=[0], target_names=["Open"]),
                  translation=[0, 0, 0.6])
    g.animation("PuckOpen", [(puck, "weights", "LINEAR", [0, 0.5], [0, 1])])
    return g


def rig60():
    """Ten-bone spine, four ten-bone limbs, a five-bone neck and a five-bone tail: 60 joints."""
    g = Gltf()
    mat = g.material(name="Rig", pbrMetallicRoughness={"baseColorFactor": [0.7, 0.7, 0.7, 1]})
    bones = [("Bone0", None, (0, 1, 0))]
    for i in range(1, 10):
        bones.append(("Bone%d" % i, "Bone%d" % (i - 1), (0, 0.05, 0)))
    chains = [("Bone9", (0.04, 0, 0)), ("Bone9", (-0.04, 0, 0)), ("Bone0", (0.03, -0.05, 0)),
              ("Bone0", (-0.03, -0.05, 0)), ("Bone9", (0, 0.04, 0)), ("Bone0", (0, 0, -0.04))]
    lengths = [10, 10, 10, 10, 5, 5]
    for (start, step), count in zip(chains, lengths):
        parent = start
        for k in range(count):
            name = "Bone%d" % len(bones)
            bones.append((name, parent, step))
            parent = name
    assert len(bones) == 60
    armature = g.node("Armature")
    nodes, world = add_skeleton(g, bones, armature)
    names = [b[0] for b in bones]
    parts = [weighted(box(world[n], (0.03, 0.03, 0.03)), i) for i, n in enumerate(names)]
    skin = g.skin("RigSkin", [nodes[n] for n in names], [translation_matrix(tuple(-c for c in world[n])) for n in names])
    g.node("Body", None, mesh=g.mesh("Body", [g.primitive(merge(parts), mat, skin=True)]), skin=skin)
    times = [k / 30 for k in range(31)]
    channels = [(nodes[n], "rotation", "LINEAR", times,
                 [quat_axis((0, 0, 1) if i % 2 else (1, 0, 0), 20 * math.sin(2 * math.pi * t + i)) for t in times])
                for i, n in enumerate(names)]
    channels.append((nodes["Bone0"], "translation", "LINEAR", times,
                     [(0, 1 + 0.03 * math.sin(4 * math.pi * t), 0) for t in times]))
    g.animation("Run", channels)
    return g


def main():
    out = {
        os.path.join(ROOT, "content", "models", "figure.glb"): figure,
        os.path.join(ROOT, "content", "models", "props.glb"): props,
        os.path.join(ROOT, "tests", "fixtures", "models", "rig60.glb"): rig60,
    }
    for path, make in out.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        make().write(path)
        print("wrote", os.path.relpath(path, ROOT), os.path.getsize(path), "bytes")


if __name__ == "__main__":
    main()
