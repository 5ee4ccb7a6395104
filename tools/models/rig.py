"""Skeletons and keyed poses for the scene characters. A clip is a list of pose keys, each eased
into from the one before; it is sampled at 30 frames a second into LINEAR glTF channels, so the
easing (anticipation, overshoot, settle) is baked in by us rather than left to the engine."""
import math

FPS = 30


def quat_euler(deg):
    """(x, y, z, w) for Euler degrees applied X, then Y, then Z (intrinsic Z*Y*X)."""
    rx, ry, rz = (math.radians(a) / 2 for a in deg)
    cx, sx, cy, sy, cz, sz = math.cos(rx), math.sin(rx), math.cos(ry), math.sin(ry), math.cos(rz), math.sin(rz)
    return (sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz)


def ease(kind, t):
    t = min(max(t, 0.0), 1.0)
    if kind == "linear":
        return t
    if kind == "in":  # slow start: a weight gathering itself
        return t * t * t
    if kind == "out":  # fast start, soft landing
        return 1 - (1 - t) ** 3
    if kind == "back":  # overshoots the target and settles: follow-through
        c = 1.9
        return 1 + (c + 1) * (t - 1) ** 3 + c * (t - 1) ** 2
    return t * t * (3 - 2 * t)  # "smooth"


class Clip:
    """keys: [(time, {bone: (rx, ry, rz)} or {"Hips@t": (x, y, z)}, ease)]; bones missing from a
    key keep their previous value. wobble: {bone: f(t) -> (rx, ry, rz)} added on top."""

    def __init__(self, name, length, keys, loop=False, wobble=None, lag=None):
        self.name, self.length, self.keys, self.loop = name, length, keys, loop
        self.wobble = wobble or {}
        self.lag = lag or []  # (bone, source bone, delay seconds, gain): follow-through copies

    def channels_of(self, bones):
        names = set()
        for _, pose, _ in self.keys:
            names |= set(pose)
        names |= set(self.wobble)
        names |= {b for b, _, _, _ in self.lag}
        return sorted(n for n in names if n.split("@")[0] in bones)

    def value(self, channel, t, rest):
        prev_t, prev_v = 0.0, rest
        for kt, pose, kind in self.keys:
            if channel not in pose:
                continue
            v = pose[channel]
            if t <= kt:
                if kt <= prev_t:
                    return v
                k = ease(kind, (t - prev_t) / (kt - prev_t))
                return tuple(a + (b - a) * k for a, b in zip(prev_v, v))
            prev_t, prev_v = kt, v
        return prev_v

    def sample(self, channel, t, rest):
        v = self.value(channel, t, rest)
        if channel in self.wobble:
            v = tuple(a + b for a, b in zip(v, self.wobble[channel](t)))
        for bone, source, delay, gain in self.lag:
            if bone == channel:
                td = t - delay
                if self.loop:
                    td %= self.length
                src = self.value(source, max(td, 0.0), (0, 0, 0))
                if source in self.wobble:
                    src = tuple(a + b for a, b in zip(src, self.wobble[source](max(td, 0.0))))
                v = tuple(a + gain * b for a, b in zip(v, src))
        return v


def add_clip(g, clip, nodes, rest_translation):
    """Writes one clip: rotation channels for bones, translation for "Bone@t" channels."""
    frames = int(round(clip.length * FPS))
    times = [i / FPS for i in range(frames + 1)]
    channels = []
    for channel in clip.channels_of(nodes):
        bone, _, kind = channel.partition("@")
        if kind == "t":
            rest = rest_translation[bone]
            values = [tuple(r + d for r, d in zip(rest, clip.sample(channel, t, (0, 0, 0)))) for t in times]
            channels.append((nodes[bone], "translation", "LINEAR", times, values))
        else:
            values = [quat_euler(clip.sample(channel, t, (0, 0, 0))) for t in times]
            channels.append((nodes[bone], "rotation", "LINEAR", times, values))
    g.animation(clip.name, channels)


def add_skeleton(g, bones, parent_node):
    """bones: (name, parent, offset). Returns (name -> node, name -> world rest position)."""
    nodes, world = {}, {}
    for name, parent, offset in bones:
        base = world[parent] if parent else (0, 0, 0)
        world[name] = tuple(base[i] + offset[i] for i in range(3))
        nodes[name] = g.node(name, nodes[parent] if parent else parent_node, translation=list(offset))
    return nodes, world


def weigh(part, weights_of):
    """weights_of(position) -> [(joint, weight)] (up to four)."""
    part["joints"], part["weights"] = [], []
    for p in part["positions"]:
        jw = (weights_of(p) + [(0, 0)] * 4)[:4]
        total = sum(w for _, w in jw) or 1
        part["joints"].append(tuple(j for j, _ in jw))
        part["weights"].append(tuple(w / total for _, w in jw))
    return part


def rigid(part, joint):
    return weigh(part, lambda p: [(joint, 1.0)])


def blend_y(part, low, high, y0, y1):
    """Weights fading from joint low (below y0) to joint high (above y1)."""
    def w(p):
        k = min(max((p[1] - y0) / (y1 - y0), 0), 1)
        k = k * k * (3 - 2 * k)
        return [(low, 1 - k), (high, k)]
    return weigh(part, w)
