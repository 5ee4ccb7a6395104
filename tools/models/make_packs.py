#!/usr/bin/env python3
"""Writes the scene packs' models, animator controllers and scene prefabs:
    python3 tools/models/make_packs.py
Everything is made here from code (no authoring tool), so the outputs are small, reviewable and
the same on every machine; they are checked in under content/packs/sceneN and a build never runs
this script."""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import character  # noqa: E402
import indicators  # noqa: E402
import lighting  # noqa: E402
from lighting import Fill, Fog, Look  # noqa: E402
import puck as puck_light  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "modelgen"))
from glb import png  # noqa: E402
import world  # noqa: E402
import scene2  # noqa: E402
import scene3  # noqa: E402
import scene4  # noqa: E402
import scene5  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PACKS = os.path.join(ROOT, "content", "packs")
HAND = "Armature/Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R"


def state(name, clip, loop=False, transitions=(), speed=1):
    s = {"name": name, "clip": clip, "loop": loop, "transitions": list(transitions)}
    if speed != 1:
        s["speed"] = speed
    return s


def on(trigger, to, duration=0.25):
    return {"to": to, "duration": duration, "conditions": [{"parameter": trigger}]}


def after(to, duration=0.25, exit_time=1.0):
    return {"to": to, "hasExitTime": True, "exitTime": exit_time, "duration": duration}


def scene1_controller(model):
    c = model + "#"
    return with_behaviour({
        "parameters": [{"name": n, "type": "Trigger"} for n in ("StartLoop", "PreScan", "Scan", "Reset")],
        "layers": [{"name": "Base", "defaultState": "StartLoop", "states": [
            state("StartLoop", c + "StartLoop", True, [on("PreScan", "PreScan", 0.2)]),
            state("PreScan", c + "PreScan", False, [after("ScanLoop", 0.2)]),
            state("ScanLoop", c + "ScanLoop", True, [on("Scan", "Scan", 0.2)]),
            state("Scan", c + "Scan", False, [after("ArmDownToEnd", 0.15)]),
            state("ArmDownToEnd", c + "ArmDownToEnd", False, [after("FinalLoop", 0.25)]),
            state("FinalLoop", c + "FinalLoop", True),
            state("Reset", c + "Reset", False, [on("StartLoop", "StartLoop", 0.3), after("StartLoop", 0.3)]),
        ], "anyStateTransitions": [
            {"to": "Reset", "canTransitionToSelf": False, "duration": 0.3, "conditions": [{"parameter": "Reset"}]},
        ]}]}, "CharacterAnimationBehaviour")


def with_behaviour(controller, behaviour):
    """Every state forwards its entries and exits to the character's story controller."""
    for layer in controller["layers"]:
        for s in layer["states"]:
            s["behaviours"] = [{"type": behaviour}]
    return controller


def start_only_controller(model):
    """Scenes whose stories come later: the start loop, and the reset back to it."""
    c = model + "#"
    return {
        "parameters": [{"name": n, "type": "Trigger"} for n in ("StartLoop", "Reset")],
        "layers": [{"name": "Base", "defaultState": "StartLoop", "states": [
            state("StartLoop", c + "StartLoop", True),
            state("Reset", c + "Reset", False, [on("StartLoop", "StartLoop", 0.3), after("StartLoop", 0.3)]),
        ], "anyStateTransitions": [
            {"to": "Reset", "canTransitionToSelf": False, "duration": 0.3, "conditions": [{"parameter": "Reset"}]},
        ]}]}


def prop_controller(model, idle, action, extra=()):
    c = model + "#"
    states = [state(idle, c + idle, True, [on("Action", action, 0.1)]),
              state(action, c + action, False, [after(idle, 0.2)])] + list(extra)
    return {"parameters": [{"name": "Action", "type": "Trigger"}, {"name": "Reset", "type": "Trigger"}],
            "layers": [{"name": "Base", "defaultState": idle, "states": states,
                        "anyStateTransitions": [{"to": idle, "canTransitionToSelf": False, "duration": 0.1,
                                                 "conditions": [{"parameter": "Reset"}]}]}]}


def puck_controller(model):
    c = model + "#"
    return {"parameters": [{"name": n, "type": "Trigger"} for n in ("Open", "Close", "Reset")],
            "layers": [{"name": "Base", "defaultState": "Closed", "states": [
                state("Closed", c + "Closed", True, [on("Open", "Open", 0.05)]),
                state("Open", c + "Open", False, [on("Close", "Close", 0.05)]),
                state("Close", c + "Close", False, [after("Closed", 0.05), on("Open", "Open", 0.05)])],
                "anyStateTransitions": [{"to": "Closed", "canTransitionToSelf": False, "duration": 0.1,
                                         "conditions": [{"parameter": "Reset"}]}]}]}


class Prefab:
    def __init__(self):
        self.objects = []

    def add(self, name, parent=None, **fields):
        entry = {"id": len(self.objects) + 1, "name": name}
        if parent:
            entry["parent"] = parent
        entry.update({k: v for k, v in fields.items() if v is not None})
        self.objects.append(entry)
        return entry["id"]

    def write(self, path):
        lines = ",\n  ".join(json.dumps(o, separators=(", ", ": ")) for o in self.objects)
        with open(path, "w") as f:
            f.write('{"objects": [\n  ' + lines + "\n]}\n")


def comp(kind, **fields):
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def light(kind, color, intensity, **more):
    return comp("Light", type={"spot": 0, "directional": 1, "point": 2}[kind], color=list(color) + [1],
                intensity=intensity, **more)


def particles(rate, lifetime, speed, size, color, space=1, max_particles=1000, sim_speed=1.0, shape=None,
              gravity=0.0, play=True, wind=True, noise=None, bursts=None, fade=True, material=None):
    """A particle system and its renderer; ranges are [min, max]."""
    system = {"main": {"startLifetime": lifetime, "startSpeed": speed, "startSize": size,
                       "startColor": list(color) + [1], "gravityModifier": gravity, "simulationSpace": space,
                       "simulationSpeed": sim_speed, "maxParticles": max_particles, "playOnAwake": play,
                       "startRotation": [0, 360]},
              "emission": {"enabled": True, "rateOverTime": rate, "bursts": bursts or []},
              "externalForces": {"enabled": wind, "multiplier": 1},
              "useAutoRandomSeed": False, "randomSeed": int(rate * 7 + max_particles)}  # the same snow every run
    if shape:
        system["shape"] = dict(enabled=True, **shape)
    if noise:
        system["noise"] = dict(enabled=True, **noise)
    if fade:
        system["colorOverLifetime"] = {"enabled": True, "color": {"keys": [
            {"time": 0, "color": [1, 1, 1, 0]}, {"time": 0.1, "color": [1, 1, 1, 1]},
            {"time": 0.85, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}]}}
    renderer = {"renderMode": 0, "sortMode": 0}
    if material:
        renderer["materials"] = [{"asset": material}]
    return [comp("ParticleSystem", **system), comp("ParticleSystemRenderer", **renderer)]


def ref(obj, kind=None, index=0):
    r = {"object": obj}
    if kind:
        r["type"] = kind
    if index:
        r["index"] = index
    return r


def call(target, method, argument=None):
    c = {"target": target, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def interaction(kind, target, method, argument=None, **more):
    """A story indicator: a tap on its collider (kind 0), the viewer walking into it (1), or both (2)."""
    calls = [call(target, method, argument)]
    return comp("InteractionController", Type=kind, OnTapEvent={"calls": calls},
                OnTriggerEnterEvent={"calls": calls if kind else []}, **more)


def snow_config(world_at, world_rate, world_speed, camera_rate, camera_speed, wind, secondary, fog=None):
    return comp("SceneConfigSC1", fogConfig=fog, WP_Position=list(world_at), WP_EmissionRateOverTime=world_rate,
                WP_SimulationSpeed=world_speed, CP_PositionOffset=[0, 0, 0.6], CP_EmissionRateOverTime=camera_rate,
                CP_SimulationSpeed=camera_speed, WindAmount=wind[0], WindTurbulence=wind[1], WindMagnitude=wind[2],
                WindFrequency=wind[3], useSecundaryLight=secondary)


def animator(controller):
    return comp("Animator", controller={"asset": controller})


def looks(p, root, pack_dir, day_sun, night_moon, night_fill, day_ambient=(0.58, 0.62, 0.70),
          night_ambient=(0.22, 0.25, 0.42)):
    """Day and night lighting: the sun by day, the moon and glows by night. By day the scene takes
    the room's light in full; by night half of it, so the scene keeps its night look in a daylit
    room while still answering the room's lamps."""
    day = Look(main=day_sun, towards=(48, -35), ambient=day_ambient, sky=((0.55, 0.7, 0.95), (0.85, 0.82, 0.78)),
               blend=1.0, secondary_blend=0.3, reflectivity_blend=0.5)
    night = Look(main=night_moon, towards=(55, 140), ambient=night_ambient, sky=((0.05, 0.07, 0.16), (0.2, 0.22, 0.3)),
                 blend=0.5, secondary_blend=0.2, reflectivity_blend=0.3, reflection=0.6,
                 fill=[Fill("Glow%d" % (i + 1), *f) for i, f in enumerate(night_fill)])
    return lighting.add_looks(p, comp, ref, root, pack_dir, day, night)


def occlusion(p, root):
    """How real things hide the scene by day and by night: a scene standing on the floor must
    not sink into it (the offset), and a dim room's depth is rougher (a wider transition)."""
    return lighting.add_occlusion(p, comp, ref, root, {
        "Day": {"OcclusionOffset": 0.08, "TransitionSize": 0.06, "MaximumOcclusionDistance": 4},
        "Night": {"OcclusionOffset": 0.1, "TransitionSize": 0.1, "MaximumOcclusionDistance": 3}})


def light_scene(p, root, flow, pack_dir, day_sun, night_moon, night_fill, **ambient):
    """A story scene's day and night looks and occlusion, handed to its flow manager (the
    component on `flow` whose type starts with "SceneFlowManager")."""
    day, night = looks(p, root, pack_dir, day_sun, night_moon, night_fill, **ambient)
    occ = occlusion(p, flow)
    for c in p.objects[flow - 1]["components"]:
        if c["type"].startswith("SceneFlowManager"):
            c["fields"].update(dayLightingConfig=day, nightLightingConfig=night,
                               dayOcclusionConfig=occ["Day"], nightOcclusionConfig=occ["Night"])
            return
    raise ValueError("no flow manager on the scene's flow object")


def hologram(gltf, ground=False):
    """Marks every material of a scene model for the reveal: it shows the scene's hologram values
    ("_Hologram"), and the ground shows only inside the terrain's growing circle ("_TerrainMask")."""
    for m in gltf.doc["materials"]:
        m.setdefault("extras", {})["_Hologram"] = 1
        if ground:
            m["extras"]["_TerrainMask"] = 1
    return gltf


def write_model(pack_dir, name, gltf):
    os.makedirs(os.path.join(pack_dir, "models"), exist_ok=True)
    path = os.path.join(pack_dir, "models", name)
    gltf.write(path)
    return "models/" + name


# Snow that belongs to the scene: flakes show only over the ground's circle (round the terrain
# mask's centre, "_Radius" across, fading over "_Rim"), only as much as the scene itself has
# turned solid in the hologram reveal, and not where real furniture stands nearer.
SNOW_SHADER = """@shader Kestrani/Snow
@queue Transparent
@property _TintColor color 1 1 1 1
@property _MainTex texture white
@property _Radius float 0.75
@property _Rim float 0.08
@property _OcclusionMap texture black
@blend alpha
@zwrite off
@cull off
@common
VARYING vec2 v_UV;
VARYING vec4 v_Color;
VARYING vec3 v_WorldPos;
VARYING vec4 v_Screen;
@vertex
uniform vec4 _MainTex_ST;
void main() {
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    v_WorldPos = k_ObjectToWorldPos(a_Position);
    gl_Position = k_MatrixVP * vec4(v_WorldPos, 1.0);
    v_Screen = k_ComputeScreenPos(gl_Position);
}
@fragment
uniform vec4 _TintColor;
uniform sampler2D _MainTex;
uniform float _Radius;
uniform float _Rim;
uniform vec4 G_Terrain_Mask_Position;
uniform float G_Hologram_Alpha;
uniform float G_Hologram_Intensity;
uniform sampler2D _OcclusionMap;
uniform vec4 G_OcclusionParams;
// How much of the flake a real thing nearer than it hides, as the occlusion pass hides the rest
// of the scene (the map: real depth over 8 m, how much it hides, alpha 0 where unmeasured).
float Shown() {
    vec4 real = texture(_OcclusionMap, v_Screen.xy / v_Screen.w);
    if (real.a < 0.5 || real.r <= 0.0) return 1.0;
    float realDepth = real.r / real.a * 8.0;
    float t = max(G_OcclusionParams.y, 1e-3);
    float hidden = smoothstep(-t, t, k_LinearEyeDepth(gl_FragCoord.z) - realDepth - G_OcclusionParams.x);
    hidden *= 1.0 - smoothstep(G_OcclusionParams.z - G_OcclusionParams.w, G_OcclusionParams.z, realDepth);
    return 1.0 - hidden * real.g / real.a;
}
void main() {
    float r = length(v_WorldPos.xz - G_Terrain_Mask_Position.xz);
    float inside = 1.0 - smoothstep(_Radius - _Rim, _Radius, r);
    float solid = clamp(G_Hologram_Alpha, 0.0, 1.0) * (1.0 - clamp(G_Hologram_Intensity, 0.0, 1.0));
    vec4 c = texture(_MainTex, v_UV) * v_Color * _TintColor;
    k_Target = vec4(c.rgb, c.a * inside * solid * Shown());
}
"""


def write_particle_material(pack_dir, name, shader, tint, shader_source=None, extra=None):
    """A soft round dot texture and a particle material that uses it; `shader_source`, when
    given, is a pack shader of that name written alongside."""
    os.makedirs(os.path.join(pack_dir, "textures"), exist_ok=True)
    os.makedirs(os.path.join(pack_dir, "materials"), exist_ok=True)

    def dot(x, y):
        r = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5 / 15.5
        a = max(0.0, 1 - r) ** 1.6
        return (255, 255, 255, int(255 * a))

    with open(os.path.join(pack_dir, "textures", "dot.png"), "wb") as f:
        f.write(png(32, 32, dot))
    doc = {"shader": shader, "properties": {"_TintColor": list(tint), "_MainTex": {"asset": "textures/dot.png"}}}
    doc["properties"].update(extra or {})
    if shader_source:
        os.makedirs(os.path.join(pack_dir, "shaders"), exist_ok=True)
        doc["shaderAsset"] = {"asset": write_json_text(pack_dir, "shaders/%s.shader" % name, shader_source)}
    return write_json(pack_dir, "materials/%s.mat.json" % name, doc)


def write_json_text(pack_dir, name, text):
    with open(os.path.join(pack_dir, name), "w") as f:
        f.write(text)
    return name


def write_json(pack_dir, name, doc):
    with open(os.path.join(pack_dir, name), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    return name


def scene1():
    d = os.path.join(PACKS, "scene1")
    terrain = write_model(d, "terrain.glb", hologram(world.terrain("snow"), ground=True))
    kestrani = write_model(d, "kestrani.glb", hologram(character.build("snow")))
    arm = write_model(d, "arm.glb", hologram(world.robot_arm()))
    puck = write_model(d, "puck.glb", hologram(world.puck()))
    steps = write_model(d, "steps.glb", hologram(world.steps()))
    m_flake = write_particle_material(d, "snowflake", "Kestrani/Snow", (1, 1, 1, 0.95), SNOW_SHADER,
                                      {"_Radius": world.RADIUS, "_Rim": 0.08})
    m_spark = write_particle_material(d, "spark", "Particles/Additive", (1.0, 0.75, 0.4, 1))
    c_kestrani = write_json(d, "kestrani.controller.json", scene1_controller(kestrani))
    c_arm = write_json(d, "arm.controller.json", prop_controller(arm, "Idle", "Action"))
    c_steps = write_json(d, "steps.controller.json", prop_controller(steps, "Idle", "Action"))

    h = world.height
    p = Prefab()
    root = p.add("Scene1")
    t = p.add("Terrain", root, model={"asset": terrain},
              components=[comp("BoxCollider", center=[0, 0.0, 0], size=[1.5, 0.12, 1.5])])
    ground = p.add("Terrain", t, node="Terrain")
    ch = p.add("Characters", root)
    k = p.add("Kestrani", ch, position=[0.02, h(0.02, 0.05), 0.05], euler=[0, 200, 0], scale=[1.2, 1.2, 1.2], model={"asset": kestrani},
              components=[animator(c_kestrani)])
    fob = p.add("FobTip", k, node=HAND + "/FobTip",
                components=[light("point", (0.45, 0.85, 1.0), 0.0, range=0.6),
                            comp("LightEffects", LightEffectType=2, State=1, LightInstensityMin=0.6,
                                 LightInstensityMax=1.4, TimeInterval=0.4)])
    # The story actions: tapping the character, or walking up to it.
    ki = p.add("KestraniInteraction", k, position=[0, 0.25, 0],
          components=[comp("CapsuleCollider", isTrigger=True, radius=0.28, height=0.9)])
    props = p.add("Secrets", root)
    arm_at = p.add("Arm", props, position=[-0.38, h(-0.38, 0.16) - 0.02, 0.16], euler=[0, 30, 0], model={"asset": arm},
              components=[animator(c_arm), comp("SphereCollider", isTrigger=True, center=[0, 0.12, 0], radius=0.16)])
    arm_fx = p.add("ArmParticles", arm_at, position=[0, 0.05, 0], components=particles(
        0, [0.6, 1.1], [0.15, 0.4], [0.015, 0.035], (0.95, 0.97, 1), space=1, max_particles=60, play=False,
        shape={"shapeType": 0, "radius": 0.06}, gravity=0.05, wind=False, material=m_flake))
    spark_fx = p.add("SparkParticles", arm_at, position=[0.0, 0.25, 0.04], components=particles(
        0, [0.25, 0.5], [0.3, 0.7], [0.006, 0.012], (1.0, 0.7, 0.3), space=1, max_particles=40, play=False,
        shape={"shapeType": 0, "radius": 0.02}, gravity=0.3, wind=False, material=m_spark))
    pk = p.add("Puck", props, position=[0.3, h(0.3, -0.05) - 0.006, -0.05], euler=[0, -20, 0], model={"asset": puck},
               components=[comp("SphereCollider", isTrigger=True, center=[0, 0.03, 0], radius=0.1)])
    p.add("PuckGlow", pk, position=[0, 0.05, 0], components=[light("point", (0.4, 0.8, 1.0), 0.3, range=0.35)])
    steps_at = p.add("Steps", props, position=[0.12, h(0.12, 0.42) - 0.001, 0.40], euler=[0, 75, 0], model={"asset": steps},
          components=[animator(c_steps), comp("BoxCollider", isTrigger=True, center=[0, 0.03, 0], size=[0.16, 0.08, 0.5])])
    fx = p.add("Effects", root)
    # Snow over the whole patch, let go upwind so it drifts across it (rate and speed as the day
    # look sets them).
    snow_world = p.add("SnowWorld", fx, position=[-0.22, 0.95, -0.08], euler=[90, 0, 0], components=particles(  # upwind
        800, [2.6, 3.2], [0.35, 0.5], [0.008, 0.016], (1, 1, 1), max_particles=1500, sim_speed=0.4,
        shape={"shapeType": 5, "scale": [1.4, 1.4, 0.05]}, noise={"strength": 0.04, "frequency": 0.6},
        material=m_flake))
    # Snow close to the viewer; it follows the camera once the scene's flow starts it.
    snow_camera = p.add("SnowCamera", fx, components=particles(
        400, [3, 4], [0.1, 0.2], [0.004, 0.01], (1, 1, 1), space=0, max_particles=600, sim_speed=0.1, play=False,
        shape={"shapeType": 5, "scale": [1.2, 1.2, 1.2]}, material=m_flake))
    wind = p.add("Wind", fx, euler=[0, 70, 0], components=[comp(
        "WindZone", mode=0, windMain=0.2, windTurbulence=0.5, windPulseMagnitude=0.2, windPulseFrequency=0.2)])
    # Night brings a cold fill light near the figure.
    second = p.add("SecondaryLight", fx, position=[0.1, 0.7, 0.3],
                   components=[light("point", (0.6, 0.75, 1.0), 0.45, range=1.2)])
    day, night = looks(p, root, d, ((1.0, 0.95, 0.88), 1.15), ((0.55, 0.66, 0.95), 0.35),
                       [((0.3, 0.2, -0.05), (0.45, 0.8, 1.0), 0.6, 0.5), ((-0.38, 0.3, 0.16), (1.0, 0.6, 0.35), 0.5, 0.5),
                        ((0.0, 0.6, 0.4), (0.6, 0.7, 1.0), 0.35, 1.4)])
    story(p, root, t, ground, k, fob, ki, arm_at, arm_fx, spark_fx, pk, steps_at, snow_world, snow_camera, wind, second,
          day, night)
    # The scene is turned so that this marker lies behind it, away from the viewer.
    p.add("Forward", root, tag="SceneForward", position=[0, 0, 0.5])
    p.write(os.path.join(d, "Scene.prefab.json"))


def scene1_sounds():
    """Scene 1's clips, made by tools/sounds/scene1.sh and checked in; their pack paths."""
    names = {"arm": "arm.wav", "steps": "steps.wav", "puck_open": "puck_open.wav",
             "puck_close": "puck_close.wav", "puck_hum": "puck_hum.ogg", "puck_noise1": "puck_noise1.wav",
             "puck_noise2": "puck_noise2.wav"}
    for f in names.values():
        assert os.path.exists(os.path.join(PACKS, "scene1", "audio", f)), "run tools/sounds/scene1.sh first"
    return {k: "audio/" + f for k, f in names.items()}


def sound(clip=None, loop=False):
    """An audio source that waits to be played; a clip-less one gets its clip from its player."""
    fields = {"playOnAwake": False, "loop": loop}
    if clip:
        fields["clip"] = {"asset": clip}
    return comp("AudioSource", **fields)


def scene1_picture():
    """The hologram's picture in scene 1's puck: a snowflake, white on clear."""
    d = os.path.join(PACKS, "scene1", "textures")
    os.makedirs(d, exist_ok=True)

    def flake(x, y):
        u, v = (x - 31.5) / 31.5, (y - 31.5) / 31.5
        r = (u * u + v * v) ** 0.5
        a = math.atan2(v, u)
        arm = abs(math.sin(3 * a))  # six arms
        line = max(0.0, 1 - abs(r * arm) * 14) * (r < 0.9)
        twig = max(0.0, 1 - abs(r - 0.55) * 18) * (arm < 0.35)
        core = max(0.0, 1 - r * 6)
        k = min(1.0, line + twig + core)
        return (255, 255, 255, int(255 * k))

    with open(os.path.join(d, "puck_picture.png"), "wb") as f:
        f.write(png(64, 64, flake))
    return "textures/puck_picture.png"


def attach(p, obj, *components):
    p.objects[obj - 1].setdefault("components", []).extend(components)


def reveal(p, root, terrain, ground):
    """The hologram over the whole scene and the ground's circle round the scene's centre (the
    spot the puck was placed on)."""
    attach(p, root, comp("HologramEffectController"))
    attach(p, terrain, comp("TerrainAnimationController", TerrainRenderer=ref(ground, "MeshRenderer"),
                            MaskTrasnform=ref(terrain, "Transform"), InitialRadius=1.0, MaxRadius=1.5))


def scene1_hints(p, volume):
    """The figure's two actions share one dot over its head and one arrow pointing down at it: only one
    action waits at a time. Walking up works from the start; the arrow says so after a while."""
    assets = indicators.write_assets(os.path.join(PACKS, "scene1"))
    main, alternative = indicators.add_pair(p, comp, ref, volume, assets, at=(0, 0.32, 0), arrow_at=(0, 0.28, 0))
    return indicators.hints(main, alternative, 2)


def story(p, root, terrain, ground, figure, fob, action, arm, arm_fx, spark_fx, puck, steps, snow_world, snow_camera,
          wind, second, day_light, night_light):
    """Scene 1's story wired to its world: the figure's two actions on its interaction volume,
    the three secrets on theirs, the reveal of hologram and ground, and the day and night snow."""
    attach(p, figure, comp("KestraniAnimationControllerSC1", Animator=ref(figure, "Animator"),
                           FobLight=ref(fob, "LightEffects")))
    sc1 = ref(figure, "KestraniAnimationControllerSC1")
    hint = scene1_hints(p, action)
    attach(p, action, interaction(2, sc1, "SetAnimationState", 1, **hint),
           interaction(2, sc1, "SetAnimationState", 2, **hint))
    sounds = scene1_sounds()
    attach(p, arm, sound(sounds["arm"]), comp("ArmAnimationControllerSC1", AudioSource=ref(arm, "AudioSource"),
                                              ArmParticles=ref(arm_fx, "ParticleSystem"),
                                              SparkParticles=ref(spark_fx, "ParticleSystem")))
    light_assets = puck_light.write_assets(os.path.join(PACKS, "scene1"), picture=scene1_picture())
    attach(p, puck, sound(), sound(sounds["puck_hum"], loop=True), sound(),
           comp("BountyPuckAnimationController", Type=1, PuckTexture={"asset": scene1_picture()},
                OpenCloseAudioSource=ref(puck, "AudioSource"), OpenAudio={"asset": sounds["puck_open"]},
                CloseAudio={"asset": sounds["puck_close"]}, LoopAudioSource=ref(puck, "AudioSource", 1),
                NoiseAudioSource=ref(puck, "AudioSource", 2), Noise1Audio={"asset": sounds["puck_noise1"]},
                Noise2Audio={"asset": sounds["puck_noise2"]},
                **puck_light.add_light(p, comp, ref, puck, light_assets)),
           comp("PuckAnimationControllerSC1", PuckAnimationController=ref(puck, "BountyPuckAnimationController")))
    attach(p, steps, sound(sounds["steps"]), comp("StepsAnimationControllerSC1", AudioSource=ref(steps, "AudioSource")))
    secrets = [(arm, "ArmAnimationControllerSC1"), (puck, "PuckAnimationControllerSC1"),
               (steps, "StepsAnimationControllerSC1")]
    for obj, kind in secrets:
        attach(p, obj, interaction(0, ref(obj, kind), "Action"))
    # The arm and the steps play their own animation too.
    for obj in (arm, steps):
        tap = p.objects[obj - 1]["components"][-1]["fields"]["OnTapEvent"]["calls"]
        tap.append(call(ref(obj, "Animator"), "SetTrigger", "Action"))
    reveal(p, root, terrain, ground)
    attach(p, snow_camera, comp("ObjectTransformSync", ObjectTag="MainCamera", SyncOnlyPosition=True,
                                ObjectOffset=[0, 0, 0.6]))
    # By night a cold ground fog lies round the scene.
    fog, fogs = lighting.add_fog(p, comp, ref, root, {"Night": Fog(top=(0.55, 0.62, 0.8), bottom=(0.36, 0.43, 0.64))})
    flow = p.add("SceneFlow", root)
    occ = occlusion(p, flow)
    day = p.add("Day", flow, components=[snow_config(
        p.objects[snow_world - 1]["position"], 800, 0.4, 400, 0.1, (0.2, 0.5, 0.2, 0.2), False)])
    night = p.add("Night", flow, components=[snow_config(
        p.objects[snow_world - 1]["position"], 450, 0.3, 250, 0.08, (0.1, 0.3, 0.1, 0.1), True, fogs["Night"])])
    attach(p, flow, comp(
        "SceneFlowManagerSC1", TerrainController=ref(terrain, "TerrainAnimationController"),
        AnimationControllers=[sc1], EasterEggControllers=[ref(o, k) for o, k in secrets],
        SceneActions=[ref(action, "InteractionController"), ref(action, "InteractionController", 1)],
        SceneEasterEggs=[ref(o, "InteractionController") for o, _ in secrets],
        hologramEffectController=ref(root, "HologramEffectController"),
        dayLightingConfig=day_light, nightLightingConfig=night_light,
        dayOcclusionConfig=occ["Day"], nightOcclusionConfig=occ["Night"],
        snowWorldPS=ref(snow_world, "ParticleSystem"), snowCameraPS=ref(snow_camera, "ParticleSystem"),
        snowCameraPSSync=ref(snow_camera, "ObjectTransformSync"), sceneConfigDay=ref(day, "SceneConfigSC1"),
        sceneConfigNight=ref(night, "SceneConfigSC1"), fogController=fog, secundaryLight=ref(second, "Light"), wind=ref(wind, "WindZone")))


OTHER = {  # pack: (ground, character palette, day sun, night moon)
    "scene2": ("ember", "ember", ((1.0, 0.86, 0.7), 1.2), ((0.6, 0.55, 0.9), 0.35)),
    "scene3": ("marsh", "marsh", ((1.0, 0.95, 0.85), 1.1), ((0.5, 0.65, 0.9), 0.35)),
    "scene4": ("forest", "forest", ((1.0, 0.93, 0.82), 1.1), ((0.55, 0.6, 0.9), 0.35)),
    "scene5": ("dust", "dust", ((0.98, 0.95, 0.92), 1.15), ((0.6, 0.6, 0.95), 0.35)),
}


def other_scene(name, ground, palette, sun, moon):
    d = os.path.join(PACKS, name)
    terrain = write_model(d, "terrain.glb", hologram(world.terrain(ground, pond=ground in ("marsh", "forest")),
                                                     ground=True))
    kestrani = write_model(d, "kestrani.glb", hologram(character.build(palette, {"StartLoop", "Reset"})))
    c = write_json(d, "kestrani.controller.json", start_only_controller(kestrani))
    h = world.height
    p = Prefab()
    root = p.add(name[0].upper() + name[1:])
    t = p.add("Terrain", root, model={"asset": terrain},
              components=[comp("BoxCollider", center=[0, 0.0, 0], size=[1.5, 0.12, 1.5])])
    ground = p.add("Terrain", t, node="Terrain")
    ch = p.add("Characters", root)
    k = p.add("Kestrani", ch, position=[0.0, h(0.0, 0.05), 0.05], euler=[0, 190, 0], model={"asset": kestrani},
              components=[animator(c)])
    p.add("KestraniInteraction", k, position=[0, 0.25, 0],
          components=[comp("CapsuleCollider", isTrigger=True, radius=0.28, height=0.9)])
    day, night = looks(p, root, d, sun, moon, [((0.0, 0.6, 0.3), (1.0, 0.75, 0.5), 0.4, 1.4)])
    reveal(p, root, t, ground)
    # Their stories come later: the shared flow reveals the scene and starts it.
    flow = p.add("SceneFlow", root)
    occ = occlusion(p, flow)
    attach(p, flow, comp("SceneFlowManager", TerrainController=ref(t, "TerrainAnimationController"),
                         hologramEffectController=ref(root, "HologramEffectController"),
                         dayLightingConfig=day, nightLightingConfig=night,
                         dayOcclusionConfig=occ["Day"], nightOcclusionConfig=occ["Night"]))
    # The scene is turned so that this marker lies behind it, away from the viewer.
    p.add("Forward", root, tag="SceneForward", position=[0, 0, 0.5])
    p.write(os.path.join(d, "Scene.prefab.json"))


def placement_marker():
    """The placement puck's light for the main scene (content/placement): the scene puck's
    ring, glow and hologram at three times its size, its ring on the floor; the hologram shows
    the chosen scene's picture."""
    d = os.path.join(ROOT, "content", "placement")
    os.makedirs(os.path.join(d, "textures"), exist_ok=True)
    import shutil
    shutil.copyfile(os.path.join(PACKS, "scene1", "textures", "puck_picture.png"),
                    os.path.join(d, "textures", "scene1.png"))
    puck_light.write_assets(d, scale=3, lift=0.002, prefix="placement/")


STORIES = {"scene2": scene2.build, "scene3": scene3.build, "scene4": scene4.make,
           "scene5": scene5.make}


def main():
    scene1()
    this = sys.modules[__name__]
    placement_marker()
    for name, args in OTHER.items():
        if name in STORIES:
            STORIES[name](this)
        else:
            other_scene(name, *args)
    for name in ["scene1"] + list(OTHER):
        d = os.path.join(PACKS, name)
        total = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(d) for f in fs)
        print("%s: %d bytes" % (name, total))


if __name__ == "__main__":
    main()
