"""Scene 4, the campfire birds: a forest clearing at night with a ring of stones and a teepee of
logs, the child explorer who lights the fire and whistles up three flocks of birds that swirl
over the camp and dive at the flames, and three secrets (a carved arm that calls the birds
again, a bead necklace on a stump, the bounty puck). Written by make_packs.py."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import character  # noqa: E402
import indicators  # noqa: E402
import story_fx_kit as kit  # noqa: E402
import world  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "modelgen"))
from glb import Gltf, merge  # noqa: E402
from rig import Clip, quat_euler  # noqa: E402
from shapes import ellipsoid, frustum, rock, torus, transformed  # noqa: E402

FIRE_AT = (0.26, 0.2)
TRIGGERS = ("StartLoop", "Action1", "Action2", "Birds", "Reset")
STRIKE, WHISTLE = "audio/strike.ogg", "audio/whistle.ogg"


def birds_clip():
    """Both arms up and a whistle, a look round the sky as the flocks swirl, then back."""
    p = character.pose
    up = {"UpperArm.L": (-150, 0, 20), "UpperArm.R": (-150, 0, -20), "LowerArm.L": (-20, 0, 0),
          "LowerArm.R": (-20, 0, 0)}
    still = p(character.NEUTRAL, Spine=(0, 0, 0), Head=(0, 0, 0), **{"Hips@t": (0, 0, 0)})
    return Clip("Birds", 2.6, [
        (0.0, still, "smooth"),
        (0.3, p(Spine=(6, 0, 0), Head=(8, 0, 0), **{"Hips@t": (0, -0.01, 0)}), "smooth"),
        (0.7, p(up, Spine=(-10, 0, 0), Head=(-30, 0, 0), **{"Hips@t": (0, 0.01, 0)}), "out"),
        (1.3, p(up, Head=(-34, 30, 0), Spine=(-10, 14, 0)), "smooth"),
        (1.9, p(up, Head=(-34, -30, 0), Spine=(-10, -14, 0)), "smooth"),
        (2.6, still, "back"),
    ], wobble={"Scarf1": lambda t: (4 * math.sin(t * 2.1), 6 * math.sin(t * 1.3 + 1), 0)}, lag=character.FOLLOW)


def camp():
    """The stone ring and the log teepee; "Action1" settles the logs as they catch, "Action2"
    and "Birds" shake them as the flame bursts, and the birds come down to perch on the stones
    ("Landed": they bob their heads until the scene starts over)."""
    g = Gltf()
    m_log = world._mat(g, "Log", (0.42, 0.27, 0.17), 0.9)
    m_bark = world._mat(g, "Bark", (0.30, 0.19, 0.12), 0.95)
    m_stone = world._mat(g, "Stone", (0.52, 0.52, 0.54), 0.9)
    m_char = world._mat(g, "Char", (0.14, 0.10, 0.09), 0.95, emissive=(0.25, 0.06, 0.01))
    ring = [rock((0.11 * math.cos(a), 0.012, 0.11 * math.sin(a)), (0.035, 0.025, 0.03), i + 3)
            for i, a in enumerate(k * math.pi / 4.5 for k in range(9))]
    base = g.node("Camp", None, mesh=g.mesh("Stones", [g.primitive(merge(ring), m_stone),
                                                      g.primitive(ellipsoid((0, 0.003, 0), (0.08, 0.006, 0.08), 3, 12),
                                                                  m_char)]))
    logs = []
    for k in range(5):
        a = k * 2 * math.pi / 5
        foot = (0.075 * math.cos(a), 0.005, 0.075 * math.sin(a))
        logs.append(frustum(foot, (0.006 * math.cos(a), 0.13, 0.006 * math.sin(a)), 0.013, 0.008, 7))
    cross = [transformed(frustum((-0.08, 0, 0), (0.08, 0, 0), 0.014, 0.014, 7), rotate_deg=(0, k * 70 + 20, 90),
                         translate=(0, 0.012, 0)) for k in range(2)]
    pile = g.node("Logs", base, mesh=g.mesh("Logs", [g.primitive(merge(logs), m_log),
                                                     g.primitive(merge(cross), m_bark)]))
    m_bird = world._mat(g, "Bird", (0.16, 0.14, 0.20), 0.6)
    m_beak = world._mat(g, "Beak", (0.95, 0.62, 0.2), 0.6)
    bird_mesh = g.mesh("Bird", [g.primitive(merge([
        ellipsoid((0, 0.012, 0), (0.011, 0.01, 0.017), 4, 8), ellipsoid((0, 0.025, 0.012), (0.008, 0.008, 0.008), 4, 8),
        frustum((0, 0.012, -0.014), (0, 0.016, -0.03), 0.006, 0.002, 5)]), m_bird),
        g.primitive(frustum((0, 0.025, 0.018), (0, 0.024, 0.027), 0.003, 0.0005, 5), m_beak)])
    birds = []
    for k in range(0, 9, 2):  # on every other stone, facing out of the ring
        a = k * math.pi / 4.5
        birds.append(g.node("Bird%d" % k, base, translation=[0.11 * math.cos(a), 0.034, 0.11 * math.sin(a)],
                            rotation=list(quat_euler((0, 90 - math.degrees(a), 0))), scale=[0.001] * 3, mesh=bird_mesh))
    hidden = [(b, "scale", lambda t: (0.001,) * 3, 1.0) for b in birds]

    def land(t, i):  # each drops in a beat after the last, overshooting a little
        k = min(max((t - 2.0 - 0.08 * i) / 0.25, 0), 1)
        v = max(1 + 2.2 * (k - 1) ** 3 + 1.2 * (k - 1) ** 2, 0.001) if k > 0 else 0.001
        return (v,) * 3

    world.anim_channels(g, "Idle", [(pile, "rotation", lambda t: quat_euler((0, 0, 0)), 1.0)] + hidden)
    world.anim_channels(g, "Lit", [(pile, "rotation", lambda t: quat_euler((0, 2 * math.sin(t * math.pi), 0)), 2.0)]
                        + hidden)
    world.anim_channels(g, "Settle", [(pile, "translation", lambda t: (0, -0.006 * world._pulse(t, 0.4, 0.2, 0.8), 0),
                                       1.6)] + hidden)
    world.anim_channels(g, "Burst", [(pile, "translation", lambda t: (0, 0.008 * world._pulse(t, 1.3, 0.1, 0.6), 0),
                                      2.6)] + [(b, "scale", lambda t, i=i: land(t, i), 2.6) for i, b in enumerate(birds)])
    world.anim_channels(g, "Landed", [(pile, "rotation", lambda t: quat_euler((0, 2 * math.sin(t * math.pi), 0)), 2.0)]
                        + [(b, "scale", lambda t: (1, 1, 1), 2.0) for b in birds]
                        + [(b, "rotation", lambda t, i=i, k=k: quat_euler((
                            12 * max(math.sin(t * math.pi * 2 + i * 1.7), 0), 90 - k * 40, 0)), 2.0)
                           for i, (b, k) in enumerate(zip(birds, range(0, 9, 2)))])
    return g


def necklace():
    """A bead necklace hung on a cut stump."""
    g = Gltf()
    m_wood = world._mat(g, "Stump", (0.46, 0.32, 0.22), 0.9)
    m_ring = world._mat(g, "Rings", (0.70, 0.56, 0.40), 0.9)
    m_bead = world._mat(g, "Beads", (0.25, 0.70, 0.80), 0.3, 0.2, emissive=(0.05, 0.2, 0.25))
    stump = frustum((0, 0, 0), (0, 0.07, 0), 0.045, 0.04, 10)
    top = ellipsoid((0, 0.07, 0), (0.04, 0.004, 0.04), 2, 10)
    beads = [ellipsoid((0.043 * math.cos(a), 0.05 + 0.012 * math.sin(a * 2), 0.043 * math.sin(a)),
                       (0.008, 0.008, 0.008), 3, 6) for a in (k * math.pi / 6 for k in range(12))]
    g.node("Necklace", None, mesh=g.mesh("Necklace", [g.primitive(stump, m_wood), g.primitive(top, m_ring),
                                                      g.primitive(merge(beads), m_bead),
                                                      g.primitive(torus((0, 0.05, 0), 0.043, 0.002, 16, 4), m_ring)]))
    return g


def bird_material(mp, d):
    """A small bird seen from below, wings in a shallow V."""
    from glb import png

    def wing(x, y):
        u = (x - 15.5) / 15.5
        line = 10 + 9 * abs(u) ** 0.8 - 4 * (1 - abs(u))  # wing tips up, the body low
        d_ = abs(y - (31 - line)) / (2.6 * (1 - 0.6 * abs(u)))
        body = ((x - 15.5) ** 2 / 6 + (y - 19) ** 2 / 12) < 1
        a = 255 if body or (d_ < 1 and abs(u) < 0.97) else 0
        return (255, 255, 255, a)

    with open(os.path.join(d, "textures", "bird.png"), "wb") as f:
        f.write(png(32, 32, wing))
    return mp.write_json(d, "materials/bird.mat.json", {
        "shader": "Particles/Alpha Blended", "properties": {"_TintColor": [0.1, 0.08, 0.12, 1],
                                                           "_MainTex": {"asset": "textures/bird.png"}}})


def flame_material(mp, d):
    return mp.write_particle_material(d, "flame", "Particles/Additive", (1.0, 0.55, 0.18, 1))


def make(mp):
    d = os.path.join(mp.PACKS, "scene4")
    h = world.height
    terrain = mp.write_model(d, "terrain.glb", mp.hologram(kit.mend_normals(world.terrain("forest", pond=False)), ground=True))
    kestrani = mp.write_model(d, "kestrani.glb", mp.hologram(kit.figure("forest", [birds_clip()], {
        "StartLoop": "StartLoop", "PreScan": "Action1", "ScanLoop": "Action1Loop", "Scan": "Action2",
        "ArmDownToEnd": "Action2End", "FinalLoop": "FinalLoop", "Reset": "Reset"})))
    camp_model = mp.write_model(d, "camp.glb", mp.hologram(camp()))
    arm = mp.write_model(d, "arm.glb", mp.hologram(world.robot_arm()))
    puck = mp.write_model(d, "puck.glb", mp.hologram(world.puck()))
    neck = mp.write_model(d, "necklace.glb", mp.hologram(necklace()))
    m_flame = flame_material(mp, d)  # also makes the textures folder
    m_smoke = mp.write_particle_material(d, "smoke", "Particles/Alpha Blended", (0.35, 0.33, 0.32, 0.5))
    m_spark = mp.write_particle_material(d, "spark", "Particles/Additive", (1.0, 0.75, 0.35, 1))
    m_bird = bird_material(mp, d)
    glow_mesh, glow_mat = kit.glow_assets(d, mp, (1.0, 0.42, 0.12))

    def birds(first, gap):
        return [kit.event(first + gap * i, "StartParticle", i) for i in range(3)]

    def strikes(first, gap):
        return [kit.event(first + gap * i, "StopParticle", i) for i in range(3)]

    # Looks: 0 the fire, 1 the birds over the camp; none before the fire is lit.
    fire_look, sky_look = kit.look(0.0, 0), kit.look(0.15, 1)
    c = kit.story_controller(mp, kestrani, [
        ("StartLoop", "StartLoop", True, [mp.on("Action1", "Action1", 0.2)], [kit.look(0.0, -1)]),
        ("Action1", "Action1", False, [mp.after("Action1Loop", 0.2)],
         [kit.event(0.35, "PlaySound", kit.clip_asset(STRIKE)), kit.look(0.6, 0), kit.event(0.8, "StartFire")]),
        ("Action1Loop", "Action1Loop", True, [mp.on("Action2", "Action2", 0.2), mp.on("Birds", "Birds", 0.2)],
         [fire_look]),
        ("Action2", "Action2", False, [mp.after("Action2End", 0.15)],
         [kit.event(0.1, "PlaySound", kit.clip_asset(WHISTLE)), sky_look] + birds(0.2, 0.3) +
         [kit.event(1.2, "StartFlames"), kit.event(1.35, "ForceParticles")] + strikes(1.6, 0.3) +
         [kit.event(2.6, "StopFlames")]),
        ("Action2End", "Action2End", False, [mp.after("FinalLoop", 0.25)], [kit.event(0.9, "StopFire")]),
        ("FinalLoop", "FinalLoop", True, [mp.on("Birds", "BirdsAgain", 0.2)], [fire_look]),
        ("Birds", "Birds", False, [mp.after("Action1Loop", 0.25)],
         [kit.event(0.1, "PlayAudioSource"), sky_look] + birds(0.3, 0.25) + strikes(1.5, 0.3) +
         [kit.event(2.4, "ForceSound")]),
        ("BirdsAgain", "Birds", False, [mp.after("FinalLoop", 0.25)],
         [kit.event(0.1, "PlayAudioSource"), sky_look] + birds(0.3, 0.25) + strikes(1.5, 0.3) +
         [kit.event(2.4, "ForceSound")]),
        ("Reset", "Reset", False, [mp.on("StartLoop", "StartLoop", 0.3), mp.after("StartLoop", 0.3)],
         [kit.event(0.0, "ResetParticles"), kit.event(0.0, "ResetFire"), kit.look(0.0, -1)]),
    ], TRIGGERS)
    c_kestrani = mp.write_json(d, "kestrani.controller.json", c)
    c_camp = mp.write_json(d, "camp.controller.json", kit.aux_controller(
        mp, camp_model, "Idle", {"Action1": ("Settle", "Lit"), "Action2": ("Burst", "Landed"), "Birds": ("Burst", "Landed")},
        TRIGGERS))
    c_puck = mp.write_json(d, "puck.controller.json", mp.puck_controller(puck))

    p = mp.Prefab()
    root = p.add("Scene4")
    t = p.add("Terrain", root, model={"asset": terrain},
              components=[mp.comp("BoxCollider", center=[0, 0.0, 0], size=[1.5, 0.12, 1.5])])
    ground = p.add("Terrain", t, node="Terrain")
    fx, fz = FIRE_AT
    camp_id = p.add("Camp", root, position=[fx, h(fx, fz) - 0.004, fz], scale=[1.5, 1.5, 1.5], model={"asset": camp_model},
                    components=[mp.animator(c_camp)])
    fire, smoke = fire_effects(mp, p, camp_id, m_flame, m_smoke, m_spark, glow_mesh, glow_mat)
    flocks = flock_effects(mp, p, root, m_bird)
    fire_at = p.add("FireLook", fire, position=[0, 0.04, 0])
    sky_at = p.add("SkyLook", flocks, position=[fx, 0.6, fz])  # where the flocks swirl
    ch = p.add("Characters", root)
    kx, kz = -0.04, 0.12
    k = p.add("Kestrani", ch, position=[kx, h(kx, kz), kz], euler=[0, 160, 0], scale=[1.2, 1.2, 1.2],
              model={"asset": kestrani},
              components=[kit.figure_animator(mp, c_kestrani), kit.sound(mp, WHISTLE, volume=0.8)])
    ki = p.add("KestraniInteraction", k, position=[0, 0.25, 0],
               components=[mp.comp("CapsuleCollider", isTrigger=True, radius=0.28, height=0.9)])
    props = p.add("Secrets", root)
    arm_at = p.add("Arm", props, position=[-0.52, h(-0.52, 0.0) - 0.02, 0.0], euler=[0, 40, 0],
                   model={"asset": arm},
                   components=[mp.comp("SphereCollider", isTrigger=True, center=[0, 0.12, 0], radius=0.16)])
    neck_at = p.add("Necklace", props, position=[0.42, h(0.42, -0.22) - 0.01, -0.22], model={"asset": neck},
                    components=[kit.sound(mp, "audio/necklace.ogg"),
                                mp.comp("SphereCollider", isTrigger=True, center=[0, 0.05, 0], radius=0.1)])
    pk = p.add("Puck", props, position=[0.0, h(0.0, -0.42) - 0.006, -0.42], euler=[0, 15, 0],
               model={"asset": puck},
               components=[mp.animator(c_puck), mp.comp("SphereCollider", isTrigger=True, center=[0, 0.03, 0],
                                                        radius=0.1)])
    p.add("PuckGlow", pk, position=[0, 0.05, 0], components=[mp.light("point", (0.4, 0.8, 1.0), 0.3, range=0.35)])

    mp.attach(p, k, mp.comp("KestraniChildAnimationControllerSC4", Animator=mp.ref(k, "Animator"),
                            AuxAnimator=mp.ref(camp_id, "Animator"), ActionAudioSource=mp.ref(k, "AudioSource"),
                            DisableEasterEggesOnFire=True, FireController=mp.ref(fire, "FireControllerSC4"),
                            DartflockController=mp.ref(flocks, "DartflockAnimationController")),
              kit.looks_at(mp, mp.ref(k, "Animator"), [(mp.ref(fire_at, "Transform"), 0.6),
                                                       (mp.ref(sky_at, "Transform"), 0.8)]))
    figure = mp.ref(k, "KestraniChildAnimationControllerSC4")
    assets = indicators.write_assets(d)
    main, alternative = indicators.add_pair(p, mp.comp, mp.ref, ki, assets, at=(0, 0.32, 0), arrow_at=(0, 0.28, 0))
    hint = indicators.hints(main, alternative, 2)
    mp.attach(p, ki, mp.interaction(2, figure, "SetAnimationState", 1, **hint),
              mp.interaction(2, figure, "SetAnimationState", 2, **hint))
    mp.attach(p, arm_at, mp.comp("ArmAnimationControllerSC4", AnimationController=figure))
    mp.attach(p, neck_at, mp.comp("NecklaceAnimationControllerSC4", AudioSource=mp.ref(neck_at, "AudioSource")))
    mp.attach(p, pk, mp.comp("BountyPuckAnimationController", Type=1),
              mp.comp("PuckAnimationControllerSC4", PuckAnimationController=mp.ref(pk, "BountyPuckAnimationController")))
    secrets = [(arm_at, "ArmAnimationControllerSC4"), (neck_at, "NecklaceAnimationControllerSC4"),
               (pk, "PuckAnimationControllerSC4")]
    for obj, kind in secrets:
        mp.attach(p, obj, mp.interaction(0, mp.ref(obj, kind), "Action"))
    mp.reveal(p, root, t, ground)

    flow = p.add("SceneFlow", root)
    amb = kit.ambient(mp, p, flow)
    day = p.add("Day", flow, components=[mp.comp("SceneConfigSC4", EnvironmentAudio={"asset": "audio/camp_day.ogg"},
                                                 Particles=mp.ref(smoke, "ParticleSystem"))])
    night = p.add("Night", flow, components=[mp.comp("SceneConfigSC4",
                                                     EnvironmentAudio={"asset": "audio/camp_night.ogg"},
                                                     Particles=mp.ref(smoke, "ParticleSystem"))])
    mp.attach(p, flow, mp.comp(
        "SceneFlowManagerSC4", SceneAudioController=mp.ref(amb, "SceneAudioController"),
        TerrainController=mp.ref(t, "TerrainAnimationController"), AnimationControllers=[figure],
        EasterEggControllers=[mp.ref(o, kind) for o, kind in secrets],
        SceneActions=[mp.ref(ki, "InteractionController"), mp.ref(ki, "InteractionController", 1)],
        SceneEasterEggs=[mp.ref(o, "InteractionController") for o, _ in secrets],
        hologramEffectController=mp.ref(root, "HologramEffectController"),
        sceneConfigDay=mp.ref(day, "SceneConfigSC4"), sceneConfigNight=mp.ref(night, "SceneConfigSC4")))
    # Dusk by day, a moonlit clearing by night; the fire brings its own light.
    mp.light_scene(p, root, flow, d, ((1.0, 0.86, 0.72), 1.05), ((0.50, 0.58, 0.95), 0.3),
                   [((-0.3, 0.6, 0.3), (0.55, 0.65, 1.0), 0.3, 1.4)])
    p.add("Forward", root, tag="SceneForward", position=[0, 0, 0.5])
    p.write(os.path.join(d, "Scene.prefab.json"))


def fire_effects(mp, p, camp_id, m_flame, m_smoke, m_spark, glow_mesh, glow_mat):
    """Three flame emitters lit one after another, the smoke over them, the spark burst, the two
    fire lights, the three sounds and the embers' glow; returns the fire controller's object
    (its flames follow it: +1..+3, then the smoke at +4)."""
    fire = p.add("Fire", camp_id, position=[0, 0.02, 0])
    flames = []
    for i, (dx, dz, size) in enumerate(((0, 0, 0.05), (0.02, -0.015, 0.04), (-0.02, 0.015, 0.045))):
        flames.append(p.add("Flame%d" % (i + 1), fire, position=[dx, 0, dz], euler=[-90, 0, 0], components=mp.particles(
            40, [0.5, 0.8], [0.12, 0.22], [size * 0.7, size], (1.0, 0.6, 0.2), max_particles=60, play=False,
            shape={"shapeType": 4, "radius": 0.025, "angle": 8}, wind=False, material=m_flame)))
    smoke = p.add("Smoke", fire, position=[0, 0.1, 0], euler=[-90, 0, 0], components=mp.particles(
        6, [2.0, 2.8], [0.06, 0.1], [0.04, 0.08], (0.5, 0.48, 0.46), max_particles=24, play=False,
        shape={"shapeType": 4, "radius": 0.02, "angle": 12}, noise={"strength": 0.03, "frequency": 0.8},
        material=m_smoke))
    sparks = p.add("Sparks", fire, position=[0, 0.04, 0], euler=[-90, 0, 0], components=mp.particles(
        0, [0.4, 0.9], [0.4, 0.9], [0.004, 0.008], (1.0, 0.7, 0.3), max_particles=80, play=False,
        shape={"shapeType": 4, "radius": 0.03, "angle": 30}, gravity=0.25, wind=False, material=m_spark,
        bursts=[{"time": 0, "count": 50}]))
    p.objects[sparks - 1]["components"][0]["fields"]["main"]["loop"] = False
    p.objects[sparks - 1]["components"][0]["fields"]["main"]["duration"] = 0.5
    light = p.add("FireLight", fire, position=[0, 0.12, 0], components=[
        mp.light("point", (1.0, 0.55, 0.22), 0.0, range=1.4),
        mp.comp("FireLightEffect", LightInstensityMin=0.8, LightInstensityMax=1.3, TimeInterval=0.12, Dampping=8)])
    flame_light = p.add("FlameLight", fire, position=[0, 0.2, 0], components=[
        mp.light("point", (1.0, 0.7, 0.35), 0.0, range=0.9),
        mp.comp("FireLightEffect", AutoUpdate=False)])
    glow = p.add("Embers", fire, position=[0, -0.012, 0], scale=[0.34, 1, 0.34],
                 components=kit.drawn(mp, glow_mesh, glow_mat))
    mp.attach(p, fire, kit.sound(mp, "audio/fire_loop.ogg", loop=True, volume=0),
              kit.sound(mp, "audio/flame.ogg", volume=0), kit.sound(mp, "audio/force.ogg"))
    emitters = [mp.ref(f, "ParticleSystem") for f in flames + [smoke]]
    mp.attach(p, fire, mp.comp(
        "FireControllerSC4", FireParticlesIN=emitters, FireStepIN=0.25, SimulationSpeedIN=0.9, StartSizeMinIN=0.07,
        StartSizeMaxIN=0.09, LifetimeIN=0.8, FireLoopAudioSource=mp.ref(fire, "AudioSource"),
        FireParticlesOUT=emitters, FireStepOUT=0.3, SimulationSpeedOUT=0.7, StartSizeMinOUT=0.035,
        StartSizeMaxOUT=0.045, LifetimeOUT=0.5, LightObject=mp.ref(light, "FireLightEffect"),
        LightObjectIntensityIn=1.2, LightObjectIntensityOut=0.5, FlameObject=mp.ref(flame_light, "FireLightEffect"),
        FlameIntensity=3, FlameTimeIn=0.3, FlameTimeOut=1.2, FlameAudioSource=mp.ref(fire, "AudioSource", 1),
        GroundRenderer=mp.ref(glow, "MeshRenderer"), GroundIntensity=10, GroundTime=3, GroundDelay=0.8,
        ForceAudioSource=mp.ref(fire, "AudioSource", 2), ForceParticles=[mp.ref(sparks, "ParticleSystem")]))
    return fire, smoke


def flock_effects(mp, p, root, m_bird):
    """Three flocks: each swirls at its own height over the camp, then dives at the fire and
    scatters with a cry and a flash of firelight."""
    birds = p.add("Birds", root)
    flocks, lights = [], []
    fx, fz = FIRE_AT
    for i, (dx, y, dz) in enumerate(((-0.2, 0.55, -0.1), (0.2, 0.65, 0.1), (0.0, 0.5, -0.25))):
        f = p.add("Flock%d" % (i + 1), birds, position=[fx + dx, y, fz + dz], components=mp.particles(
            30, [1.2, 1.8], [0.15, 0.3], [0.025, 0.04], (0.12, 0.1, 0.14), max_particles=50, play=False,
            shape={"shapeType": 0, "radius": 0.12}, noise={"strength": 0.5, "frequency": 1.4}, wind=False,
            material=m_bird))
        mp.attach(p, f, kit.sound(mp, "audio/birds_%d.ogg" % (i + 1), volume=0.7))
        flocks.append(f)
        lights.append(p.add("Flash%d" % (i + 1), birds, position=[fx, 0.25, fz],
                            components=[mp.light("point", (1.0, 0.75, 0.4), 0.0, range=0.9)]))
    mp.attach(p, birds, mp.comp(
        "DartflockAnimationController", ClearParticles=False, Particles=[mp.ref(f, "ParticleSystem") for f in flocks],
        Audio=[mp.ref(f, "AudioSource") for f in flocks], UseLights=True, Lights=[mp.ref(li, "Light") for li in lights],
        LightIntensity=1.5, LightTimeIn=0.15, LightTimeOut=0.6))
    return birds
