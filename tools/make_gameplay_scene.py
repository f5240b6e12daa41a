#!/usr/bin/python3
"""Writes the gameplay scene assets/scenes/DogLevelsALL.json and the templates it
names (assets/templates/), from the tables below.

    /usr/bin/python3 tools/make_gameplay_scene.py [assets_dir]   (default assets)

The scene holds the fifteen levels (one active at a time), the four dogs, their
follow cameras, the level's director and set-up, and the HUD. The dogs and animals
are the models of tools/make_models.py, their colliders and ray points fitted to
each body (tools/assetgen/fitting.py). Needs numpy (the bodies are measured); the
output is the same on every run.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import biomes, fitting, species  # noqa: E402
from assetgen.scenery import CATALOGUE, extent  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

KINDS = list(species.ANIMALS)  # the animal tags, in the order the game tests them

# Level n: its animals (kind, x, z) and its food (x, z). Level 1 teaches the bite,
# level 2 the special attack; later levels bring more and bigger animals.
LEVELS = {
    1: ([("Wolf", 18, 22), ("Boar", -22, 26), ("Sheep", 4, 34), ("Stag", 30, -10)], [(-8, 10), (12, -6)]),
    2: ([("Wolf", 16, 28), ("Pig", -20, 24), ("Sheep", 0, 36)], [(-6, 12), (10, -8)]),
    3: ([("Wolf", 20, 20), ("Boar", -18, 26), ("Bear", 4, 38), ("Fox", 28, 4)], [(-8, 10), (14, -4)]),
}
for n in range(4, 16):
    kinds = ["Wolf", "Boar", "Bear", "Sheep", "Pig", "Zebra", "Lion", "Elephant"]
    picks = [kinds[(n + i * 3) % len(kinds)] for i in range(3 + n // 5)]
    animals = []
    for i, kind in enumerate(picks):
        a = math.radians(35 + i * 360 / len(picks) + n * 17)
        r = 22 + (i * 7 + n) % 14
        animals.append((kind, round(r * math.sin(a), 1), round(r * math.cos(a), 1)))
    food = [(round(12 * math.sin(n + k), 1), round(12 * math.cos(n + k), 1)) for k in range(2)]
    LEVELS[n] = (animals, food)

OBSTACLES = [(-12, 16, 2.0), (10, 12, 1.5), (24, 30, 2.5), (-30, -4, 2.0), (6, -18, 1.8), (-16, -24, 2.2)]
DOGS = [("Dog %d" % i, model) for i, model in enumerate(species.DOGS)]  # in the shop's order
GROUND = int(biomes.PLAY)  # metres across each level's ground


def obj(name, components=None, children=None, **keys):
    o = {"name": name}
    o.update(keys)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(kind, colour, **extra):
    c = {"type": "MeshRenderer", "shape": kind, "color": colour}
    c.update(extra)
    return c


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(colour, **extra):
    c = {"type": "Image", "color": colour}
    c.update(extra)
    return c


def text(words, size=28, align="MiddleCenter", colour=(1, 1, 1, 1)):
    return {"type": "Text", "text": words, "fontSize": size, "alignment": align, "color": list(colour)}


def button(target, method, arg=None):
    call = {"target": target, "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"type": "Button", "onClick": [call]}


def ui(name, amin, amax, pos=(0, 0), size=(0, 0), components=(), children=None, **keys):
    return obj(name, [rect(amin, amax, pos, size)] + list(components), children, layer="UI", **keys)


def labelled_button(name, amin, amax, pos, size, label, target, method, colour=(0.15, 0.45, 0.2, 0.9), arg=None, **keys):
    return ui(name, amin, amax, pos, size, [image(list(colour)), button(target, method, arg)],
              [ui("Label", (0, 0), (1, 1), components=[text(label, 26)])], **keys)


def named(animals):
    """(kind, x, z) -> (kind, "Kind i", x, z), counting each kind from 1."""
    counts, out = {}, []
    for kind, x, z in animals:
        counts[kind] = counts.get(kind, 0) + 1
        out.append((kind, "%s %d" % (kind, counts[kind]), x, z))
    return out


# --- the animals -----------------------------------------------------------------------

def animal(kind, name, x, z, level):
    fit = fitting.animal(kind)
    path = "Levels/Level %d/Animals/%s" % (level, name)
    bar = "HUD/AnimalBars/Level %d/%s" % (level, name)
    clip = lambda c: "models/%s.glb#%s" % (kind, c)
    return obj(name, [
        {"type": "Rigidbody", "mass": fit["mass"], "drag": 0.1, "angularDrag": 0.1},
        dict({"type": "CapsuleCollider"}, **fit["capsule"]),
        dict({"type": "BoxCollider"}, **fit["box"]),
        {"type": "NavMeshAgent", "speed": fit["speed"], "acceleration": 8, "stoppingDistance": 1.0,
         "radius": fit["agent"]["radius"], "height": fit["agent"]["height"], "updatePosition": False,
         "updateRotation": False},
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "clip": "sounds/%s_attack.ogg" % kind.lower()},
        {"type": "Animal_attack", "attackDist": fit["attackDist"], "ActivationDistance": 30, "localSpeed": fit["speed"],
         "model": path + "/Model:Transform", "animalForDist": path + ":Transform", "RayCube": path + "/RayCube:Transform",
         "moveAnim": clip("run"), "attackAnim": clip("attack"), "idleAnim": clip("idle"),
         "attackclip": "sounds/%s_attack.ogg" % kind.lower(), "deathclip": "sounds/death.ogg",
         "ENEMYSND": path + ":AudioSource", "health": "HUD/PlayScreen/Health/Fill:Image"},
        {"type": "FloatingHealthBars", "HealthImage": bar + "/Fill:Image", "FloatingHealths": bar},
        {"type": "DamageManager", "deadbody": ["templates/%sRemains.json" % kind]},
    ], [
        creature_model(kind, {"type": "Animation", "clips": [clip(c) for c in ("idle", "walk", "run", "attack")],
                              "clip": clip("idle"), "playAutomatically": True}),
        obj("RayCube", position=fit["ray"]),
    ], tag=kind, layer="Animals", position=[x, ground(land_of(level), x, z), z], rotation=[0, 180, 0])


def creature_model(model, player):
    """A dog's or an animal's body: the model's bones become objects below "Model",
    which the player (its Animation or Animator) moves and the skinned mesh follows."""
    path = "models/%s.glb" % model
    return obj("Model", [{"type": "ModelInstance", "model": path}, {"type": "MeshRenderer", "model": path}, player])


TREES = [(-20, 4), (-26, 18), (16, -4), (30, 14), (-6, 40), (22, 44), (-34, 36), (38, -24), (-40, -16),
         (8, 26), (-14, -36), (34, 40), (-44, 6), (44, 4), (0, -30), (-28, -30)]


def remains(kind):
    """The dead body that takes the animal's pose bone by bone and then falls."""
    clip = "models/%sRemains.glb#death" % kind
    return obj("%s Remains" % kind, [], [creature_model(kind + "Remains", {
        "type": "Animation", "clip": clip, "wrapMode": "ClampForever", "playAutomatically": True, "fadeIn": 0.3})],
        tag="Untagged", layer="Default")


# --- the levels --------------------------------------------------------------------------

def land_of(n):
    """Levels 1 and 3 are in the forest, 2 on a farm; from 4 on the lands take turns."""
    return {1: "forest", 2: "farm", 3: "forest"}.get(n, ("snow", "savanna", "farm", "forest")[(n - 4) % 4])


def ground(land, x, z):
    return round(float(biomes.height(land, x, z)), 3)


def scenery(name, variant, x, z, land, components=(), sink=0.0, yaw=0.0, scale=1.0, **keys):
    """A model of the scenery catalogue standing on the ground at x, z."""
    model = "models/scenery/%s%d.glb" % (name, variant)
    return obj(keys.pop("label", "%s %d" % (name, variant)),
               [{"type": "MeshRenderer", "model": model, **keys.pop("look", {})}] + list(components),
               position=[round(x, 2), round(ground(land, x, z) - sink, 3), round(z, 2)],
               rotation=[0, round(yaw, 1), 0], scale=[scale, scale, scale], **keys)


def land(n, animals, food):
    """What a level's land looks like: its ground and far hills, sky and sun, trees and
    rocks where the level's obstacles stand, grass, bushes, a pond, clouds and the
    wind. Scenery with a collider keeps to the old obstacle places and the rim, so
    the level plays as it did; the rest only decorates."""
    name = land_of(n)
    b = biomes.BIOMES[name]
    g = b["ground"]
    rng = random.Random(n)
    sky = b["sky"]
    colour, intensity, _ = b["sun"]
    out = [
        obj("Ground", [{"type": "TerrainCollider", "size": [GROUND, biomes.PLAY_HEIGHT, GROUND],
                        "heightField": "terrain/%s.json" % name},
                       {"type": "TerrainRenderer", "flatColor": list(g["flat"]), "slopeColor": list(g["slope"]),
                        "steepColor": list(g["steep"]), "highColor": list(g["high"]), "highFrom": g["high_from"],
                        "highTo": g["high_to"], "patchColor": list(g["patch"]), "patchAmount": g["patch_amount"],
                        "detail": g["detail"]}],
            layer="World", position=[-GROUND / 2, 0, -GROUND / 2]),
        # The hills beyond the level's edge, only seen: the land runs on into the haze.
        obj("Far Hills", [{"type": "TerrainRenderer", "heightField": "terrain/%s_far.json" % name,
                           "size": [biomes.FAR, biomes.FAR_HEIGHT, biomes.FAR], "flatColor": list(g["flat"]),
                           "slopeColor": list(g["slope"]), "steepColor": list(g["steep"]), "highColor": list(g["high"]),
                           "highFrom": g["high_from"] - biomes.FAR_BASE, "highTo": g["high_to"] - biomes.FAR_BASE,
                           "patchColor": list(g["patch"]), "patchAmount": g["patch_amount"], "detail": g["detail"]}],
            position=[-biomes.FAR / 2, biomes.FAR_BASE, -biomes.FAR / 2]),
        obj("Sky", [{"type": "RenderSettings", "skyZenith": list(sky["zenith"]), "skyHorizon": list(sky["horizon"]),
                     "skyGround": list(sky["ground"]), "ambientSky": list(sky["ambient_sky"]),
                     "ambientGround": list(sky["ambient_ground"]), "fogDensity": sky["fog"],
                     "exposure": sky["exposure"], "shadowDistance": 60},
                    {"type": "AudioSource", "clip": b["ambience"], "loop": True, "playOnAwake": True, "volume": 0.5}]),
        obj("Sun", [{"type": "Light", "lightType": "Directional", "color": list(colour) + [1], "intensity": intensity,
                     "shadows": "Soft"}], rotation=biomes.sun_rotation(name)),
    ]
    # Places to keep clear: the start, the animals, the food.
    busy = [(n - 8, -6, 8.0)] + [(x, z, 4.0) for _, x, z in animals] + [(x, z, 3.0) for x, z in food]
    for px, pz, pr in b["ponds"]:
        busy.append((px, pz, pr + 1.5))

    def free(x, z, room=0.0):
        return all(math.hypot(x - bx, z - bz) > br + room for bx, bz, br in busy)

    trees = b["trees"]
    for i, (x, z) in enumerate(TREES):
        kind = trees[i % len(trees)]
        h = extent(kind, 1 + i % 3)[1][1]
        out.append(scenery(kind, 1 + i % 3, x, z, name, [{"type": "CapsuleCollider", "center": [0, h / 2, 0],
                                                           "radius": 0.4, "height": h, "direction": "Y"}],
                           sink=0.1, yaw=37 * i, label="Tree %d" % (i + 1), layer="World"))
    for i, (x, z, size) in enumerate(OBSTACLES):
        low, high = extent(b["rocks"], 1 + i % 2)
        centre = [round(float(c), 3) for c in (low + high) / 2]
        out.append(scenery(b["rocks"], 1 + i % 2, x, z, name, [{"type": "BoxCollider", "center": centre,
                           "size": [round(float(c) * 0.9, 3) for c in high - low]}], sink=0.05 * size,
                           yaw=20 * i, scale=size, label="Rock %d" % (i + 1), layer="World"))
    # The rim: a belt of trees and rocks along the level's edge, solid like the rest.
    for i in range(28):
        side = i % 4
        along = rng.uniform(-52, 52)
        depth = rng.uniform(47, 56)
        x, z = [(along, depth), (depth, along), (along, -depth), (-depth, along)][side]
        kind = trees[rng.randrange(len(trees))]
        variant = rng.randrange(1, 4)
        h = extent(kind, variant)[1][1]
        out.append(scenery(kind, variant, x, z, name, [{"type": "CapsuleCollider", "center": [0, h / 2, 0],
                                                         "radius": 0.4, "height": h, "direction": "Y"}],
                           sink=0.1, yaw=rng.uniform(0, 360), label="Rim Tree %d" % (i + 1), layer="World"))
    # Beyond the edge, only seen: woods (or bush) on the far hills.
    for i in range(70):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(64, 150)
        x, z = r * math.cos(a), r * math.sin(a)
        if max(abs(x), abs(z)) < 62:
            continue
        kind = trees[rng.randrange(len(trees))]
        out.append(scenery(kind, rng.randrange(1, 4), x, z, name, sink=0.2, yaw=rng.uniform(0, 360),
                           scale=round(rng.uniform(1.0, 1.6), 2), label="Far Tree %d" % (i + 1),
                           look={"castShadows": False}))
    # Grass, bushes and fallen things inside: nothing the dog or an animal bumps into.
    grass = "Grass" + name.capitalize()
    for i in range(60 if name != "snow" else 20):
        x, z = rng.uniform(-54, 54), rng.uniform(-54, 54)
        if not free(x, z, -2.0):
            continue
        out.append(scenery(grass, rng.randrange(1, 3), x, z, name, yaw=rng.uniform(0, 360),
                           label="Grass %d" % (i + 1), look={"castShadows": False}))
    for i in range(16 if b["bushes"] else 0):
        x, z = rng.uniform(-50, 50), rng.uniform(-50, 50)
        if not free(x, z, 1.0):
            continue
        kind = b["bushes"][rng.randrange(len(b["bushes"]))]
        out.append(scenery(kind, 1 + rng.randrange(CATALOGUE[kind][1]), x, z, name, yaw=rng.uniform(0, 360),
                           scale=round(rng.uniform(0.8, 1.3), 2), label="Bush %d" % (i + 1)))
    for i, prop in enumerate(b["props"] * 3):
        # Along the rim, inside the trees: a fence run, a crate, a log.
        a = rng.uniform(0, 2 * math.pi)
        x, z = 43 * math.cos(a), 43 * math.sin(a)
        low, high = extent(prop, 1)
        centre = [round(float(c), 3) for c in (low + high) / 2]
        out.append(scenery(prop, 1, x, z, name, [{"type": "BoxCollider", "center": centre,
                           "size": [round(float(c), 3) for c in high - low]}], yaw=math.degrees(-a) + 90,
                           label="%s %d" % (prop, i + 1), layer="World"))
    for i, (px, pz, pr) in enumerate(b["ponds"]):
        out.append(obj("Pond %d" % (i + 1), [{"type": "MeshRenderer", "model": "models/scenery/%s1.glb" % b["pond"],
                                               "castShadows": False}],
                       position=[px, round(biomes.water_level(name, (px, pz, pr)), 3), pz], scale=[pr, 1, pr]))
    for i in range(6):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(40, 150)
        out.append(obj("Cloud %d" % (i + 1), [{"type": "MeshRenderer", "model": "models/scenery/Cloud%d.glb" % (1 + i % 3),
                                                "castShadows": False}],
                       position=[round(r * math.cos(a), 1), round(rng.uniform(55, 80), 1), round(r * math.sin(a), 1)],
                       rotation=[0, round(rng.uniform(0, 360), 1), 0]))
    for i, (x, z) in enumerate(food):
        out.append(scenery("Meat", 1, x, z, name, tag="Foods", yaw=40 * i, scale=1.8, label="Meat %d" % (i + 1)))
    return out


def level(n):
    animals, food = LEVELS[n]
    animal_objects = [animal(kind, name, x, z, n) for kind, name, x, z in named(animals)]
    environment = land(n, animals, food)
    return obj("Level %d" % n, [{"type": "NavMeshSurface", "agentRadius": 0.6, "agentHeight": 2.0,
                                  "agentMaxClimb": 0.4}], [
        obj("Environment", children=environment),
        obj("EndCam", [{"type": "Camera", "fieldOfView": 50, "depth": 10}], active=False,
            position=[0, 14, -22], rotation=[30, 0, 0]),
        # The start animation: a camera sweep that hands over to the dog's camera at its end.
        obj("StartAnim", [{"type": "Camera", "fieldOfView": 55, "depth": 8},
                          {"type": "Animation", "clip": "models/intro.glb#fly", "wrapMode": "Once",
                           "events": [{"clip": "models/intro.glb#fly", "atEnd": True,
                                       "call": [{"target": "GameManager:levelslection", "method": "cameraanim"}]}]}],
            position=[0, 24, -44], rotation=[32, 0, 0]),
        obj("Animals", children=animal_objects),
        obj("StartPoint", position=[n - 8, ground(land_of(n), n - 8, -6) + 0.3, -6], rotation=[0, 3 * n, 0]),
    ], active=(n == 1))


# --- the dogs -----------------------------------------------------------------------------

def dog(i, name, model):
    fit = fitting.dog(model)
    path = "Dogs/%s" % name
    return obj(name, [
        {"type": "Rigidbody", "mass": 30, "drag": 0, "angularDrag": 0.05, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
        dict({"type": "CapsuleCollider"}, **fit["capsule"]),
        {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/bark.ogg"},
        {"type": "CrocodileController", "inputBy": "Touch", "playerRb": path + ":Rigidbody",
         "groundRayPoint": path + "/GroundRayPoint:Transform", "groundLayer": ["World"], "walkSpeed": fit["walk"],
         "runSpeed": fit["speed"], "minDistanceToGround": fit["minDistanceToGround"],
         "animator": path + "/Model:Animator", "animationSmooth": 0.2,
         "joystick": "HUD/PlayScreen/Joystick:Joystick",
         "hideControlls": ["HUD/PlayScreen/Joystick", "HUD/PlayScreen/AttackButton", "HUD/PlayScreen/SpAttackButton",
                           "HUD/PlayScreen/EatButton"],
         "CamShakeAnim": path + "/Cam %d/Shake:Animator" % i,
         "attackBtnScreen": "HUD/AttackHint", "playScreen": "HUD/PlayScreen", "SpAttackBtnScreen": "HUD/SpAttackHint",
         "footstepclip": "sounds/step.ogg", "footsound": path + "/Footsteps:AudioSource",
         "footstepdust": [path + "/Dust L:ParticleSystem", path + "/Dust R:ParticleSystem"]},
        {"type": "EatFood", "BarEat": "HUD/PlayScreen/Meal/Fill:Image", "EatFullBar": "HUD/PlayScreen/Meal",
         "EatBtn": "HUD/PlayScreen/EatButton", "foodsnd": "sounds/eat.ogg"},
    ], [
        creature_model(model, {"type": "Animator", "controller": "anim/%s.controller.json" % model}),  # 0
        obj("GroundRayPoint", position=fit["ground"]),                                                  # 1
        obj("RayPoint Front", position=fit["rays"]["Front"]),                                           # 2
        obj("RayPoint Left", position=fit["rays"]["Left"], rotation=[0, -12, 0]),                       # 3
        obj("RayPoint Right", position=fit["rays"]["Right"], rotation=[0, 12, 0]),                      # 4
        obj("Footsteps", [{"type": "AudioSource", "playOnAwake": False}], position=[0, 0.1, 0]),       # 5
        obj("Dust L", [dust()], position=fit["paws"]["Front"]),                                         # 6
        obj("Dust R", [dust()], position=fit["paws"]["Back"]),                                          # 7
        obj("SPVFX", tag="SPVFX", position=[0, 0.8, 1.6]),                                             # 8
        obj("View Camera", [{"type": "Camera", "fieldOfView": 60, "depth": 20}], active=False,         # 9
            position=[3.5, 2.5, -3.5], rotation=[20, -45, 0]),
        dog_camera(i),                                                                                  # 10
        # Where the foot placement's rays start: over the fore and the hind paws.
        obj("FootRay Front", position=fit["feet"]["Front"]),                                            # 11
        obj("FootRay Back", position=fit["feet"]["Back"]),                                              # 12
    ], tag="Player", layer="Dog", position=[0, 0.3, -6], active=(i == 0))


def dust():
    return {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.3, "startLifetime": 0.6,
            "startSpeed": 0.8, "startSize": 0.25, "startColor": [0.6, 0.5, 0.35, 0.7], "maxParticles": 20,
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 6}]}


def dog_camera(i):
    # The camera sits on a shaking mount: the bite's camera shake turns "Shake" about
    # the mount's own pose.
    return obj("Cam %d" % i, [], [
        obj("Shake", [{"type": "Camera", "fieldOfView": 60, "depth": 1}, {"type": "AudioListener"},
                      {"type": "Animator", "controller": "anim/camshake.controller.json"}], tag="MainCamera"),
    ], position=[0, 3.2, -7], rotation=[14, 0, 0])


# --- the HUD -----------------------------------------------------------------------------

def bar(name, amin, amax, pos, size, colour, fill=1.0, **keys):
    return ui(name, amin, amax, pos, size, [image([0, 0, 0, 0.5])], [
        ui("Fill", (0, 0), (1, 1), (0, 0), (-6, -6),
           [image(colour, imageType="Filled", fillMethod="Horizontal", fillAmount=fill)])], **keys)


def hud():
    g = "HUD:GraphicsControls"
    play = ui("PlayScreen", (0, 0), (1, 1), children=[
        bar("Energy", (0, 1), (0, 1), (190, -40), (320, 28), [1, 1, 1, 1], fill=1.0),
        bar("Health", (0, 1), (0, 1), (190, -80), (320, 28), [0.85, 0.15, 0.15, 1]),
        bar("Meal", (0.5, 0), (0.5, 0), (0, 150), (240, 18), [0.95, 0.75, 0.3, 1], fill=0.0, active=False),
        ui("Hunger", (0.5, 1), (0.5, 1), (0, -60), (420, 50), [image([0.6, 0.1, 0.05, 0.8])],
           [ui("Label", (0, 0), (1, 1), components=[text("You are hungry: find food!", 26)])], active=False),
        ui("Joystick", (0, 0), (0, 0), (180, 180), (260, 260),
           [image([1, 1, 1, 0.15]), {"type": "FixedJoystick", "background": "HUD/PlayScreen/Joystick:RectTransform",
                                      "handle": "HUD/PlayScreen/Joystick/Handle:RectTransform"}],
           [ui("Handle", (0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110), [image([1, 1, 1, 0.5])])]),
        labelled_button("AttackButton", (1, 0), (1, 0), (-150, 150), (170, 170), "BITE",
                        "Dogs/Dog 0:CrocodileController", "RandomAttack", (0.7, 0.2, 0.15, 0.9)),
        labelled_button("SpAttackButton", (1, 0), (1, 0), (-330, 110), (130, 130), "SPECIAL",
                        "Dogs/Dog 0:CrocodileController", "ButtonSpecialAttack", (0.7, 0.45, 0.1, 0.9)),
        labelled_button("EatButton", (1, 0), (1, 0), (-150, 340), (130, 80), "EAT",
                        "Dogs/Dog 0:EatFood", "Eat", (0.3, 0.5, 0.2, 0.9), active=False),
        labelled_button("PauseButton", (1, 1), (1, 1), (-70, -55), (100, 70), "II", g, "PauseOnClick",
                        (0.2, 0.2, 0.25, 0.8)),
        labelled_button("BarkButton", (1, 1), (1, 1), (-190, -55), (120, 70), "BARK", g, "PlayBarkSound",
                        (0.2, 0.2, 0.25, 0.8)),
    ])
    def panel(name, title, colour, buttons, texts=()):
        kids = [ui("Title", (0.5, 1), (0.5, 1), (0, -70), (600, 80), [text(title, 48)])]
        kids += [ui(n, (0.5, 0.5), (0.5, 0.5), (0, y), (600, 50), [text(w, 32)]) for n, w, y in texts]
        kids += buttons
        return ui(name, (0.5, 0.5), (0.5, 0.5), (0, 0), (760, 520), [image(colour)], kids, active=False)
    restart = lambda y: labelled_button("Restart", (0.5, 0), (0.5, 0), (-170, y), (300, 70), "RESTART", g, "RestartBtnOnClick")
    menu = lambda y: labelled_button("Menu", (0.5, 0), (0.5, 0), (170, y), (300, 70), "MENU", g, "MenuBtnOnClick")
    cleared = panel("Cleared", "LEVEL CLEARED", [0.05, 0.25, 0.1, 0.9], [
        labelled_button("Next", (0.5, 0), (0.5, 0), (0, 160), (300, 70), "NEXT LEVEL", g, "NextBtnOnClick"),
        restart(70), menu(70),
        labelled_button("X2", (1, 1), (1, 1), (-90, -60), (150, 70), "x2 BONES", g, "hiderect", (0.7, 0.55, 0.1, 0.9)),
    ], [("Score", "0", 90), ("Hunted", "0", 40)])
    failed = panel("Failed", "LEVEL FAILED", [0.3, 0.05, 0.05, 0.9], [
        labelled_button("Continue", (0.5, 0), (0.5, 0), (0, 160), (300, 70), "CONTINUE (VIDEO)", g, "hiderect",
                        (0.7, 0.55, 0.1, 0.9)),
        restart(70), menu(70),
    ], [("Score", "0", 90), ("Hunted", "0", 40)])
    paused = panel("Paused", "PAUSED", [0.1, 0.1, 0.15, 0.9], [
        labelled_button("Resume", (0.5, 0), (0.5, 0), (0, 160), (300, 70), "RESUME", g, "ResumeBtnOnClick"),
        restart(70), menu(70),
    ])
    bars = []
    for n in range(1, 16):
        items = []
        for k, (kind, name, _, _) in enumerate(named(LEVELS[n][0])):
            items.append(ui(name, (1, 1), (1, 1), (-130, -120 - 34 * k), (220, 26), [image([0, 0, 0, 0.5])], [
                ui("Label", (0, 0), (0.45, 1), components=[text(kind, 18)]),
                ui("Fill", (0.45, 0.1), (1, 0.9), (0, 0), (-4, 0),
                   [image([0.9, 0.3, 0.2, 1], imageType="Filled", fillMethod="Horizontal")])], active=False))
        bars.append(ui("Level %d" % n, (0, 0), (1, 1), children=items))
    hint = lambda name, words, method: ui(name, (0, 0), (1, 1), components=[image([0, 0, 0, 0.35])], children=[
        ui("Label", (0.5, 0.5), (0.5, 0.5), (0, 120), (900, 60), [text(words, 34)]),
        labelled_button("Go", (0.5, 0.5), (0.5, 0.5), (0, 0), (260, 90), "GO!", "Dogs/Dog 0:CrocodileController", method,
                        (0.7, 0.2, 0.15, 0.95))], active=False)
    return obj("HUD", [{"type": "Canvas", "referenceResolution": [1280, 720]},
                       {"type": "GamepadButtons", "south": "HUD/PlayScreen/AttackButton:Button",
                        "east": "HUD/PlayScreen/SpAttackButton:Button", "west": "HUD/PlayScreen/EatButton:Button",
                        "start": "HUD/PlayScreen/PauseButton:Button"},
                       {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/click.ogg"},
                       {"type": "GraphicsControls",
                        "Cleared": "HUD/Cleared", "Failed": "HUD/Failed", "Paused": "HUD/Paused",
                        "PlayScreen": "HUD/PlayScreen", "adloading": "HUD/AdLoading", "playscreen": "HUD/PlayScreen",
                        "Dogs": ["Dogs/" + d for d, _ in DOGS],
                        "PlayerCam": ["Dogs/Dog %d/Cam %d" % (i, i) for i in range(4)],
                        "levelclearedscore": "HUD/Cleared/Score:Text", "levelfailedscore": "HUD/Failed/Score:Text",
                        "animalhuntedpass": "HUD/Cleared/Hunted:Text", "animalhuntedfail": "HUD/Failed/Hunted:Text",
                        "instructionPanel": "HUD/Instructions", "skip": "HUD/Skip", "source": "HUD:AudioSource",
                        "videoButton": "HUD/Failed/Continue", "X2button": "HUD/Cleared/X2",
                        "adsnotAvailable": "HUD/NoVideo", "hideObjects": ["HUD/PlayScreen", "HUD/AnimalBars"],
                        "nextButton": "HUD/Cleared/Next", "howToPlay": "HUD/HowToPlay",
                        "fillerSPAttack": "HUD/PlayScreen/SpAttackButton:Image",
                        "fillerSPAttack1": "HUD/PlayScreen/AttackButton:Image",
                        "spattackbtn": "HUD/PlayScreen/SpAttackButton:Button"}], [
        ui("AnimalBars", (0, 0), (1, 1), children=bars),
        play, paused, failed, cleared,
        hint("AttackHint", "An animal is near: BITE it!", "RandomAttack"),
        hint("SpAttackHint", "Use your SPECIAL attack!", "spatk"),
        ui("Instructions", (0.5, 0.5), (0.5, 0.5), (0, 0), (800, 360), [image([0.1, 0.15, 0.1, 0.92])], [
            ui("Label", (0, 0.3), (1, 1), components=[text("Hunt every animal of the level. Eat to keep your energy up.", 28)]),
            labelled_button("Close", (0.5, 0), (0.5, 0), (0, 70), (260, 70), "PLAY", g, "cutcamesc"),
        ], active=False),
        labelled_button("Skip", (1, 0), (1, 0), (-90, 60), (140, 60), "SKIP", "GameManager:levelslection", "cameraanim",
                        (0.2, 0.2, 0.25, 0.8)),
        ui("HowToPlay", (0.5, 0.5), (0.5, 0.5), (0, 0), (700, 300), [image([0.1, 0.1, 0.2, 0.9])], active=False),
        ui("AdLoading", (0, 0), (1, 1), components=[image([0, 0, 0, 0.6])], active=False),
        ui("NoVideo", (0.5, 0.5), (0.5, 0.5), (0, -200), (600, 60), [image([0, 0, 0, 0.7]),
                                                                       text("No video available right now", 26)], active=False),
        ui("fade in", (0, 0), (1, 1), components=[image([0, 0, 0, 0.35])]),
    ], layer="UI")


def scene():
    objects = [
        obj("AdsManager", [{"type": "GoogleAdMobControllerM"}]),
        obj("GameManager", [
            {"type": "levelslection", "levelsIndex": ["Levels/Level %d" % n for n in range(1, 16)],
             "PlayerPos": ["Levels/Level %d/StartPoint:Transform" % n for n in range(1, 16)],
             "attackBtn": "HUD/PlayScreen/AttackButton", "spAttackBtn": "HUD/PlayScreen/SpAttackButton"},
            {"type": "SimulationControls",
             "RayCastObject": ["Dogs/%s/%s:Transform" % (d, p) for d, _ in DOGS
                               for p in ("RayPoint Front", "RayPoint Left", "RayPoint Right")],
             "EnergyBar": "HUD/PlayScreen/Energy/Fill:Image", "Hunger": "HUD/PlayScreen/Hunger",
             "SPAttackParticles": "GameManager/HitEffect:ParticleSystem", "Winsnd": "GameManager/Win:AudioSource",
             "spsnd": "GameManager/HitSound:AudioSource"},
            {"type": "timer"},
        ], [
            obj("HitEffect", [{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.5,
                               "startLifetime": 1.0, "startSpeed": 4, "startSize": 0.4,
                               "startColor": [1, 0.7, 0.2, 1], "maxParticles": 60, "rateOverTime": 0,
                               "bursts": [{"time": 0, "count": 40}]}], position=[0, -50, 0]),
            obj("Win", [{"type": "AudioSource", "playOnAwake": False, "clip": "sounds/win.ogg"}]),
            obj("HitSound", [{"type": "AudioSource", "playOnAwake": False, "clip": "sounds/hit.ogg"}]),
        ]),
        obj("Levels", children=[level(n) for n in range(1, 16)]),
        obj("Dogs", children=[dog(i, n, c) for i, (n, c) in enumerate(DOGS)]),
        hud(),
    ]
    return {"objects": objects}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    write(os.path.join(root, "scenes", "DogLevelsALL.json"), scene())
    for kind in KINDS:
        write(os.path.join(root, "templates", "%sRemains.json" % kind), remains(kind))


if __name__ == "__main__":
    main()
