"""Scene 5, first flight: a cliff top at sunrise with a wind sock, the child explorer with a
jetpack who tries a little hop, then flies a loop over the cliff and lands, and three secrets
(a shining arm, a helmet that chimes, a broken bounty puck that only sparks and flickers open).
Written by make_packs.py."""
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
from shapes import ellipsoid, frustum, rock, torus  # noqa: E402

TRIGGERS = ("StartLoop", "Action1", "Action2", "Reset")
CHEST = "Armature/Hips/Spine/Chest"


def flight_clips():
    """The hop (up a hand's breadth and down) and the flight (up, a loop round the cliff top,
    down), both gathering in a crouch first and landing soft."""
    p = character.pose
    still = p(character.NEUTRAL, Spine=(0, 0, 0), Head=(0, 0, 0), **{"Hips@t": (0, 0, 0)})
    crouch = {"UpperLeg.L": (-30, 0, 0), "UpperLeg.R": (-30, 0, 0), "LowerLeg.L": (46, 0, 0),
              "LowerLeg.R": (46, 0, 0), "Foot.L": (-16, 0, 0), "Foot.R": (-16, 0, 0)}
    legs = {b: (0, 0, 0) for b in crouch}
    dangle = {"UpperLeg.L": (-10, 0, 4), "UpperLeg.R": (-6, 0, -4), "LowerLeg.L": (18, 0, 0),
              "LowerLeg.R": (12, 0, 0)}
    arms_out = {"UpperArm.L": (0, 0, 60), "UpperArm.R": (0, 0, -60)}
    hop = Clip("Action1", 2.6, [
        (0.0, p(still, legs), "smooth"),
        (0.4, p(crouch, Spine=(14, 0, 0), **{"Hips@t": (0, -0.02, 0)}), "smooth"),
        (0.9, p(dangle, arms_out, Spine=(-6, 0, 0), Head=(-12, 0, 0), **{"Hips@t": (0, 0.12, 0)}), "out"),
        (1.5, p(Head=(8, 0, 0), **{"Hips@t": (0, 0.13, 0)}), "smooth"),
        (2.0, p(crouch, character.NEUTRAL, **{"Hips@t": (0, -0.015, 0)}), "in"),
        (2.6, p(still, legs), "back"),
    ], lag=character.FOLLOW)
    loop = [(0.5 + 3.0 * k / 8, (0.12 * math.sin(2 * math.pi * k / 8), 0.2 + 0.03 * math.sin(4 * math.pi * k / 8),
                                  0.1 * (1 - math.cos(2 * math.pi * k / 8)))) for k in range(9)]
    flight = [(0.0, p(still, legs), "smooth"), (0.35, p(crouch, Spine=(16, 0, 0), **{"Hips@t": (0, -0.02, 0)}),
                                                 "smooth")]
    flight += [(1.0 + t, p(dangle, arms_out, Spine=(-8, 0, 8 * math.sin(t * 2)), Head=(-10, 20 * math.sin(t * 2), 0),
                           **{"Hips@t": at}), "smooth") for t, at in loop]
    flight += [(4.9, p(crouch, character.NEUTRAL, Spine=(6, 0, 0), **{"Hips@t": (0, -0.015, 0)}), "in"),
               (5.5, p(still, legs), "back")]
    return [hop, Clip("Action2", 5.5, flight, lag=character.FOLLOW)]


def jetpack():
    """Two canisters on a back plate with stubby nozzles."""
    g = Gltf()
    m_can = world._mat(g, "Canister", (0.85, 0.80, 0.70), 0.4, 0.5)
    m_trim = world._mat(g, "Trim", (0.86, 0.36, 0.24), 0.6)
    m_nozzle = world._mat(g, "Nozzle", (0.25, 0.25, 0.28), 0.3, 0.8)
    cans = [frustum((s * 0.022, -0.05, 0), (s * 0.022, 0.04, 0), 0.02, 0.02, 10) for s in (-1, 1)]
    caps = [ellipsoid((s * 0.022, 0.04, 0), (0.02, 0.012, 0.02), 3, 10) for s in (-1, 1)]
    nozzles = [frustum((s * 0.022, -0.066, 0), (s * 0.022, -0.05, 0), 0.013, 0.009, 8) for s in (-1, 1)]
    bands = [torus((s * 0.022, y, 0), 0.021, 0.003, 12, 4) for s in (-1, 1) for y in (-0.03, 0.02)]
    g.node("Jetpack", None, mesh=g.mesh("Jetpack", [g.primitive(merge(cans + caps), m_can),
                                                    g.primitive(merge(bands), m_trim),
                                                    g.primitive(merge(nozzles), m_nozzle)]))
    return g


def windsock():
    """A pole with a striped sock that swings out when the jetpack blasts past."""
    g = Gltf()
    m_pole = world._mat(g, "Pole", (0.45, 0.45, 0.5), 0.5, 0.6)
    m_sock = world._mat(g, "Sock", (0.95, 0.45, 0.25), 0.8)
    pole = g.node("Pole", None, mesh=g.mesh("Pole", [g.primitive(frustum((0, 0, 0), (0, 0.34, 0), 0.006, 0.005, 6),
                                                                 m_pole)]))
    sock = g.node("Sock", pole, translation=[0, 0.32, 0], mesh=g.mesh("Sock", [
        g.primitive(frustum((0, 0, 0), (0.12, -0.01, 0), 0.025, 0.012, 10, caps=False, squash=(1.0, 1.0)), m_sock)]))
    world.anim_channels(g, "Idle", [(sock, "rotation", lambda t: quat_euler((0, 20 * math.sin(t * math.pi / 2),
                                                                             -25 + 5 * math.sin(t * math.pi))), 4.0)])
    world.anim_channels(g, "Gust", [(sock, "rotation", lambda t: quat_euler(
        (0, 20 * math.sin(t * math.pi / 2) + 60 * world._pulse(t, 0.3, 0.3, 1.6), -25 + 20 * world._pulse(t, 0.3, 0.3, 1.6))),
        2.4)])
    return g


def helmet():
    """A flight helmet left on a rock, its visor glinting."""
    g = Gltf()
    m_shell = world._mat(g, "Shell", (0.95, 0.93, 0.88), 0.35)
    m_visor = world._mat(g, "Visor", (0.3, 0.6, 0.9), 0.1, 0.3, emissive=(0.05, 0.15, 0.3))
    m_rock = world._mat(g, "HelmetRock", (0.58, 0.55, 0.56), 0.9)
    g.node("Helmet", None, mesh=g.mesh("Helmet", [
        g.primitive(rock((0, 0.02, 0), (0.07, 0.035, 0.06), 11), m_rock),
        g.primitive(ellipsoid((0, 0.075, 0), (0.045, 0.04, 0.045), 6, 12, squash_bottom=0.2), m_shell),
        g.primitive(ellipsoid((0, 0.075, 0.03), (0.03, 0.018, 0.02), 4, 10), m_visor)]))
    return g


def cliff():
    """Boulders at the cliff's edge behind the figure."""
    g = Gltf()
    m = world._mat(g, "Cliff", (0.62, 0.56, 0.54), 0.92)
    stones = [rock((x, y, z), s, i + 20) for i, ((x, y, z), s) in enumerate((
        ((0.0, 0.05, 0.0), (0.16, 0.1, 0.09)), ((0.17, 0.03, 0.03), (0.09, 0.06, 0.07)),
        ((-0.16, 0.035, 0.02), (0.1, 0.07, 0.07))))]
    g.node("Cliff", None, mesh=g.mesh("Cliff", [g.primitive(merge(stones), m)]))
    return g


def make(mp):
    d = os.path.join(mp.PACKS, "scene5")
    h = world.height
    terrain = mp.write_model(d, "terrain.glb", mp.hologram(kit.mend_normals(world.terrain("dust", pond=False)), ground=True))
    kestrani = mp.write_model(d, "kestrani.glb", mp.hologram(kit.figure("dust", flight_clips(), {
        "StartLoop": "StartLoop", "ScanLoop": "Action1Loop", "ArmDownToEnd": "Action2End", "FinalLoop": "FinalLoop",
        "Reset": "Reset"})))
    pack_model = mp.write_model(d, "jetpack.glb", mp.hologram(jetpack()))
    sock = mp.write_model(d, "windsock.glb", mp.hologram(windsock()))
    arm = mp.write_model(d, "arm.glb", mp.hologram(world.robot_arm()))
    puck = mp.write_model(d, "puck.glb", mp.hologram(world.puck()))
    helm = mp.write_model(d, "helmet.glb", mp.hologram(helmet()))
    rocks = mp.write_model(d, "cliff.glb", mp.hologram(cliff()))
    m_flame = mp.write_particle_material(d, "flame", "Particles/Additive", (1.0, 0.6, 0.25, 1))
    m_dust = mp.write_particle_material(d, "dust", "Particles/Alpha Blended", (0.6, 0.5, 0.42, 0.7))
    m_shine = mp.write_particle_material(d, "shine", "Particles/Additive", (0.7, 0.9, 1.0, 1))
    m_spark = mp.write_particle_material(d, "spark", "Particles/Additive", (0.5, 0.85, 1.0, 1))

    rise, land = kit.clip_asset("audio/rise.ogg"), kit.clip_asset("audio/land.ogg")
    # The figure looks up at the sky (look 0) between the hop and the flight, and ahead otherwise.
    c = kit.story_controller(mp, kestrani, [
        ("StartLoop", "StartLoop", True, [mp.on("Action1", "Action1", 0.2)], [kit.look(0.0, -1)]),
        ("Action1", "Action1", False, [mp.after("Action1Loop", 0.2)],
         [kit.event(0.4, "Rise"), kit.event(0.45, "StartJeckpack"), kit.event(1.7, "StopJeckpack"),
          kit.event(2.0, "Land")]),
        ("Action1Loop", "Action1Loop", True, [mp.on("Action2", "Action2", 0.2)], [kit.look(0.0, 0)]),
        ("Action2", "Action2", False, [mp.after("Action2End", 0.15)],
         [kit.look(0.3, -1), kit.event(0.35, "Rise"), kit.event(0.4, "StartJeckpack"), kit.event(1.1, "StopDust"),
          kit.event(4.3, "StartDust"), kit.event(4.6, "StopJeckpack"), kit.event(4.9, "Land"),
          kit.event(5.2, "PlayAudioSource")]),
        ("Action2End", "Action2End", False, [mp.after("FinalLoop", 0.25)], None),
        ("FinalLoop", "FinalLoop", True, [], None),
        ("Reset", "Reset", False, [mp.on("StartLoop", "StartLoop", 0.3), mp.after("StartLoop", 0.3)],
         [kit.event(0.0, "ResetJeckpack"), kit.look(0.0, -1)]),
    ], TRIGGERS)
    c_kestrani = mp.write_json(d, "kestrani.controller.json", c)
    c_sock = mp.write_json(d, "windsock.controller.json", kit.aux_controller(
        mp, sock, "Idle", {"Action1": ("Gust", "Idle"), "Action2": ("Gust", "Idle")}, TRIGGERS))
    c_puck = mp.write_json(d, "puck.controller.json", mp.puck_controller(puck))

    p = mp.Prefab()
    root = p.add("Scene5")
    t = p.add("Terrain", root, model={"asset": terrain},
              components=[mp.comp("BoxCollider", center=[0, 0.0, 0], size=[1.5, 0.12, 1.5])])
    ground = p.add("Terrain", t, node="Terrain")
    p.add("Cliff", root, position=[0.05, h(0.05, 0.48) - 0.01, 0.48], model={"asset": rocks})
    sock_at = p.add("Windsock", root, position=[0.42, h(0.42, 0.3), 0.3], model={"asset": sock},
                    components=[mp.animator(c_sock)])
    ch = p.add("Characters", root)
    kx, kz = -0.04, 0.1
    k = p.add("Kestrani", ch, position=[kx, h(kx, kz), kz], euler=[0, 140, 0], scale=[1.2, 1.2, 1.2],
              model={"asset": kestrani}, components=[kit.figure_animator(mp, c_kestrani), kit.sound(mp, "audio/land.ogg")])
    sky_at = p.add("SkyLook", k, position=[0, 0.85, 0.4])  # up and ahead, over the cliff's edge
    chest = p.add("Chest", k, node=CHEST)
    jet = p.add("Jetpack", chest, position=[0, 0.0, -0.065], model={"asset": pack_model},
                components=[kit.sound(mp, "audio/jetpack_loop.ogg", loop=True, volume=0)])
    nozzles = [p.add("Nozzle%d" % (i + 1), jet, position=[s * 0.022, -0.07, 0], euler=[90, 0, 0],
                     components=mp.particles(90, [0.25, 0.4], [0.5, 0.8], [0.03, 0.05], (1.0, 0.65, 0.3),
                                             space=1, max_particles=40, play=False, wind=False,
                                             shape={"shapeType": 4, "radius": 0.006, "angle": 6}, material=m_flame))
               for i, s in enumerate((-1, 1))]
    jet_light = p.add("JetLight", jet, position=[0, -0.1, 0], components=[
        mp.light("point", (1.0, 0.6, 0.3), 0.0, range=0.6),
        mp.comp("FireLightEffect", LightInstensityMin=0.8, LightInstensityMax=1.2, TimeInterval=0.08, Dampping=10)])
    dust = p.add("Dust", root, position=[kx, h(kx, kz) + 0.01, kz], euler=[-90, 0, 0], components=mp.particles(
        50, [0.8, 1.3], [0.15, 0.3], [0.06, 0.11], (0.55, 0.45, 0.38), max_particles=80, play=False,
        shape={"shapeType": 4, "radius": 0.08, "angle": 80}, gravity=-0.02, wind=False, material=m_dust))
    mp.attach(p, jet, mp.comp(
        "JeckpackAnimationController", JetpackParticles=[mp.ref(n, "ParticleSystem") for n in nozzles],
        DustParticles=[mp.ref(dust, "ParticleSystem")], Lights=[mp.ref(jet_light, "FireLightEffect")],
        FadeLightTime=0.4, ActionAudioSource=mp.ref(jet, "AudioSource"), AudioVolume=0.8, AudioFadeInTime=0.3,
        AudioFadeOutTime=0.6))
    ki = p.add("KestraniInteraction", k, position=[0, 0.25, 0],
               components=[mp.comp("CapsuleCollider", isTrigger=True, radius=0.28, height=0.9)])

    props = p.add("Secrets", root)
    arm_at = p.add("Arm", props, position=[-0.5, h(-0.5, 0.0) - 0.02, 0.0], euler=[0, 40, 0], model={"asset": arm},
                   components=[kit.sound(mp, "audio/shine.ogg"),
                               mp.comp("SphereCollider", isTrigger=True, center=[0, 0.12, 0], radius=0.16)])
    shine = p.add("ShineParticles", arm_at, position=[0, 0.2, 0], components=mp.particles(
        0, [0.5, 1.0], [0.1, 0.3], [0.01, 0.025], (0.8, 0.95, 1.0), max_particles=60, play=False, wind=False,
        shape={"shapeType": 0, "radius": 0.08}, material=m_shine))
    helm_at = p.add("Helmet", props, position=[0.42, h(0.42, -0.22) - 0.01, -0.22], euler=[0, -30, 0],
                    model={"asset": helm}, components=[kit.sound(mp, "audio/helmet.ogg"), mp.comp(
                        "SphereCollider", isTrigger=True, center=[0, 0.06, 0], radius=0.1)])
    pk = p.add("Puck", props, position=[0.0, h(0.0, -0.42) - 0.006, -0.42], euler=[0, 15, 0], model={"asset": puck},
               components=[mp.animator(c_puck), kit.sound(mp, "audio/puck_fizz.ogg"),
                           mp.comp("SphereCollider", isTrigger=True, center=[0, 0.03, 0], radius=0.1)])
    sparks = p.add("PuckSparks", pk, position=[0, 0.03, 0], euler=[-90, 0, 0], components=mp.particles(
        0, [0.2, 0.5], [0.2, 0.5], [0.004, 0.008], (0.5, 0.85, 1.0), max_particles=40, play=False, wind=False,
        shape={"shapeType": 4, "radius": 0.03, "angle": 40}, gravity=0.3, material=m_spark,
        bursts=[{"time": 0, "count": 25}]))
    p.objects[sparks - 1]["components"][0]["fields"]["main"].update(loop=False, duration=0.4)

    mp.attach(p, k, mp.comp("KestraniChildAnimationControllerSC5", Animator=mp.ref(k, "Animator"),
                            AuxAnimator=mp.ref(sock_at, "Animator"), ActionAudioSource=mp.ref(k, "AudioSource"),
                            ActionInClip=rise, ActionOutClip=land,
                            JeckpackController=mp.ref(jet, "JeckpackAnimationController")),
              kit.looks_at(mp, mp.ref(k, "Animator"), [(mp.ref(sky_at, "Transform"), 0.7)]))
    figure = mp.ref(k, "KestraniChildAnimationControllerSC5")
    assets = indicators.write_assets(d)
    main, alternative = indicators.add_pair(p, mp.comp, mp.ref, ki, assets, at=(0, 0.32, 0), arrow_at=(0, 0.28, 0))
    hint = indicators.hints(main, alternative, 2)
    mp.attach(p, ki, mp.interaction(2, figure, "SetAnimationState", 1, **hint),
              mp.interaction(2, figure, "SetAnimationState", 2, **hint))
    mp.attach(p, arm_at, mp.comp("ArmAnimationControllerSC5", AudioSource=mp.ref(arm_at, "AudioSource"),
                                 ShineParticles=mp.ref(shine, "ParticleSystem")))
    mp.attach(p, helm_at, mp.comp("HelmetAnimationControllerSC5", AudioSource=mp.ref(helm_at, "AudioSource")))
    mp.attach(p, pk, mp.comp("BountyPuckAnimationController", Type=1), mp.comp(
        "PuckAnimationControllerSC5", IsBroken=True, PuckAnimationController=mp.ref(pk, "BountyPuckAnimationController"),
        PuckParticles=[mp.ref(sparks, "ParticleSystem")], TryToopenOnFail=True,
        ActionAudioSource=mp.ref(pk, "AudioSource")))
    secrets = [(arm_at, "ArmAnimationControllerSC5"), (helm_at, "HelmetAnimationControllerSC5"),
               (pk, "PuckAnimationControllerSC5")]
    for obj, kind in secrets:
        mp.attach(p, obj, mp.interaction(0, mp.ref(obj, kind), "Action"))
    mp.reveal(p, root, t, ground)

    flow = p.add("SceneFlow", root)
    amb = kit.ambient(mp, p, flow)
    # The secondary light: low and warm from the sunrise side by day, cool from above by night.
    second = p.add("SecondaryLight", flow, components=[mp.light("spot", (1.0, 0.8, 0.6), 0.5, range=2.5)])
    spots = {"day": p.add("DaySpot", flow, position=[-0.9, 0.5, -0.7], euler=[18, 52, 0]),
             "night": p.add("NightSpot", flow, position=[0.2, 1.4, -0.6], euler=[65, -15, 0])}
    configs = {}
    for when, clip, angle, power in (("day", "audio/cliff_day.ogg", 70, 0.5), ("night", "audio/cliff_night.ogg", 50, 0.4)):
        configs[when] = p.add(when.capitalize(), flow, components=[mp.comp(
            "SceneConfigSC5", EnvironmentAudio={"asset": clip}, Particles=mp.ref(dust, "ParticleSystem"),
            SecundaryLightTransform=mp.ref(spots[when], "Transform"), SecundaryLightAngle=angle,
            SecundaryLightIntensity=power)])
    mp.attach(p, flow, mp.comp(
        "SceneFlowManagerSC5", SceneAudioController=mp.ref(amb, "SceneAudioController"),
        TerrainController=mp.ref(t, "TerrainAnimationController"), AnimationControllers=[figure],
        EasterEggControllers=[mp.ref(o, kind) for o, kind in secrets],
        SceneActions=[mp.ref(ki, "InteractionController"), mp.ref(ki, "InteractionController", 1)],
        SceneEasterEggs=[mp.ref(o, "InteractionController") for o, _ in secrets],
        hologramEffectController=mp.ref(root, "HologramEffectController"),
        sceneConfigDay=mp.ref(configs["day"], "SceneConfigSC5"),
        sceneConfigNight=mp.ref(configs["night"], "SceneConfigSC5"), secundaryLight=mp.ref(second, "Light")))
    # Sunrise: a low warm sun; night: the moon over the cliff.
    mp.light_scene(p, root, flow, d, ((1.0, 0.76, 0.56), 0.8), ((0.55, 0.6, 0.95), 0.32),
                   [((0.3, 0.6, 0.2), (0.6, 0.7, 1.0), 0.3, 1.4)], day_ambient=(0.55, 0.48, 0.5))
    p.add("Forward", root, tag="SceneForward", position=[0, 0, 0.5])
    p.write(os.path.join(d, "Scene.prefab.json"))
