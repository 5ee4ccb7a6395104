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
        attrs = {"POSITION": self.accessor(geometry["positions"], "VEC3", target=34962, bounds=True),
                 "NORMAL": self.accessor(geometry["normals"], "VEC3", target=34962),
                 "TEXCOORD_0": self.accessor(geometry["uvs"], "VEC2", target=34962)}
        if skin:
            attrs["JOINTS_0"] = self.accessor(geometry["joints"], "VEC4", USHORT, target=34962)
            attrs["WEIGHTS_0"] = self.accessor(geometry["weights"], "VEC4", target=34962)
        prim = {"attributes": attrs, "indices": self.accessor(geometry["indices"], "SCALAR", USHORT, target=34963),
                "material": material}
        if targets:
            prim["targets"] = [{"POSITION": self.accessor(t, "VEC3", bounds=True)} for t in targets]
        return prim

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
