"""Low-poly shapes for the scene models: each returns a part dict (positions, normals, uvs,
indices) in glTF axes (+Y up, +Z front). Parts are merged per material with glb.merge."""
import math


def _part():
    return {"positions": [], "normals": [], "uvs": [], "indices": []}


def _norm(v):
    n = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / n for c in v)


def ellipsoid(center, radii, rings=8, segments=12, squash_bottom=1.0):
    """A UV sphere stretched to radii; squash_bottom < 1 flattens the lower half."""
    p = _part()
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(segments + 1):
            th = 2 * math.pi * s / segments
            n = (math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th))
            ry = radii[1] * (squash_bottom if n[1] < 0 else 1)
            p["positions"].append((center[0] + n[0] * radii[0], center[1] + n[1] * ry, center[2] + n[2] * radii[2]))
            p["normals"].append(_norm((n[0] / radii[0], n[1] / ry, n[2] / radii[2])))
            p["uvs"].append((s / segments, r / rings))
    for r in range(rings):
        for s in range(segments):
            a = r * (segments + 1) + s
            b = a + segments + 1
            p["indices"] += [a, a + 1, b, a + 1, b + 1, b]
    return p


def frustum(bottom, top, r_bottom, r_top, segments=12, caps=True, squash=(1.0, 1.0)):
    """A tapered tube from point bottom to point top (vertical), radii at each end."""
    p = _part()
    h = top[1] - bottom[1]
    slope = (r_bottom - r_top) / h if h else 0
    for ring, (c, r) in enumerate(((bottom, r_bottom), (top, r_top))):
        for s in range(segments + 1):
            th = 2 * math.pi * s / segments
            x, z = math.cos(th) * squash[0], math.sin(th) * squash[1]
            p["positions"].append((c[0] + x * r, c[1], c[2] + z * r))
            p["normals"].append(_norm((x, slope, z)))
            p["uvs"].append((s / segments, ring))
    for s in range(segments):
        a, b = s, s + segments + 1
        p["indices"] += [a, b, a + 1, a + 1, b, b + 1]
    if caps:
        for c, r, up in ((bottom, r_bottom, -1), (top, r_top, 1)):
            if r <= 1e-4:
                continue
            base = len(p["positions"])
            p["positions"].append(c)
            p["normals"].append((0, up, 0))
            p["uvs"].append((0.5, 0.5))
            for s in range(segments + 1):
                th = 2 * math.pi * s / segments
                x, z = math.cos(th) * squash[0], math.sin(th) * squash[1]
                p["positions"].append((c[0] + x * r, c[1], c[2] + z * r))
                p["normals"].append((0, up, 0))
                p["uvs"].append((0.5 + x / 2, 0.5 + z / 2))
            for s in range(segments):
                i, j = base + 1 + s, base + 2 + s
                p["indices"] += [base, j, i] if up > 0 else [base, i, j]
    return p


def torus(center, radius, tube, segments=16, sides=6, squash_y=1.0):
    p = _part()
    for s in range(segments + 1):
        th = 2 * math.pi * s / segments
        for k in range(sides + 1):
            ph = 2 * math.pi * k / sides
            n = (math.cos(ph) * math.cos(th), math.sin(ph), math.cos(ph) * math.sin(th))
            ring = radius + tube * math.cos(ph)
            p["positions"].append((center[0] + ring * math.cos(th), center[1] + tube * math.sin(ph) * squash_y,
                                   center[2] + ring * math.sin(th)))
            p["normals"].append(n)
            p["uvs"].append((s / segments, k / sides))
    for s in range(segments):
        for k in range(sides):
            a = s * (sides + 1) + k
            b = a + sides + 1
            p["indices"] += [a, a + 1, b, a + 1, b + 1, b]
    return p


def transformed(part, rotate_deg=(0, 0, 0), translate=(0, 0, 0), pivot=(0, 0, 0)):
    """Rotates a part about pivot by Euler degrees (X, then Y, then Z) and moves it."""
    rx, ry, rz = (math.radians(a) for a in rotate_deg)

    def rot(v):
        x, y, z = v
        y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
        x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
        x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
        return (x, y, z)

    out = dict(part)
    out["positions"] = [tuple(a + b + c for a, b, c in zip(rot(tuple(q - o for q, o in zip(p, pivot))), pivot, translate))
                        for p in part["positions"]]
    out["normals"] = [rot(n) for n in part["normals"]]
    return out


def rock(center, size, seed):
    """A lumpy low sphere: a squashed ellipsoid with its vertices pushed in and out."""
    p = ellipsoid(center, size, rings=5, segments=7, squash_bottom=0.4)
    out = []
    for i, v in enumerate(p["positions"]):
        k = 1 + 0.18 * math.sin(seed * 12.9898 + i * 78.233) * math.cos(i * 3.1 + seed)
        out.append(tuple(center[j] + (v[j] - center[j]) * k for j in range(3)))
    p["positions"] = out
    return flat_shaded(p)


def flat_shaded(part):
    """Unshares vertices so every triangle gets its own face normal (the faceted look)."""
    p = _part()
    pos, uv, idx = part["positions"], part["uvs"], part["indices"]
    for t in range(0, len(idx), 3):
        a, b, c = (pos[i] for i in idx[t:t + 3])
        face = _cross(_sub(b, a), _sub(c, a))
        if sum(v * v for v in face) < 1e-18:
            continue  # a cone's apex makes empty triangles: no area to draw, no normal to give
        n = _norm(face)
        for i in idx[t:t + 3]:
            p["positions"].append(pos[i])
            p["normals"].append(n)
            p["uvs"].append(uv[i])
            p["indices"].append(len(p["indices"]))
    return p


def _sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def octahedron(center, r):
    p = _part()
    tips = [(r, 0, 0), (-r, 0, 0), (0, r, 0), (0, -r, 0), (0, 0, r), (0, 0, -r)]
    faces = [(0, 2, 4), (4, 2, 1), (1, 2, 5), (5, 2, 0), (4, 3, 0), (1, 3, 4), (5, 3, 1), (0, 3, 5)]
    for f in faces:
        a, b, c = (tips[i] for i in f)
        n = _norm(_cross(_sub(b, a), _sub(c, a)))
        for v in (a, b, c):
            p["positions"].append(tuple(center[j] + v[j] for j in range(3)))
            p["normals"].append(n)
            p["uvs"].append((0.5, 0.5))
            p["indices"].append(len(p["indices"]))
    return p


def heightfield_disc(radius, rings, segments, height):
    """A round patch of ground: height(x, z) gives y; returns the top and its earth skirt."""
    top = _part()
    top["positions"].append((0, height(0, 0), 0))
    top["uvs"].append((0.5, 0.5))
    for r in range(1, rings + 1):
        rr = radius * r / rings
        for s in range(segments):
            th = 2 * math.pi * s / segments
            x, z = rr * math.cos(th), rr * math.sin(th)
            top["positions"].append((x, height(x, z), z))
            top["uvs"].append((0.5 + x / (2 * radius), 0.5 + z / (2 * radius)))
    for s in range(segments):
        top["indices"] += [0, 1 + (s + 1) % segments, 1 + s]
    for r in range(1, rings):
        a0, b0 = 1 + (r - 1) * segments, 1 + r * segments
        for s in range(segments):
            s1 = (s + 1) % segments
            top["indices"] += [a0 + s, a0 + s1, b0 + s, a0 + s1, b0 + s1, b0 + s]
    e = 0.004
    for x, y, z in top["positions"]:
        dx = (height(x + e, z) - height(x - e, z)) / (2 * e)
        dz = (height(x, z + e) - height(x, z - e)) / (2 * e)
        top["normals"].append(_norm((-dx, 1, -dz)))
    return top


def skirt(radius, segments, top_y, depth, bands):
    """The cut side of the diorama: bands of (thickness fraction, radius inset), top to bottom."""
    parts = []
    y = 0.0
    for frac, inset in bands:
        h = depth * frac
        parts.append(frustum((0, 0, 0), (0, 0, 0), 1, 1, segments, caps=False))
        p = parts[-1]
        p["positions"], p["normals"] = [], []
        for ring, (yy, rr) in enumerate(((y - h, radius - inset - 0.006), (y, radius - inset))):
            for s in range(segments + 1):
                th = 2 * math.pi * s / segments
                ty = top_y(radius * math.cos(th), radius * math.sin(th)) if ring == 1 and y == 0 else 0
                p["positions"].append((rr * math.cos(th), yy + ty, rr * math.sin(th)))
                p["normals"].append((math.cos(th), 0.1, math.sin(th)))
        y -= h
    return parts


def tint(part, rgb):
    """Gives every vertex of a part one colour (the lit shaders multiply albedo by it)."""
    part["colors"] = [tuple(rgb) + (1.0,)] * len(part["positions"])
    return part


def merge_tinted(parts):
    """glb.merge, keeping vertex colours (white where a part has none)."""
    out = {"positions": [], "normals": [], "uvs": [], "indices": [], "joints": [], "weights": [], "colors": []}
    for part in parts:
        base = len(out["positions"])
        for key in ("positions", "normals", "uvs", "joints", "weights"):
            out[key] += part.get(key, [])
        out["colors"] += part.get("colors", [(1.0, 1.0, 1.0, 1.0)] * len(part["positions"]))
        out["indices"] += [base + i for i in part["indices"]]
    return out


def tinted_primitive(g, geometry, material, skin=False):
    """A glTF primitive with COLOR_0 from the geometry's colours."""
    prim = g.primitive(geometry, material, skin=skin)
    prim["attributes"]["COLOR_0"] = g.accessor(geometry["colors"], "VEC4", target=34962)
    return prim
