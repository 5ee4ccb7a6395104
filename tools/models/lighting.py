"""A scene's day and night lighting, authored as the lighting manager reads it: one main
directional light that both looks share (each look turns it towards its own direction object
and gives it its own colour and strength), secondary lights (a light that only one look uses is
off, intensity 0, in the other), an ambient colour, a reflection cube map drawn here, optional
reflection probes and an optional sky, and the weights that blend in the phone's light
estimate. Used by make_packs.py; any scene's generator can call `add_looks`.

    day = Look(main=((1.0, 0.95, 0.88), 1.15), towards=(48, -35), ambient=(0.62, 0.66, 0.74),
               blend=0.8, sky=((0.55, 0.7, 0.95), (0.85, 0.82, 0.78)))
    night = Look(main=((0.55, 0.66, 0.95), 0.35), towards=(55, 140), ambient=(0.22, 0.25, 0.42),
                 blend=0.5, fill=[Fill("Glow1", (0.3, 0.2, -0.05), (0.45, 0.8, 1.0), 0.6, 0.5)])
    day_ref, night_ref = add_looks(p, comp, ref, root, pack_dir, day, night)
    ... comp("SceneFlowManager", dayLightingConfig=day_ref, nightLightingConfig=night_ref, ...)

`add_fog` and `add_occlusion` author the looks' fog and occlusion the same way.
"""
import math
import os
import sys
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "modelgen"))
from glb import png  # noqa: E402


@dataclass
class Fill:
    """A secondary point light of one look."""
    name: str
    position: tuple
    color: tuple
    intensity: float
    range: float


@dataclass
class Look:
    """One time of day. `towards` is the main light's (pitch, yaw) in degrees, as an object's
    euler angles; `sky` the (zenith, horizon) colours of the reflection cube map; the three
    blends are the weights of the light estimate for the main light and ambient, the secondary
    lights and the reflections."""
    main: tuple
    towards: tuple
    ambient: tuple
    sky: tuple = ((0.5, 0.6, 0.8), (0.7, 0.7, 0.7))
    blend: float = 0.0
    secondary_blend: float = 0.0
    reflectivity_blend: float = 0.0
    ambient_bias: float = 0.5
    reflection: float = 1.0
    fill: list = field(default_factory=list)
    probes: list = field(default_factory=list)  # [(position, size, intensity)]
    realtime_update: bool = False


def forward(pitch, yaw):
    """The direction an object with these euler angles looks along (+z turned by them)."""
    p, y = math.radians(pitch), math.radians(yaw)
    return (math.sin(y) * math.cos(p), -math.sin(p), math.cos(y) * math.cos(p))


def cube_map(size, zenith, horizon):
    """Six square faces side by side (+x, -x, +y, -y, +z, -z): a sky fading from the zenith
    colour to the horizon colour, darker below."""
    faces = [lambda a, b: (1, -b, -a), lambda a, b: (-1, -b, a), lambda a, b: (a, 1, b),
             lambda a, b: (a, -1, -b), lambda a, b: (a, -b, 1), lambda a, b: (-a, -b, -1)]

    def pixel(x, y):
        f, i = divmod(x, size)
        a, b = (i + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1
        d = faces[f](a, b)
        up = d[1] / math.sqrt(sum(c * c for c in d))
        t = max(up, 0.0)
        c = [h + (z - h) * t for z, h in zip(zenith, horizon)]
        if up < 0:
            c = [v * (1 + 0.6 * up) for v in c]
        return tuple(int(round(255 * min(max(v, 0.0), 1.0))) for v in c) + (255,)

    return png(size * 6, size, pixel)


def add_looks(p, comp, ref, root, pack_dir, day, night):
    """Adds "Looks" under `root`: the main light, each look's direction object and
    LightingConfig ("Looks/Day", "Looks/Night"), their secondary lights, probes and cube maps
    (textures/day.cubemap.png, textures/night.cubemap.png). Returns the references to the two
    configurations, for the scene's flow manager."""
    looks = p.add("Looks", root)
    main_at = (0.0, 2.0, 0.0)
    main = p.add("MainLight", looks, position=list(main_at), euler=list(day.towards) + [0],
                 components=[comp("Light", type=1, color=list(day.main[0]) + [1], intensity=day.main[1],
                                  shadows=2, shadowStrength=0.7)])
    lights = {}
    for look in (day, night):
        for f in look.fill:
            if f.name not in lights:
                lights[f.name] = p.add(f.name, looks, position=list(f.position), components=[
                    comp("Light", type=2, color=list(f.color) + [1], intensity=0.0, range=f.range)])
    os.makedirs(os.path.join(pack_dir, "textures"), exist_ok=True)
    refs = []
    for name, look in (("Day", day), ("Night", night)):
        d = forward(*look.towards)
        target = p.add(name, looks, position=[round(m + 2 * c, 4) for m, c in zip(main_at, d)])
        cube = "textures/%s.cubemap.png" % name.lower()
        with open(os.path.join(pack_dir, cube), "wb") as f:
            f.write(cube_map(8, *look.sky))
        own = {f.name: f for f in look.fill}
        secondary = []
        for light_name, obj in lights.items():
            f = own.get(light_name)
            secondary.append({"light": ref(obj, "Light"),
                              "lightColor": list(f.color if f else (1, 1, 1)) + [1],
                              "lightIntensity": f.intensity if f else 0.0})
        probes = []
        for i, (position, size, intensity) in enumerate(look.probes):
            probe = p.add("%sProbe%d" % (name, i + 1), looks, position=list(position), components=[
                comp("ReflectionProbe", mode=1, size=list(size), resolution=32)])
            probes.append({"ProbeComponent": ref(probe, "ReflectionProbe"), "Intensity": intensity})
        p.objects[target - 1]["components"] = [comp(
            "LightingConfig", RealTimeUpdate=look.realtime_update, ARLightBlend=look.blend,
            ARLightSecundaryBlend=look.secondary_blend, ARReflectivityBlend=look.reflectivity_blend,
            ARLightAmbientBias=look.ambient_bias, UseRealtimeReflections=bool(look.probes),
            ProbeComponentConfigs=probes, MainLight=ref(main, "Light"),
            MainLightColor=list(look.main[0]) + [1], MainLightColorDirectionObject=ref(target, "Transform"),
            MainLightIntensity=look.main[1], SecundaryLights=secondary,
            AmbientLightColor=list(look.ambient) + [1], ReflectionCubeMap={"asset": cube},
            ReflectionIntensity=look.reflection)]
        refs.append(ref(target, "LightingConfig"))
    return refs[0], refs[1]


@dataclass
class Fog:
    """A look's ground fog (HeightFogConfig): colours near the ground and at its top, how thick,
    how high above the scene's origin and how far round it."""
    top: tuple
    bottom: tuple
    intensity: float = 0.5
    height: float = 0.15
    height_fade: float = 0.25
    spread: float = 0.05
    radius: float = 1.0
    radius_fade: tuple = (0.5, 1.2)


def add_fog(p, comp, ref, root, looks):
    """Adds "Fog" under `root` with the fog controller (its position is the fog's origin, the
    scene's centre) and one HeightFogConfig per named look ({"Night": Fog(...)}); returns the
    controller's reference and each look's configuration reference, for the scene's records
    (`fogController`, `fogConfig`)."""
    fog = p.add("Fog", root, components=[comp("HeightFogController")])
    refs = {}
    for name, f in looks.items():
        obj = p.add(name + "Fog", fog, components=[comp(
            "HeightFogConfig", TopColor=list(f.top) + [1], BottomColor=list(f.bottom) + [1], Intensity=f.intensity,
            Height=f.height, HeightFade=f.height_fade, HeightSpread=f.spread, Radius=f.radius,
            RadiusFadeMin=f.radius_fade[0], RadiusFadeMax=f.radius_fade[1])])
        refs[name] = ref(obj, "HeightFogConfig")
    return ref(fog, "HeightFogController"), refs


def add_occlusion(p, comp, ref, parent, looks):
    """Adds one OcclusionImageConfig per named look ({"Day": {...}, "Night": {...}}, values as the
    component names them) under `parent`; returns each look's reference, for the scene's flow
    manager (`dayOcclusionConfig`, `nightOcclusionConfig`)."""
    refs = {}
    for name, values in looks.items():
        obj = p.add(name + "Occlusion", parent, components=[comp("OcclusionImageConfig", **values)])
        refs[name] = ref(obj, "OcclusionImageConfig")
    return refs
