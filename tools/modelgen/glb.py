"""A small glTF 2.0 binary (.glb) writer: one buffer, one view per accessor, embedded PNGs."""
import json
import math
import struct
import zlib

FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125
FORMATS = {FLOAT: "f", UBYTE: "B", USHORT: "H", UINT: "I"}
WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def png(width, height, pixel):
    """RGBA PNG bytes; pixel(x, y) gives (r, g, b, a) in 0..255, y = 0 the top row."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


class Gltf:
    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "kestrani modelgen"}, "scene": 0,
                    "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [], "accessors": [],
                    "bufferViews": [], "buffers": [], "images": [], "textures": [], "samplers": [],
                    "skins": [], "animations": []}
        self.bin = bytearray()

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin += data
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False, normalized=False):
        """values: a list of tuples (or numbers for SCALAR)."""
        width = WIDTHS[kind]
        flat = [v for item in values for v in (item if isinstance(item, (tuple, list)) else (item,))]
        assert len(flat) == width * len(values)
        data = struct.pack("<%d%s" % (len(flat), FORMATS[component]), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": component, "count": len(values), "type": kind}
        if normalized:
            acc["normalized"] = True
        if bounds:
            acc["min"] = [min(flat[i::width]) for i in range(width)]
            acc["max"] = [max(flat[i::width]) for i in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def texture(self, name, png_bytes, wrap=10497):
        self.doc["images"].append({"name": name, "mimeType": "image/png", "bufferView": self._view(png_bytes)})
        if not self.doc["samplers"]:
            self.doc["samplers"].append({"magFilter": 9729, "minFilter": 9729, "wrapS": wrap, "wrapT": wrap})
        self.doc["textures"].append({"sampler": 0, "source": len(self.doc["images"]) - 1})
        return len(self.doc["textures"]) - 1

    def material(self, **m):
        self.doc["materials"].append(m)
        return len(self.doc["materials"]) - 1

    def node(self, name, parent=None, **fields):
        node = {"name": name}
        node.update({k: v for k, v in fields.items() if v is not None})
        self.doc["nodes"].append(node)
        index = len(self.doc["nodes"]) - 1
        if parent is None:
            self.doc["scenes"][0]["nodes"].append(index)
        else:
            self.doc["nodes"][parent].setdefault("children", []).append(index)
        return index

    def mesh(self, name, primitives, weights=None, target_names=None):
        mesh = {"name": name, "primitives": primitives}
        if weights:
            mesh["weights"] = weights
        if target_names:
            mesh["extras"] = {"targetNames": target_names}
        self.doc["meshes"].append(mesh)
        return len(self.doc["meshes"]) - 1

    def primitive(self, geometry, material, skin=None, targets=None):
        """geometry: dict with positions, normals, uvs, indices (+ joints, weights)."""
        geometry = clean(geometry)
        attrs = {"POSITION": self.accessor(geometry["positions"], "VEC3", target=34962, bounds=True),
                 "NORMAL": self.accessor(geometry["normals"], "VEC3", target=34962),
                 "TEXCOORD_0": self.accessor(geometry["uvs"], "VEC2", target=34962)}
        if "normalTexture" in self.doc["materials"][material]:
            # A normal map needs the tangent frame it was drawn in, not one the viewer guesses.
            attrs["TANGENT"] = self.accessor(tangents(geometry), "VEC4", target=34962)
        if skin:
            attrs["JOINTS_0"] = self.accessor(geometry["joints"], "VEC4", USHORT, target=34962)
            attrs["WEIGHTS_0"] = self.accessor(geometry["weights"], "VEC4", target=34962)
        prim = {"attributes": attrs, "indices": self.accessor(geometry["indices"], "SCALAR", USHORT, target=34963),
                "material": material}
        if targets:
            prim["targets"] = [{"POSITION": self.sparse_accessor(t)} for t in targets]
        return prim

    def sparse_accessor(self, values):
        """VEC3 floats stored as only their non-zero elements, as exporters store morph targets."""
        moved = [i for i, v in enumerate(values) if any(v)]
        flat = [c for i in moved for c in values[i]]
        acc = {"componentType": FLOAT, "count": len(values), "type": "VEC3",
               "min": [min(v[i] for v in values) for i in range(3)], "max": [max(v[i] for v in values) for i in range(3)],
               "sparse": {"count": len(moved),
                          "indices": {"bufferView": self._view(struct.pack("<%dH" % len(moved), *moved)),
                                      "componentType": USHORT},
                          "values": {"bufferView": self._view(struct.pack("<%df" % len(flat), *flat))}}}
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def skin(self, name, joints, inverse_binds):
        self.doc["skins"].append({"name": name, "joints": joints,
                                  "inverseBindMatrices": self.accessor(inverse_binds, "MAT4")})
        return len(self.doc["skins"]) - 1

    def animation(self, name, channels):
        """channels: (node, path, interpolation, times, values) with values a list of tuples."""
        anim = {"name": name, "channels": [], "samplers": []}
        kinds = {"translation": "VEC3", "scale": "VEC3", "rotation": "VEC4", "weights": "SCALAR"}
        for node, path, interpolation, times, values in channels:
            anim["samplers"].append({"input": self.accessor(times, "SCALAR", bounds=True),
                                     "output": self.accessor(values, kinds[path]), "interpolation": interpolation})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1, "target": {"node": node, "path": path}})
        self.doc["animations"].append(anim)

    def write(self, path):
        doc = {k: v for k, v in self.doc.items() if v != []}
        doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(doc, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        blob = bytes(self.bin) + b"\0" * (-len(self.bin) % 4)
        total = 12 + 8 + len(text) + 8 + len(blob)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, total))
            f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
            f.write(struct.pack("<II", len(blob), 0x004E4942) + blob)


def clean(geometry):
    """What a glTF validator asks of a mesh: no triangle without area (they draw nothing and
    give their points no normal), every normal of unit length, and no joint named where its
    weight is zero."""
    g = dict(geometry)
    pos = g["positions"]
    keep = []
    idx = list(g["indices"])
    for i in range(0, len(idx) - 2, 3):
        a, b, c = (pos[idx[i + k]] for k in range(3))
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        if n[0] * n[0] + n[1] * n[1] + n[2] * n[2] > 1e-18:
            keep += idx[i:i + 3]
    g["indices"] = keep
    normals = []
    for n in g["normals"]:
        length = (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) ** 0.5
        normals.append(tuple(x / length for x in n) if length > 1e-8 else (0.0, 1.0, 0.0))
    g["normals"] = normals
    if "joints" in g and "weights" in g:
        g["joints"] = [tuple(j if w > 0 else 0 for j, w in zip(js, ws)) for js, ws in zip(g["joints"], g["weights"])]
    return g


def tangents(geometry):
    """Per-vertex tangents (xyz along +u, w the handedness of v) from the triangles' uvs, made
    perpendicular to each normal."""
    pos, uv, nrm, idx = geometry["positions"], geometry["uvs"], geometry["normals"], geometry["indices"]
    tan = [[0.0, 0.0, 0.0] for _ in pos]
    bit = [[0.0, 0.0, 0.0] for _ in pos]
    for i in range(0, len(idx) - 2, 3):
        a, b, c = idx[i], idx[i + 1], idx[i + 2]
        e1 = [pos[b][k] - pos[a][k] for k in range(3)]
        e2 = [pos[c][k] - pos[a][k] for k in range(3)]
        du1, dv1 = uv[b][0] - uv[a][0], uv[b][1] - uv[a][1]
        du2, dv2 = uv[c][0] - uv[a][0], uv[c][1] - uv[a][1]
        det = du1 * dv2 - du2 * dv1
        if abs(det) < 1e-12:
            continue
        r = 1.0 / det
        t = [(e1[k] * dv2 - e2[k] * dv1) * r for k in range(3)]
        bt = [(e2[k] * du1 - e1[k] * du2) * r for k in range(3)]
        for v in (a, b, c):
            for k in range(3):
                tan[v][k] += t[k]
                bit[v][k] += bt[k]
    out = []
    for t, bt, n in zip(tan, bit, nrm):
        d = sum(t[k] * n[k] for k in range(3))
        t = [t[k] - n[k] * d for k in range(3)]
        length = sum(x * x for x in t) ** 0.5
        if length < 1e-8:  # no uv gradient here: any direction across the normal
            t = [n[1], -n[0], 0.0] if abs(n[2]) < 0.9 else [0.0, n[2], -n[1]]
            length = sum(x * x for x in t) ** 0.5
        t = [x / length for x in t]
        cross = (n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0])
        w = -1.0 if sum(cross[k] * bt[k] for k in range(3)) < 0 else 1.0
        out.append((t[0], t[1], t[2], w))
    return out


def quat_axis(axis, degrees):
    """(x, y, z, w) for a turn about a unit axis."""
    half = math.radians(degrees) / 2
    s = math.sin(half)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(half))


def translation_matrix(t):
    """Column-major 4x4, as glTF stores matrices."""
    return (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1)


def box(center, size, first_uv=(0, 0)):
    """24 vertices (flat normals) and 36 indices of an axis-aligned box, counter-clockwise outside."""
    cx, cy, cz = center
    hx, hy, hz = (s / 2 for s in size)
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    positions, normals, uvs, indices = [], [], [], []
    for n, u, v in faces:
        base = len(positions)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[i] * (hx, hy, hz)[i] + su * u[i] * (hx, hy, hz)[i] + sv * v[i] * (hx, hy, hz)[i] for i in range(3)]
            positions.append((cx + p[0], cy + p[1], cz + p[2]))
            normals.append(n)
            uvs.append((first_uv[0] + (su + 1) / 4, first_uv[1] + (1 - sv) / 4))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return {"positions": positions, "normals": normals, "uvs": uvs, "indices": indices}


def merge(parts):
    out = {"positions": [], "normals": [], "uvs": [], "indices": [], "joints": [], "weights": []}
    for part in parts:
        base = len(out["positions"])
        for key in ("positions", "normals", "uvs", "joints", "weights"):
            out[key] += part.get(key, [])
        out["indices"] += [base + i for i in part["indices"]]
    return out
