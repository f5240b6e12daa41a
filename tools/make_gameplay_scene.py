#!/usr/bin/python3
"""Writes the gameplay scene assets/scenes/DogLevelsALL.json and the templates it
names (assets/templates/), from the tables below.

    /usr/bin/python3 tools/make_gameplay_scene.py

The scene holds the fifteen levels (one active at a time), the four dogs, their
follow cameras, the level's director and set-up, and the HUD. Bodies are
primitive shapes until the models exist; clips come from models/animal.glb and
models/dog.glb (tools/make_placeholder_models.py). Standard library only; the
output is the same on every run.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

KINDS = {  # tag: (body colour, size factor, running speed m/s)
    "Wolf": ([0.45, 0.45, 0.5], 1.0, 5.5), "Stag": ([0.6, 0.4, 0.25], 1.2, 5.0),
    "Fox": ([0.85, 0.4, 0.1], 0.7, 5.0), "Boar": ([0.35, 0.25, 0.2], 0.9, 4.5),
    "Bear": ([0.3, 0.2, 0.12], 1.5, 4.0), "Goat": ([0.85, 0.82, 0.75], 0.8, 4.5),
    "Sheep": ([0.95, 0.95, 0.9], 0.8, 3.5), "Pig": ([0.95, 0.65, 0.65], 0.8, 3.5),
    "Zebra": ([0.9, 0.9, 0.9], 1.2, 5.5), "Rhino": ([0.5, 0.5, 0.5], 1.6, 4.0),
    "Lion": ([0.85, 0.65, 0.3], 1.3, 6.0), "Elephant": ([0.55, 0.55, 0.58], 2.0, 3.5),
}

# Metres within which an animal wakes and hunts the dog.
ACTIVATION_DISTANCE = 30


def start_point(n):
    """Where the dog starts level n (x, y, z)."""
    return (n - 8, 0.3, -6)


# Level n: its animals (kind, x, z) and its food (x, z). Level 1 teaches the bite,
# level 2 the special attack; later levels bring more and bigger animals, each
# placed beyond its activation distance from the dog's start.
LEVELS = {
    1: ([("Wolf", 18, 22), ("Boar", -22, 26), ("Sheep", 4, 34), ("Stag", 30, -10)], [(-8, 10), (12, -6)]),
    2: ([("Wolf", 16, 28), ("Pig", -20, 24), ("Sheep", 0, 36)], [(-6, 12), (10, -8)]),
    3: ([("Wolf", 20, 20), ("Boar", -18, 26), ("Bear", 4, 38), ("Fox", 28, 4)], [(-8, 10), (14, -4)]),
}
for n in range(4, 16):
    kinds = ["Wolf", "Boar", "Bear", "Sheep", "Pig", "Zebra", "Lion", "Elephant"]
    picks = [kinds[(n + i * 3) % len(kinds)] for i in range(3 + n // 5)]
    sx, _, sz = start_point(n)
    animals = []
    for i, kind in enumerate(picks):
        a = math.radians(295 + i * 360 / len(picks) + n * 17)
        r = ACTIVATION_DISTANCE + 4 + (i * 7 + n) % 12
        animals.append((kind, round(sx + r * math.sin(a), 1), round(sz + r * math.cos(a), 1)))
    food = [(round(12 * math.sin(n + k), 1), round(12 * math.cos(n + k), 1)) for k in range(2)]
    LEVELS[n] = (animals, food)

OBSTACLES = [(-12, 16, 2.0), (10, 12, 1.5), (24, 30, 2.5), (-30, -4, 2.0), (6, -18, 1.8), (-16, -24, 2.2)]
DOGS = [("Dog 0", [0.8, 0.6, 0.35]), ("Dog 1", [0.2, 0.2, 0.22]), ("Dog 2", [0.95, 0.9, 0.8]), ("Dog 3", [0.6, 0.3, 0.15])]
GROUND = 120  # metres across each level's ground
SAMPLES = 25
# Invisible walls just inside the ground's edge keep the dog and the animals on it.
WALL_INSET = 1     # metres from the ground's edge to a wall's inner face
WALL_THICKNESS = 1
WALL_HEIGHT = 8    # from 1 m below the ground, well above the biggest animal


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
    colour, k, speed = KINDS[kind]
    path = "Levels/Level %d/Animals/%s" % (level, name)
    bar = "HUD/AnimalBars/Level %d/%s" % (level, name)
    return obj(name, [
        {"type": "Rigidbody", "mass": 60 * k, "drag": 0.1, "angularDrag": 0.1},
        {"type": "CapsuleCollider", "center": [0, 0.8 * k, 0], "radius": 0.5 * k, "height": 1.6 * k, "direction": "Z"},
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 8, "stoppingDistance": 1.0, "radius": 0.5 * k,
         "height": 1.6 * k, "updatePosition": False, "updateRotation": False},
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "clip": "sounds/bite.wav"},
        {"type": "Animal_attack", "attackDist": 2.5 + k, "ActivationDistance": ACTIVATION_DISTANCE, "localSpeed": speed,
         "model": path + "/Model:Transform", "animalForDist": path + ":Transform", "RayCube": path + "/RayCube:Transform",
         "moveAnim": "models/animal.glb#run", "attackAnim": "models/animal.glb#attack",
         "idleAnim": "models/animal.glb#idle", "attackclip": "sounds/bite.wav", "deathclip": "sounds/death.wav",
         "ENEMYSND": path + ":AudioSource", "health": "HUD/PlayScreen/Health/Fill:Image"},
        {"type": "FloatingHealthBars", "HealthImage": bar + "/Fill:Image", "FloatingHealths": bar},
        {"type": "DamageManager", "deadbody": ["templates/%sRemains.json" % kind]},
    ], [
        model([{"type": "Animation", "clips": ["models/animal.glb#idle", "models/animal.glb#run",
                                                "models/animal.glb#attack"],
                "clip": "models/animal.glb#idle", "playAutomatically": True}], colour, k),
        obj("RayCube", position=[0, 0.8 * k, 0.9 * k]),
    ], tag=kind, layer="Animals", position=[x, 0, z], rotation=[0, 180, 0])


def body_parts(colour, k, dark=None, dog=False):
    """The model of an animal or a dog: the rig the clips move (Body > Head, Tail,
    at the rest pose of models/animal.glb and models/dog.glb) with shapes hung
    below it, all at unit size under a model scaled by `k`."""
    dark = (dark or [c * 0.6 for c in colour]) + [1]
    coat = colour + [1]
    torso = [obj("Torso", [shape("Capsule", coat)], rotation=[90, 0, 0], scale=[0.55, 0.6, 0.5])]
    torso += [obj("Leg %s" % side, [shape("Cylinder", dark)], position=[x, -0.5, z], scale=[0.12, 0.3, 0.12])
              for side, x, z in (("FL", -0.17, 0.4), ("FR", 0.17, 0.4), ("BL", -0.17, -0.4), ("BR", 0.17, -0.4))]
    head = [obj("Skull", [shape("Box", coat)], scale=[0.34, 0.32, 0.36])]
    if dog:
        head += [obj("Snout", [shape("Box", dark)], position=[0, -0.07, 0.22], scale=[0.18, 0.15, 0.2]),
                 obj("Nose", [shape("Sphere", [0.05, 0.05, 0.05, 1])], position=[0, -0.03, 0.32],
                     scale=[0.07, 0.06, 0.05])]
        head += [obj("Ear %s" % side, [shape("Box", dark)], position=[x, 0.2, -0.06], scale=[0.08, 0.14, 0.05],
                     rotation=[0, 0, r]) for side, x, r in (("L", -0.12, 12), ("R", 0.12, -12))]
    else:
        head += [obj("Snout", [shape("Box", dark)], position=[0, -0.06, 0.22], scale=[0.2, 0.16, 0.18])]
    tail = [obj("Brush", [shape("Cylinder", dark)], position=[0, 0.05, -0.1], rotation=[-50, 0, 0],
                scale=[0.06, 0.2, 0.06])]
    return [obj("Body", [], torso + [
        obj("Head", [], head, position=[0, 0.35, 0.75]),
        obj("Tail", [], tail, position=[0, 0.2, -0.7]),
    ], position=[0, 0.8, 0])], [k, k, k]


def model(components, colour, k, dark=None, dog=False):
    parts, scale = body_parts(colour, k, dark, dog)
    return obj("Model", components, parts, scale=scale)


TREES = [(-20, 4), (-26, 18), (16, -4), (30, 14), (-6, 40), (22, 44), (-34, 36), (38, -24), (-40, -16),
         (8, 26), (-14, -36), (34, 40), (-44, 6), (44, 4), (0, -30), (-28, -30)]


def remains(kind):
    colour, k, _ = KINDS[kind]
    grey = [c * 0.55 for c in colour]
    return obj("%s Remains" % kind, [], [model([], grey, k, [c * 0.4 for c in colour])],
               tag="Untagged", layer="Default")


# --- the levels --------------------------------------------------------------------------

def heights():
    out = []
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            u, v = i / (SAMPLES - 1), j / (SAMPLES - 1)
            edge = max(abs(u - 0.5), abs(v - 0.5)) * 2  # hills rise toward the border
            h = 0.15 + 0.1 * math.sin(u * 9.0) * math.cos(v * 7.0) + 0.6 * max(0.0, edge - 0.75) ** 2 * 16
            out.append(round(h, 4))
    return out


def walls():
    """Four boxes around the playable square |x|, |z| < GROUND / 2 - WALL_INSET."""
    inner = GROUND / 2 - WALL_INSET
    centre = inner + WALL_THICKNESS / 2
    length = 2 * (inner + WALL_THICKNESS)
    y = WALL_HEIGHT / 2 - 1
    out = []
    for name, x, z, size in (("North", 0, centre, [length, WALL_HEIGHT, WALL_THICKNESS]),
                             ("South", 0, -centre, [length, WALL_HEIGHT, WALL_THICKNESS]),
                             ("East", centre, 0, [WALL_THICKNESS, WALL_HEIGHT, length]),
                             ("West", -centre, 0, [WALL_THICKNESS, WALL_HEIGHT, length])):
        out.append(obj("Wall " + name, [{"type": "BoxCollider", "size": size}], layer="World", position=[x, y, z]))
    return out


def level(n):
    animals, food = LEVELS[n]
    animal_objects = [animal(kind, name, x, z, n) for kind, name, x, z in named(animals)]
    environment = [
        obj("Ground", [{"type": "TerrainCollider", "size": [GROUND, 2, GROUND], "samplesX": SAMPLES,
                        "samplesZ": SAMPLES, "heights": heights()},
                       {"type": "TerrainRenderer", "flatColor": [0.34, 0.55, 0.22, 1], "slopeColor": [0.42, 0.5, 0.25, 1],
                        "steepColor": [0.45, 0.42, 0.36, 1]}],
            layer="World", position=[-GROUND / 2, 0, -GROUND / 2]),
        # Meadow beyond the hills, so that the land runs on to the horizon.
        obj("Far Meadow", [shape("Plane", [0.3, 0.5, 0.2, 1], castShadows=False)], position=[0, 0.1, 0],
            scale=[80, 1, 80]),
    ]
    environment += walls()
    for i, (x, z, s) in enumerate(OBSTACLES):
        environment.append(obj("Rock %d" % (i + 1), [{"type": "BoxCollider", "size": [1, 1, 1]},
                                                      shape("Box", [0.5, 0.48, 0.45, 1])],
                               layer="World", position=[x, s / 2, z], scale=[s, s, s], rotation=[0, 20 * i, 0]))
    for i, (x, z) in enumerate(TREES):
        h = 4 + (i * 7) % 4
        environment.append(obj("Tree %d" % (i + 1), [{"type": "CapsuleCollider", "center": [0, h / 2, 0], "radius": 0.35,
                                                        "height": h, "direction": "Y"}], [
            obj("Trunk", [shape("Cylinder", [0.4, 0.28, 0.16, 1])], position=[0, h / 4, 0], scale=[0.5, h / 4, 0.5]),
            obj("Crown", [shape("Sphere", [0.18, 0.42 - 0.02 * (i % 4), 0.16, 1])], position=[0, h * 0.7, 0],
                scale=[3.2, 3.6, 3.2]),
        ], layer="World", position=[x, 0, z], rotation=[0, 37 * i, 0]))
    for i, (x, z) in enumerate(food):
        environment.append(obj("Meat %d" % (i + 1), [shape("Sphere", [0.75, 0.2, 0.15, 1])], tag="Foods",
                               position=[x, 0.5, z], scale=[0.6, 0.4, 0.6]))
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
        obj("StartPoint", position=list(start_point(n)), rotation=[0, 3 * n, 0]),
    ], active=(n == 1))


# --- the dogs -----------------------------------------------------------------------------

def dog(i, name, colour):
    path = "Dogs/%s" % name
    return obj(name, [
        # Only the controller turns the dog (and its foot placement tilts the model): a
        # spin of the body's own, from a slide or a shove, would turn it behind the
        # player's back.
        {"type": "Rigidbody", "mass": 30, "drag": 0, "angularDrag": 0.05, "constraints": ["FreezeRotation"]},
        {"type": "CapsuleCollider", "center": [0, 0.6, 0], "radius": 0.45, "height": 1.5, "direction": "Z"},
        {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/bark.wav"},
        {"type": "CrocodileController", "inputBy": "Touch", "playerRb": path + ":Rigidbody",
         "groundRayPoint": path + "/GroundRayPoint:Transform", "groundLayer": ["World"], "walkSpeed": 3,
         "runSpeed": 8, "minDistanceToGround": 1.2, "animator": path + "/Model:Animator", "animationSmooth": 0.2,
         "joystick": "HUD/PlayScreen/Joystick:Joystick",
         "hideControlls": ["HUD/PlayScreen/Joystick", "HUD/PlayScreen/AttackButton", "HUD/PlayScreen/SpAttackButton",
                           "HUD/PlayScreen/EatButton"],
         "CamShakeAnim": path + "/Cam %d/Shake:Animator" % i,
         "attackBtnScreen": "HUD/AttackHint", "playScreen": "HUD/PlayScreen", "SpAttackBtnScreen": "HUD/SpAttackHint",
         "footstepclip": "sounds/step.wav", "footsound": path + "/Footsteps:AudioSource",
         "footstepdust": [path + "/Dust L:ParticleSystem", path + "/Dust R:ParticleSystem"]},
        {"type": "EatFood", "BarEat": "HUD/PlayScreen/Meal/Fill:Image", "EatFullBar": "HUD/PlayScreen/Meal",
         "EatBtn": "HUD/PlayScreen/EatButton", "foodsnd": "sounds/eat.wav"},
    ], [
        model([{"type": "Animator", "controller": "anim/dog.controller.json"}], colour, 0.8, dog=True),  # 0
        obj("GroundRayPoint", position=[0, 1.0, 0]),                                                  # 1
        obj("RayPoint Front", position=[0, 0.7, 0.6]),                                                # 2
        obj("RayPoint Left", position=[-0.3, 0.7, 0.5], rotation=[0, -12, 0]),                        # 3
        obj("RayPoint Right", position=[0.3, 0.7, 0.5], rotation=[0, 12, 0]),                         # 4
        obj("Footsteps", [{"type": "AudioSource", "playOnAwake": False}], position=[0, 0.1, 0]),     # 5
        obj("Dust L", [dust()], position=[-0.25, 0.05, 0.3]),                                         # 6
        obj("Dust R", [dust()], position=[0.25, 0.05, -0.3]),                                         # 7
        obj("SPVFX", tag="SPVFX", position=[0, 0.8, 1.6]),                                           # 8
        obj("View Camera", [{"type": "Camera", "fieldOfView": 60, "depth": 20}], active=False,       # 9
            position=[3.5, 2.5, -3.5], rotation=[20, -45, 0]),
        dog_camera(i),                                                                                # 10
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


# The dog buttons go to whichever of the four dogs is in play.
DOG_IN_PLAY = "HUD:DogButtons"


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
        labelled_button("AttackButton", (1, 0), (1, 0), (-150, 150), (170, 170), "BITE", DOG_IN_PLAY,
                        "RandomAttack", (0.7, 0.2, 0.15, 0.9)),
        labelled_button("SpAttackButton", (1, 0), (1, 0), (-330, 110), (130, 130), "SPECIAL", DOG_IN_PLAY,
                        "ButtonSpecialAttack", (0.7, 0.45, 0.1, 0.9)),
        labelled_button("EatButton", (1, 0), (1, 0), (-150, 340), (130, 80), "EAT", DOG_IN_PLAY, "Eat",
                        (0.3, 0.5, 0.2, 0.9), active=False),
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
        labelled_button("Go", (0.5, 0.5), (0.5, 0.5), (0, 0), (260, 90), "GO!", DOG_IN_PLAY, method,
                        (0.7, 0.2, 0.15, 0.95))], active=False)
    return obj("HUD", [{"type": "Canvas", "referenceResolution": [1280, 720]},
                       {"type": "GamepadButtons", "south": "HUD/PlayScreen/AttackButton:Button",
                        "east": "HUD/PlayScreen/SpAttackButton:Button", "west": "HUD/PlayScreen/EatButton:Button",
                        "start": "HUD/PlayScreen/PauseButton:Button"},
                       {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/click.wav"},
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
                        "spattackbtn": "HUD/PlayScreen/SpAttackButton:Button"},
                       {"type": "DogButtons"}], [
        # Later siblings are drawn over earlier ones and take the touches first:
        # the end panels cover every other panel but the ads' overlays.
        ui("AnimalBars", (0, 0), (1, 1), children=bars),
        play,
        ui("Instructions", (0.5, 0.5), (0.5, 0.5), (0, 0), (800, 360), [image([0.1, 0.15, 0.1, 0.92])], [
            ui("Label", (0, 0.3), (1, 1), components=[text("Hunt every animal of the level. Eat to keep your energy up.", 28)]),
            labelled_button("Close", (0.5, 0), (0.5, 0), (0, 70), (260, 70), "PLAY", g, "cutcamesc"),
        ], active=False),
        labelled_button("Skip", (1, 0), (1, 0), (-90, 60), (140, 60), "SKIP", "GameManager:levelslection", "cameraanim",
                        (0.2, 0.2, 0.25, 0.8)),
        ui("HowToPlay", (0.5, 0.5), (0.5, 0.5), (0, 0), (700, 300), [image([0.1, 0.1, 0.2, 0.9])], active=False),
        # A hint holds the dog until its button is pressed, so nothing that can be open
        # at the same time may cover that button.
        hint("AttackHint", "An animal is near: BITE it!", "RandomAttack"),
        hint("SpAttackHint", "Use your SPECIAL attack!", "spatk"),
        paused,
        ui("fade in", (0, 0), (1, 1), components=[image([0, 0, 0, 0.35])]),
        failed, cleared,
        ui("AdLoading", (0, 0), (1, 1), components=[image([0, 0, 0, 0.6])], active=False),
        ui("NoVideo", (0.5, 0.5), (0.5, 0.5), (0, -200), (600, 60), [image([0, 0, 0, 0.7]),
                                                                       text("No video available right now", 26)], active=False),
    ], layer="UI")


def scene():
    objects = [
        obj("Sun", [{"type": "Light", "lightType": "Directional", "color": [1, 0.95, 0.85, 1], "intensity": 1.1,
                     "shadows": "Soft"}], rotation=[50, -30, 0]),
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
            obj("Win", [{"type": "AudioSource", "playOnAwake": False, "clip": "sounds/win.wav"}]),
            obj("HitSound", [{"type": "AudioSource", "playOnAwake": False, "clip": "sounds/hit.wav"}]),
        ]),
        obj("Levels", children=[level(n) for n in range(1, 16)]),
        obj("Dogs", children=[dog(i, n, c) for i, (n, c) in enumerate(DOGS)]),
        # Locks the target of the special attack that the level-2 hint offers; it
        # finds the dog in play on its first frame.
        obj("TargetLocker", [{"type": "TargetLocker"}]),
        hud(),
    ]
    return {"objects": objects}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def check_starts():
    """A level must not be lost before the player has control: no animal may start
    close enough to the dog's start to hunt it through the intro."""
    for n, (animals, _) in sorted(LEVELS.items()):
        for kind, name, x, z in named(animals):
            d = math.dist((x, 0, z), start_point(n))
            if d <= ACTIVATION_DISTANCE:
                raise SystemExit("make_gameplay_scene.py: level %d: %s at (%s, %s) starts %.1f m from the dog's start, "
                                 "within its activation distance of %s m" % (n, name, x, z, d, ACTIVATION_DISTANCE))


def main():
    check_starts()
    write(os.path.join(ROOT, "scenes", "DogLevelsALL.json"), scene())
    for kind in KINDS:
        write(os.path.join(ROOT, "templates", "%sRemains.json" % kind), remains(kind))


if __name__ == "__main__":
    main()
