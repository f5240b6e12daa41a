#!/usr/bin/python3
"""Writes the gameplay scene assets/scenes/DogLevelsALL.json, the templates it
names (assets/templates/) and each level's ground (assets/terrain/level<n>.json),
from the level table tools/levels.py, which it checks first: a fault there stops
it with the level and what is wrong.

    /usr/bin/python3 tools/make_gameplay_scene.py [assets_dir] [--levels table.py]   (default assets)

The scene holds the fifteen levels (one active at a time) with their lands,
intros, end cameras, ambient creatures and breakable props, the four dogs, the dogs' follow
rig and look camera, the level's director and set-up, and the HUD. The dogs and
animals are the models of tools/make_models.py, their colliders and ray points
fitted to each body (tools/assetgen/fitting.py); the lands are those of
tools/assetgen/biomes.py. Needs numpy (the bodies are measured); the output is
the same on every run.
"""
import json
import math
import os
import random
import runpy
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import biomes, fitting, species  # noqa: E402
import levels  # noqa: E402
from assetgen.scenery import CATALOGUE, build, extent  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

KINDS = list(species.ANIMALS)  # the animal tags, in the order the game tests them

# Metres within which an animal wakes and hunts the dog.
ACTIVATION_DISTANCE = 30


def named(animals):
    """(kind, x, z) -> (kind, "Kind i", x, z), counting each kind from 1."""
    counts, out = {}, []
    for kind, x, z in animals:
        counts[kind] = counts.get(kind, 0) + 1
        out.append((kind, "%s %d" % (kind, counts[kind]), x, z))
    return out


TABLE = "tools/levels.py"  # the level table read


def fail(n, what):
    """Stops the generator on a fault of the level table, naming the level and what is wrong."""
    raise SystemExit("%s: level %d: %s" % (TABLE, n, what))


# The kinds whose census decides whether a level is cleared, in the director's order.
COUNTED = ["Wolf", "Boar", "Bear", "Sheep", "Pig", "Zebra", "Lion", "Elephant"]
PLURALS = {"Wolf": "wolves", "Sheep": "sheep"}
PATROLLERS = ("birds", "butterflies", "fish")
CUT_SCENE_LENGTH = 4.0  # seconds of a level's cut-scene; at its end the dog's camera takes over

GROUND = int(biomes.PLAY)  # metres across each level's ground
# Invisible walls just inside the ground's edge keep the dog and the animals on it.
# The ground climbs into hills there, so each wall reaches from below the ground
# to well above the highest ground along it, and above the biggest animal.
WALL_INSET = 1     # metres from the ground's edge to a wall's inner face
WALL_THICKNESS = 1
WALL_HEIGHT = 8    # metres above the highest ground along the wall
INSIDE = 44        # |x| and |z| within which the start, the animals, food and props lie
POND_EDGE = 1.2    # the water's edge lies at most this many times a pond's radius from its middle
RUN_UP = 16        # metres ahead of the dog's start kept clear of trees and rocks: its first run
PROPS = {"Crate": "templates/Crate.json", "Fence": "templates/Fence.json"}
TREE_SINK, TREE_YAW = 0.1, 37  # metres a tree stands sunk into the ground; degrees it turns per index


class Level:
    """One level of the table, with every place the table leaves to the generator
    chosen: its animals, food, trees and rocks. The choices come from a generator
    seeded by the level's number, so the scene is the same on every run."""

    def __init__(self, n, sheet):
        self.n, self.sheet = n, sheet
        for key in ("biome", "time", "start", "pond", "animals", "food", "trees", "rocks", "props", "patrollers",
                    "end_cam", "cut_scene", "text"):
            if key not in sheet:
                fail(n, "no %s" % key)
        self.land = sheet["biome"]
        if self.land not in biomes.BIOMES:
            fail(n, "unknown biome %r (the biomes are %s)" % (self.land, ", ".join(biomes.BIOMES)))
        if sheet["time"] not in biomes.TIMES:
            fail(n, "unknown time of day %r (the times are %s)" % (sheet["time"], ", ".join(biomes.TIMES)))
        self.ponds = (tuple(sheet["pond"]),)
        # Each level rolls along its own stretch of its land's noise.
        self.shift = (97.0 * n, -61.0 * n)
        sx, sz, self.facing = sheet["start"]
        # A little above the ground, so that the dog settles onto it.
        self.start = (sx, round(self.ground(sx, sz) + 0.3, 3), sz)
        self.rng = random.Random("level %d" % n)
        self.animals, self.food, self.props, self.rocks, self.trees, self.beds = [], [], [], [], [], []
        self.place_animals(sheet["animals"])
        self.place_food(sheet["food"])
        for kind, x, z in sheet["props"]:
            if kind not in PROPS:
                fail(n, "unknown prop %r (the props are %s)" % (kind, ", ".join(PROPS)))
            self.props.append((kind,) + self.clear_spot([(x, z)], 1.5))
        for _ in range(sheet["rocks"]):
            size = round(self.rng.uniform(1.5, 2.6), 1)
            self.rocks.append(self.scatter("rock", lambda x, z: self.free(x, z, 2.0 + size), size))
        for _ in range(sheet["trees"]):
            self.trees.append(self.scatter("tree", lambda x, z: self.free(x, z, 2.5)))
        for p in sheet["patrollers"]:
            if p not in PATROLLERS:
                fail(n, "unknown patroller %r (they are %s)" % (p, ", ".join(PATROLLERS)))
        if "fish" in sheet["patrollers"] and biomes.BIOMES[self.land]["pond"] == "Ice":
            fail(n, "a fish in the frozen pond at %s" % (sheet["pond"][:2],))
        if "birds" in sheet["patrollers"] and len(self.trees) < 3:
            fail(n, "birds need three trees to fly between")

    # --- the ground ---

    def ground(self, x, z):
        """The height of the level's ground at (x, z)."""
        return round(float(biomes.height(self.land, x, z, self.ponds, self.shift)), 3)

    def dry(self, x, z, room):
        """Whether (x, z) lies `room` metres or more beyond the water's edge."""
        return all(math.hypot(x - px, z - pz) > POND_EDGE * pr + room for px, pz, pr in self.ponds)

    def water_level(self):
        return round(biomes.water_level(self.land, self.ponds[0], self.shift), 3)

    # --- placing what the table leaves open ---

    def taken(self):
        """(x, z, clearance) of everything placed so far, and the dog's start."""
        sx, _, sz = self.start
        spots = [(sx, sz, 3.0)] + [(x, z, 3.0) for _, x, z in self.animals] + [(x, z, 2.5) for x, z in self.food]
        spots += [(x, z, 1.5) for _, x, z in self.props] + [(x, z, 3.0) for x, z in self.beds]
        spots += [(x, z, s + 1.5) for x, z, s in self.rocks] + [(x, z, 2.5) for x, z in self.trees]
        return spots

    def free(self, x, z, room):
        """Whether a tree or a rock may stand at (x, z): on dry ground, `room` metres
        clear of what the level holds, and off the dog's first run."""
        sx, _, sz = self.start
        yaw = math.radians(self.facing)
        ahead = (x - sx) * math.sin(yaw) + (z - sz) * math.cos(yaw)
        aside = abs((x - sx) * math.cos(yaw) - (z - sz) * math.sin(yaw))
        if -4 < ahead < RUN_UP and aside < 4 + room / 2:
            return False
        return self.dry(x, z, room) and all(math.hypot(x - ox, z - oz) >= room + r for ox, oz, r in self.taken())

    def scatter(self, what, fits, size=None, tries=40):
        """The best of `tries` random places inside that `fits`: the one farthest from
        everything placed, so that things spread out."""
        best, far = None, -1.0
        for _ in range(tries):
            x, z = round(self.rng.uniform(-INSIDE, INSIDE), 1), round(self.rng.uniform(-INSIDE, INSIDE), 1)
            if not fits(x, z):
                continue
            d = min((math.hypot(x - ox, z - oz) - r for ox, oz, r in self.taken()), default=1e9)
            if d > far:
                best, far = (x, z), d
        if best is None:
            fail(self.n, "no room left for a %s" % what)
        return best + ((size,) if size is not None else ())

    def place_animals(self, animals):
        out = self.animals
        for kind, count in animals.items():
            if kind not in species.ANIMALS:
                fail(self.n, "unknown animal kind %r (the kinds are %s)" % (kind, ", ".join(species.ANIMALS)))
            if isinstance(count, int):
                # Beyond its reach of the start, so that it wakes only when the dog comes.
                away = lambda x, z: (math.hypot(x - self.start[0], z - self.start[2]) > ACTIVATION_DISTANCE + 6 and
                                     self.dry(x, z, 3) and all(math.hypot(x - ox, z - oz) > 10 for _, ox, oz in out))
                out += [(kind,) + self.scatter(kind, away) for _ in range(count)]
            else:
                out += [(kind, x, z) for x, z in count]
        if not any(kind in COUNTED for kind, _, _ in out):
            fail(self.n, "no animal of a counted kind (%s): the level would clear itself" % ", ".join(COUNTED))

    def place_food(self, food):
        if not isinstance(food, int):
            self.food += [tuple(f) for f in food]
            return
        # Spread over the level, a short run from the start and from one another.
        near = lambda x, z: (math.hypot(x - self.start[0], z - self.start[2]) > 8 and self.dry(x, z, 2) and
                             all(math.hypot(x - ax, z - az) > 6 for _, ax, az in self.animals))
        for _ in range(food):
            self.food.append(self.scatter("meat", near))

    def clear_spot(self, candidates, radius):
        """The first of `candidates`, else of a spiral round the first, that keeps clear
        of what the level holds by `radius` metres beyond each thing's own clearance."""
        x0, z0 = candidates[0]
        spiral = [(round(x0 + r * math.sin(math.radians(a)), 1), round(z0 + r * math.cos(math.radians(a)), 1))
                  for r in range(2, 16) for a in range(0, 360, 30)]
        for x, z in list(candidates) + spiral:
            if self.dry(x, z, radius) and all(math.hypot(x - ox, z - oz) >= radius + r for ox, oz, r in self.taken()):
                return x, z
        fail(self.n, "no clear place near %s" % (candidates[0],))

    # --- trees, for the birds ---

    def tree(self, i):
        """The kind and variant of the level's tree i."""
        kinds = biomes.BIOMES[self.land]["trees"]
        return kinds[i % len(kinds)], 1 + i % 3

    def tree_top(self, i):
        """The top of the crown of tree i, where a bird perches: the middle of the model's
        highest 30 cm, turned and placed as the tree stands."""
        kind, variant = self.tree(i)
        v = np.concatenate([p.verts for p in build(kind, variant)])
        top = v[:, 1].max()
        crown = v[v[:, 1] > top - 0.3]
        cx, cz = float(crown[:, 0].mean()), float(crown[:, 2].mean())
        yaw = math.radians(TREE_YAW * i)
        x, z = self.trees[i]
        return [round(x + cx * math.cos(yaw) + cz * math.sin(yaw), 2),
                round(self.ground(x, z) - TREE_SINK + float(top) + 0.05, 2),
                round(z - cx * math.sin(yaw) + cz * math.cos(yaw), 2)]

    # --- the cameras ---

    def end_camera(self):
        """The end camera's place, and the point it circles and its speed."""
        e = self.sheet["end_cam"]
        fx, fz = e["focus"]
        b = math.radians(e["bearing"])
        focus = [fx, self.ground(fx, fz), fz]
        at = [round(fx + e["distance"] * math.sin(b), 2), round(focus[1] + e["height"], 2),
              round(fz + e["distance"] * math.cos(b), 2)]
        return at, focus, e["speed"]

    def cut_scene(self):
        """The cut-scene's keys, (second, camera, looked at), ending where the dog's
        follow camera stands behind it at the start and looks where it aims."""
        keys = [(t, tuple(at), tuple(look)) for t, at, look in self.sheet["cut_scene"]]
        times = [t for t, _, _ in keys]
        if not keys or times[0] != 0 or any(b <= a for a, b in zip(times, times[1:])) or times[-1] >= CUT_SCENE_LENGTH:
            fail(self.n, "the cut-scene's keys must run from 0 s up to before %g s: %s" % (CUT_SCENE_LENGTH, times))
        x, y, z = self.start
        yaw = math.radians(self.facing)
        f = (math.sin(yaw), 0, math.cos(yaw))
        # The rig: a pivot 1 m over the dog, the camera 6.5 m behind and 1.6 m over it,
        # aiming 1.5 m ahead of the pivot and 0.4 m up.
        behind = (x - 6.5 * f[0], y + 2.6, z - 6.5 * f[2])
        aim = (x + 1.5 * f[0], y + 1.4, z + 1.5 * f[2])
        return keys + [(CUT_SCENE_LENGTH, behind, aim)]

    def check(self):
        """Stops on anything the level holds outside the walls or in the water, an
        animal that starts within reach of the dog, a text that does not name the
        animals to hunt, and cut-scene keys out of order."""
        self.cut_scene()
        inner = GROUND / 2 - WALL_INSET - 2
        sx, sy, sz = self.start
        things = [("the start", sx, sz)] + [(name, x, z) for _, name, x, z in named(self.animals)]
        things += [("Meat %d" % (i + 1), x, z) for i, (x, z) in enumerate(self.food)]
        things += [("%s %d" % (k, i + 1), x, z) for i, (k, x, z) in enumerate(self.props)]
        for what, x, z in things:
            if max(abs(x), abs(z)) >= inner:
                fail(self.n, "%s at (%s, %s) is outside the walls" % (what, x, z))
            if not self.dry(x, z, 0.5):
                fail(self.n, "%s at (%s, %s) is in the pond at %s" % (what, x, z, self.sheet["pond"][:2]))
        for kind, name, x, z in named(self.animals):
            d = math.dist((x, self.ground(x, z), z), self.start)
            if d <= ACTIVATION_DISTANCE:
                fail(self.n, "%s at (%s, %s) starts %.1f m from the dog's start, within its activation distance "
                             "of %s m" % (name, x, z, d, ACTIVATION_DISTANCE))
        counts = {}
        for kind, _, _ in self.animals:
            counts[kind] = counts.get(kind, 0) + 1
        for kind in COUNTED:
            if kind in counts:
                said = "%d %s" % (counts[kind], kind.lower() if counts[kind] == 1 else PLURALS.get(kind, kind.lower() + "s"))
                if said not in self.sheet["text"]:
                    fail(self.n, "the instruction does not say %r: %r" % (said, self.sheet["text"]))


def plan(sheets):
    """The levels of a level table, checked, by number."""
    if len(sheets) != 15:
        raise SystemExit("%s: %d levels, the game has 15" % (TABLE, len(sheets)))
    out = {n: Level(n, sheet) for n, sheet in enumerate(sheets, start=1)}
    for level in out.values():
        level.check()
    return out


PLAN = plan(levels.LEVELS)
# Level n: its animals (kind, x, z) and its food (x, z).
LEVELS = {n: (level.animals, level.food) for n, level in PLAN.items()}


DOGS = [("Dog %d" % i, model) for i, model in enumerate(species.DOGS)]  # in the shop's order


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


def shadowed(t, distance=3, alpha=0.7):
    """A text with a shadow below and right of it, so that it reads over any land."""
    return dict(t, shadowColor=[0, 0, 0, alpha], shadowDistance=[distance, -distance])


def outlined(t, width=2, colour=(0, 0, 0, 0.8)):
    """A text with a line round its letters, so that it reads over any land."""
    return dict(t, outlineColor=list(colour), outlineWidth=width)


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(target, method, arg=None):
    return {"type": "Button", "onClick": [call(target, method, arg)]}


def ui(name, amin, amax, pos=(0, 0), size=(0, 0), components=(), children=None, **keys):
    return obj(name, [rect(amin, amax, pos, size)] + list(components), children, layer="UI", **keys)


def labelled_button(name, amin, amax, pos, size, label, target, method, colour=(0.15, 0.45, 0.2), arg=None, icon=None,
                    **keys):
    return ui(name, amin, amax, pos, size, [image(opaque(colour)), button(target, method, arg)],
              button_face(size[1], label, icon), **keys)


# --- the animals -----------------------------------------------------------------------

def animal(kind, name, x, z, level):
    """An animal of `level` (a Level) standing at (x, z), facing the dog's start."""
    fit = fitting.animal(kind)
    path = "Levels/Level %d/Animals/%s" % (level.n, name)
    bar = "HUD/AnimalBars/Level %d/%s" % (level.n, name)
    clip = lambda c: "models/%s.glb#%s" % (kind, c)
    return obj(name, [
        {"type": "Rigidbody", "mass": fit["mass"], "drag": 0.1, "angularDrag": 0.1},
        dict({"type": "CapsuleCollider"}, **fit["capsule"]),
        dict({"type": "CapsuleCollider"}, **fit["legs"]),
        {"type": "NavMeshAgent", "speed": fit["speed"], "acceleration": 8, "stoppingDistance": 1.0,
         "radius": fit["agent"]["radius"], "height": fit["agent"]["height"], "updatePosition": False,
         "updateRotation": False},
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "clip": "sounds/%s_attack.ogg" % kind.lower()},
        {"type": "Animal_attack", "attackDist": fit["attackDist"], "ActivationDistance": ACTIVATION_DISTANCE,
         "localSpeed": fit["speed"],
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
    ], tag=kind, layer="Animals", position=[x, level.ground(x, z), z],
       rotation=[0, round(math.degrees(math.atan2(level.start[0] - x, level.start[2] - z)) % 360, 1), 0])


def creature_model(model, player):
    """A dog's or an animal's body: the model's bones become objects below "Model",
    which the player (its Animation or Animator) moves and the skinned mesh follows."""
    path = "models/%s.glb" % model
    return obj("Model", [{"type": "ModelInstance", "model": path}, {"type": "MeshRenderer", "model": path}, player])


def remains(kind):
    """The dead body that takes the animal's pose bone by bone and then falls."""
    clip = "models/%sRemains.glb#death" % kind
    return obj("%s Remains" % kind, [], [creature_model(kind + "Remains", {
        "type": "Animation", "clip": clip, "wrapMode": "ClampForever", "playAutomatically": True, "fadeIn": 0.3})],
        tag="Untagged", layer="Default")


# --- ambient life, breakable props and the sky ----------------------------------------
# Patrollers (birds between treetops, butterflies among flowers, a fish in a pond)
# are not hunted: untagged, no collider, no navigation agent; their body only
# carries them, with gravity off. Crates and fences break when struck hard.

WOOD, DARK_WOOD = [0.62, 0.45, 0.26, 1], [0.45, 0.31, 0.17, 1]


def breakable(name, collider, pieces, mass):
    """A prop of `pieces` (name, shape, position, rotation, scale, colour) that shatters."""
    return obj(name, [
        {"type": "Rigidbody", "mass": mass, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
        collider,
        {"type": "AudioSource", "playOnAwake": False, "spatialBlend": 1, "clip": "sounds/break.ogg"},
        {"type": "breakableObject", "pieces": [p[0] for p in pieces], "breakParticles": "Splinters"},
    ], [obj(pn, [shape(kind, colour)], position=pos, rotation=rot, scale=sc) for pn, kind, pos, rot, sc, colour in pieces]
       + [obj("Splinters", [{"type": "ParticleSystem", "looping": False, "duration": 0.4, "startLifetime": 1.2,
                             "startSpeed": 3, "startSize": 0.12, "startColor": WOOD, "gravityModifier": 1,
                             "maxParticles": 40, "rateOverTime": 0, "shape": "Hemisphere", "radius": 0.4,
                             "bursts": [{"time": 0, "count": 24}]}], position=[0, 0.5, 0])],
       tag="Untagged", layer="Default")


def crate():
    # A 1 m crate standing on its origin: four walls and a lid that sits between them.
    # Light, so that a running dog is still faster than the break speed as it hits.
    walls = [("Crate Wall L", [-0.45, 0.5, 0], [0.1, 1, 1]), ("Crate Wall R", [0.45, 0.5, 0], [0.1, 1, 1]),
             ("Crate Wall F", [0, 0.5, 0.45], [0.8, 1, 0.1]), ("Crate Wall B", [0, 0.5, -0.45], [0.8, 1, 0.1])]
    pieces = [(nm, "Box", pos, [0, 0, 0], sc, WOOD) for nm, pos, sc in walls]
    pieces.append(("Crate Lid", "Box", [0, 0.93, 0], [0, 0, 0], [0.78, 0.1, 0.78], DARK_WOOD))
    return breakable("Crate", {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1]}, pieces, 3)


def fence():
    # A 2.4 m section along X: two posts and two rails between them.
    pieces = [("Fence Post L", "Box", [-1.1, 0.55, 0], [0, 0, 0], [0.12, 1.1, 0.12], DARK_WOOD),
              ("Fence Post R", "Box", [1.1, 0.55, 0], [0, 0, 0], [0.12, 1.1, 0.12], DARK_WOOD),
              ("Fence Rail Top", "Box", [0, 0.85, 0], [0, 0, 0], [2.08, 0.12, 0.06], WOOD),
              ("Fence Rail Low", "Box", [0, 0.4, 0], [0, 0, 0], [2.08, 0.12, 0.06], WOOD)]
    return breakable("Fence", {"type": "BoxCollider", "center": [0, 0.55, 0], "size": [2.32, 1.1, 0.15]},
                     pieces, 4)


def patroller(name, parts, points, at, speed, mass=0.2):
    return obj(name, [{"type": "Rigidbody", "mass": mass},
                      {"type": "PatrolBehavior", "patrolWalkSpeed": speed, "patrolPoints": points}],
               [obj("Model", children=parts)], position=at)


def bird_parts(colour):
    wing = [c * 0.8 for c in colour[:3]] + [1]
    return [obj("Body", [shape("Sphere", colour)], scale=[0.22, 0.2, 0.4]),
            obj("Head", [shape("Sphere", colour)], position=[0, 0.08, 0.2], scale=[0.15, 0.15, 0.15]),
            obj("Beak", [shape("Box", [0.95, 0.65, 0.15, 1])], position=[0, 0.07, 0.3], scale=[0.04, 0.04, 0.08]),
            obj("Wing L", [shape("Box", wing)], position=[-0.22, 0.04, 0], rotation=[0, 0, -15], scale=[0.32, 0.02, 0.2]),
            obj("Wing R", [shape("Box", wing)], position=[0.22, 0.04, 0], rotation=[0, 0, 15], scale=[0.32, 0.02, 0.2]),
            obj("Tail", [shape("Box", wing)], position=[0, 0.02, -0.25], scale=[0.1, 0.02, 0.14])]


def butterfly_parts(colour):
    return [obj("Body", [shape("Capsule", [0.1, 0.08, 0.06, 1])], rotation=[90, 0, 0], scale=[0.03, 0.06, 0.03]),
            obj("Wing L", [shape("Box", colour, castShadows=False)], position=[-0.06, 0, 0], rotation=[0, 0, 25],
                scale=[0.11, 0.005, 0.09]),
            obj("Wing R", [shape("Box", colour, castShadows=False)], position=[0.06, 0, 0], rotation=[0, 0, -25],
                scale=[0.11, 0.005, 0.09])]


def fish_parts():
    scales = [0.85, 0.45, 0.2, 1]
    return [obj("Body", [shape("Sphere", scales)], scale=[0.14, 0.16, 0.45]),
            obj("Tail", [shape("Box", scales)], position=[0, 0, -0.26], rotation=[0, 0, 45], scale=[0.12, 0.12, 0.03])]


def birds(level):
    out = []
    n, trees = level.n, len(level.trees)
    for b, colour in enumerate(([0.2, 0.22, 0.35, 1], [0.45, 0.3, 0.2, 1])):
        perches = [obj("Perch %d" % (k + 1), position=level.tree_top((b * 5 + k * 3 + n) % trees))
                   for k in range(3)]
        name = "Bird %d" % (b + 1)
        base = "Levels/Level %d/Ambient/%s Perches/" % (n, name)
        out.append(obj(name + " Perches", children=perches))
        out.append(patroller(name, bird_parts(colour), [base + p["name"] + ":Transform" for p in perches],
                             perches[0]["position"], 5))
    return out


def butterflies(level):
    out, n = [], level.n
    sx, _, sz = level.start
    for b, colour in enumerate(([0.95, 0.6, 0.1, 1], [0.35, 0.55, 0.95, 1])):
        # A flower bed a short run from the start, where the dog passes.
        cx, cz = level.clear_spot([(sx + 8 - 16 * b, sz + 20), (sx - 10 + 20 * b, sz + 10), (sx + 12, sz - 6),
                                   (sx - 12, sz - 8)], 3)
        level.beds.append((cx, cz))
        flowers = []
        for k in range(4):
            a = math.radians(45 + 90 * k + 20 * b)
            x, z = round(cx + 2.2 * math.sin(a), 2), round(cz + 2.2 * math.cos(a), 2)
            petals = [[0.95, 0.3, 0.5, 1], [0.95, 0.9, 0.3, 1], [0.85, 0.85, 1, 1], [0.7, 0.3, 0.9, 1]][k]
            flowers.append(obj("Flower %d" % (k + 1), [], [
                obj("Stem", [shape("Cylinder", [0.25, 0.55, 0.2, 1])], position=[0, 0.25, 0], scale=[0.03, 0.25, 0.03]),
                obj("Bloom", [shape("Sphere", petals)], position=[0, 0.52, 0], scale=[0.14, 0.06, 0.14]),
                obj("Rest", position=[0, 0.62, 0]),
            ], position=[x, level.ground(x, z), z]))
        name = "Butterfly %d" % (b + 1)
        bed = "Levels/Level %d/Ambient/%s Flowers/" % (n, name)
        out.append(obj(name + " Flowers", children=flowers))
        first = flowers[0]["position"]
        start = [first[0], round(first[1] + 0.62, 3), first[2]]
        out.append(patroller(name, butterfly_parts(colour), [bed + f["name"] + "/Rest:Transform" for f in flowers],
                             start, 1.2, mass=0.05))
        # Its mate flutters along at the offset it starts at.
        out.append(obj(name + " Mate", [{"type": "playercamera", "player": "Levels/Level %d/Ambient/%s" % (n, name)}],
                       [obj("Model", children=butterfly_parts(colour))],
                       position=[start[0] + 0.3, start[1] + 0.15, start[2] - 0.2], rotation=[0, 40, 0]))
    return out


def fish(level):
    """A fish circling under the surface of the level's pond, a ripple above it."""
    cx, cz, _ = level.ponds[0]
    water = level.water_level()
    swim = round(water - 0.05, 3)
    points = [obj("Turn %d" % (k + 1), position=[round(cx + 2.3 * math.sin(math.radians(90 * k)), 2), swim,
                                               round(cz + 2.3 * math.cos(math.radians(90 * k)), 2)]) for k in range(4)]
    base = "Levels/Level %d/Ambient/Pond/" % level.n
    swimmer = patroller("Fish", fish_parts(), [base + p["name"] + ":Transform" for p in points], points[0]["position"],
                        0.8, mass=0.3)
    # The ripple on the surface above the fish goes wherever it swims.
    ripple = obj("Ripple", [shape("Cylinder", [0.8, 0.9, 1, 0.5], castShadows=False),
                            {"type": "cameratofollow", "player": base + "Fish"}],
                 position=[points[0]["position"][0], water + 0.012, points[0]["position"][2]], scale=[0.7, 0.004, 0.7])
    return [obj("Pond", [], points + [swimmer, ripple])]


def ambient(level):
    """The level's patrollers, as its table lists them."""
    life = {"birds": birds, "butterflies": butterflies, "fish": fish}
    return [o for p in level.sheet["patrollers"] for o in life[p](level)]


# --- the levels --------------------------------------------------------------------------

# The labels that show the level's number: the instruction panel's title, the play
# screen's corner and the three panels.
LEVEL_LABELS = ["HUD/Instructions/Title:Text", "HUD/PlayScreen/Level:Text", "HUD/Paused/Level:Text",
                "HUD/Failed/Level:Text", "HUD/Cleared/Level:Text"]


def scenery(name, variant, x, z, level, components=(), sink=0.0, yaw=0.0, scale=1.0, **keys):
    """A model of the scenery catalogue standing on the level's ground at x, z."""
    model = "models/scenery/%s%d.glb" % (name, variant)
    return obj(keys.pop("label", "%s %d" % (name, variant)),
               [{"type": "MeshRenderer", "model": model, **keys.pop("look", {})}] + list(components),
               position=[round(x, 2), round(level.ground(x, z) - sink, 3), round(z, 2)],
               rotation=[0, round(yaw, 1), 0], scale=list(scale) if isinstance(scale, list) else [scale] * 3, **keys)


def land(level, keep):
    """What a level's land looks like: its ground and far hills, sky and sun at its time
    of day, its trees and rocks, grass, bushes, its pond, clouds and the wind. Scenery
    with a collider is the level's trees and rocks and the rim; the rest only
    decorates, and keeps off what the level holds and off `keep` (x, z, room)."""
    n, name = level.n, level.land
    b = biomes.BIOMES[name]
    g = b["ground"]
    rng = random.Random(n)
    sky, colour, intensity, sun = biomes.daylight(name, level.sheet["time"])
    out = [
        obj("Ground", [{"type": "TerrainCollider", "size": [GROUND, biomes.PLAY_HEIGHT, GROUND],
                        "heightField": terrain_of(n)},
                       {"type": "TerrainRenderer", "flatColor": list(g["flat"]), "slopeColor": list(g["slope"]),
                        "steepColor": list(g["steep"]), "highColor": list(g["high"]),
                        "highFrom": g["high_from"] - biomes.PLAY_BASE, "highTo": g["high_to"] - biomes.PLAY_BASE,
                        "patchColor": list(g["patch"]), "patchAmount": g["patch_amount"], "detail": g["detail"]}],
            layer="World", position=[-GROUND / 2, biomes.PLAY_BASE, -GROUND / 2]),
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
                     "shadows": "Soft"}], rotation=sun),
    ]
    out += walls(level)
    # Places to keep clear: the start, the animals, the food.
    sx, _, sz = level.start
    busy = [(sx, sz, 8.0)] + [(x, z, 4.0) for _, x, z in level.animals] + [(x, z, 3.0) for x, z in level.food]
    busy += list(keep)

    def free(x, z, room=0.0):
        # Nothing grows in the water, nor right on its bank, nor through a rock.
        return (all(math.hypot(x - bx, z - bz) > br + room for bx, bz, br in busy) and level.dry(x, z, 1.0) and
                all(math.hypot(x - rx, z - rz) > 0.75 * size for rx, rz, size in level.rocks))

    trees = b["trees"]
    for i, (x, z) in enumerate(level.trees):
        kind, variant = level.tree(i)
        h = extent(kind, variant)[1][1]
        out.append(scenery(kind, variant, x, z, level, [{"type": "CapsuleCollider", "center": [0, h / 2, 0],
                                                         "radius": 0.4, "height": h, "direction": "Y"}],
                           sink=TREE_SINK, yaw=TREE_YAW * i, label="Tree %d" % (i + 1), layer="World"))
    for i, (x, z, size) in enumerate(level.rocks):
        # A rock as wide, deep and tall as its size in the level's layout, so that what
        # the dog and the animals run round and cannot climb, and what stands between
        # them, is what the level was laid out with.
        low, high = extent(b["rocks"], 1 + i % 2)
        centre = [round(float(c), 3) for c in (low + high) / 2]
        scale = [round(size / float(c), 3) for c in high - low]
        out.append(scenery(b["rocks"], 1 + i % 2, x, z, level, [{"type": "BoxCollider", "center": centre,
                           "size": [round(float(c) * 0.9, 3) for c in high - low]}], sink=0.05 * size,
                           yaw=20 * i, scale=scale, label="Rock %d" % (i + 1), layer="World"))
    # The rim: a belt of trees and rocks along the level's edge, solid like the rest.
    for i in range(28):
        side = i % 4
        along = rng.uniform(-52, 52)
        depth = rng.uniform(47, 56)
        x, z = [(along, depth), (depth, along), (along, -depth), (-depth, along)][side]
        kind = trees[rng.randrange(len(trees))]
        variant = rng.randrange(1, 4)
        h = extent(kind, variant)[1][1]
        out.append(scenery(kind, variant, x, z, level, [{"type": "CapsuleCollider", "center": [0, h / 2, 0],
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
        out.append(scenery(kind, rng.randrange(1, 4), x, z, level, sink=0.2, yaw=rng.uniform(0, 360),
                           scale=round(rng.uniform(1.0, 1.6), 2), label="Far Tree %d" % (i + 1),
                           look={"castShadows": False}))
    # Grass, bushes and fallen things inside: nothing the dog or an animal bumps into.
    grass = "Grass" + name.capitalize()
    for i in range(60 if name != "snow" else 20):
        x, z = rng.uniform(-54, 54), rng.uniform(-54, 54)
        if not free(x, z, -2.0):
            continue
        out.append(scenery(grass, rng.randrange(1, 3), x, z, level, yaw=rng.uniform(0, 360),
                           label="Grass %d" % (i + 1), look={"castShadows": False}))
    for i in range(16 if b["bushes"] else 0):
        x, z = rng.uniform(-50, 50), rng.uniform(-50, 50)
        if not free(x, z, 1.0):
            continue
        kind = b["bushes"][rng.randrange(len(b["bushes"]))]
        out.append(scenery(kind, 1 + rng.randrange(CATALOGUE[kind][1]), x, z, level, yaw=rng.uniform(0, 360),
                           scale=round(rng.uniform(0.8, 1.3), 2), label="Bush %d" % (i + 1)))
    for i, prop in enumerate(b["props"] * 3):
        # Along the rim, inside the trees: a fence run, a crate, a log; none where an
        # animal starts.
        a = rng.uniform(0, 2 * math.pi)
        x, z = 43 * math.cos(a), 43 * math.sin(a)
        if not free(x, z, 1.0):
            continue
        low, high = extent(prop, 1)
        centre = [round(float(c), 3) for c in (low + high) / 2]
        out.append(scenery(prop, 1, x, z, level, [{"type": "BoxCollider", "center": centre,
                           "size": [round(float(c), 3) for c in high - low]}], yaw=math.degrees(-a) + 90,
                           label="Rim %s %d" % (prop, i + 1), layer="World"))
    for i, (px, pz, pr) in enumerate(level.ponds):
        out.append(obj("Pond %d" % (i + 1), [{"type": "MeshRenderer", "model": "models/scenery/%s1.glb" % b["pond"],
                                               "castShadows": False}],
                       position=[px, level.water_level(), pz], scale=[pr, 1, pr]))
    # The clouds drift slowly round the level's centre.
    clouds = []
    for i in range(6):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(40, 150)
        clouds.append(obj("Cloud %d" % (i + 1), [{"type": "MeshRenderer",
                                                   "model": "models/scenery/Cloud%d.glb" % (1 + i % 3),
                                                   "castShadows": False}],
                          position=[round(r * math.cos(a), 1), round(rng.uniform(55, 80), 1), round(r * math.sin(a), 1)],
                          rotation=[0, round(rng.uniform(0, 360), 1), 0]))
    out.append(obj("Clouds", [{"type": "Rotateee", "rotationsPerSecond": 0.003}], clouds))
    for i, (x, z) in enumerate(level.food):
        # Turning on the spot, so that it catches the eye.
        out.append(scenery("Meat", 1, x, z, level, [{"type": "Rotate"}], tag="Foods", yaw=40 * i, scale=1.8,
                           label="Meat %d" % (i + 1)))
    return out


def walls(level):
    """Four boxes around the playable square |x|, |z| < GROUND / 2 - WALL_INSET, each
    from below the ground (which is higher than 0 m along the edge) to WALL_HEIGHT
    above the highest ground along it."""
    inner = GROUND / 2 - WALL_INSET
    centre = inner + WALL_THICKNESS / 2
    length = 2 * (inner + WALL_THICKNESS)
    along = [-length / 2 + length * k / 48 for k in range(49)]
    out = []
    for name, x, z, size in (("North", 0, centre, [length, 0, WALL_THICKNESS]),
                             ("South", 0, -centre, [length, 0, WALL_THICKNESS]),
                             ("East", centre, 0, [WALL_THICKNESS, 0, length]),
                             ("West", -centre, 0, [WALL_THICKNESS, 0, length])):
        line = [(a, z) for a in along] if x == 0 else [(x, a) for a in along]
        low, high = -1, max(level.ground(px, pz) for px, pz in line) + WALL_HEIGHT
        size[1] = round(high - low, 3)
        out.append(obj("Wall " + name, [{"type": "BoxCollider", "size": size}], layer="World",
                       position=[x, round((low + high) / 2, 3), z]))
    return out


def terrain_of(n):
    return "terrain/level%d.json" % n


def intro_clip(n):
    return "models/intro.glb#level%d" % n


def level(n):
    plan = PLAN[n]
    animal_objects = [animal(kind, name, x, z, plan) for kind, name, x, z in named(plan.animals)]
    placed = [{"template": PROPS[kind], "name": "%s %d" % (kind, k + 1), "position": [x, plan.ground(x, z), z],
               "rotation": [0, (17 * n + 40 * k) % 90, 0]} for k, (kind, x, z) in enumerate(plan.props)]
    life = ambient(plan)
    # Bushes and grass keep off the props and the flower beds.
    keep = [(p["position"][0], p["position"][2], 1.5) for p in placed]
    keep += [(f["position"][0], f["position"][2], 0.6) for o in life if o["name"].endswith(" Flowers")
             for f in o["children"]]
    environment = land(plan, keep) + placed
    clip = intro_clip(n)
    # The level's title stays up while the camera sweeps over the level.
    intro = {"type": "levelStart", "instructionPanel": "HUD/Instructions/Text:Text", "LEVELNO": "HUD/LevelStart/Number:Text",
             "instrtucitonText": plan.sheet["text"], "LevelNoText": "LEVEL %d" % n, "startAnimation": clip,
             "animationStart": "HUD/LevelStart", "levelPanelsText": LEVEL_LABELS}
    end_at, focus, end_speed = plan.end_camera()
    first = cut_scene_samples(plan)[0]
    return obj("Level %d" % n, [{"type": "NavMeshSurface", "agentRadius": 0.6, "agentHeight": 2.0,
                                  "agentMaxClimb": 0.4}, intro], [
        obj("Environment", children=environment),
        # Circles the level once it is cleared.
        obj("EndCam", [{"type": "Camera", "fieldOfView": 50, "depth": 10},
                       {"type": "camerarotate", "target": "Levels/Level %d/EndFocus:Transform" % n,
                        "speed": end_speed}], active=False,
            position=end_at, rotation=look_rotation(end_at, focus)),
        # The cut-scene: the level's camera flight that hands over to the dog's camera
        # at its end (or at the skip button).
        obj("StartAnim", [{"type": "Camera", "fieldOfView": 55, "depth": 8},
                          {"type": "Animation", "clip": clip, "wrapMode": "Once",
                           "events": [{"clip": clip, "atEnd": True,
                                       "call": [call("Levels/Level %d/StartAnim:cutsceneanim" % n, "cameraanim")]}]},
                          {"type": "cutsceneanim", "touchtranslator": "DogCameras/LookCam:TouchTranslator"}],
            position=first[1], rotation=[first[3], first[2], 0]),
        obj("Animals", children=animal_objects),
        obj("StartPoint", position=list(plan.start), rotation=[0, plan.facing, 0]),
        obj("Ambient", children=life),
        obj("EndFocus", position=focus),
    ], active=(n == 1))


def look_rotation(at, target):
    """The Euler angles (pitch, yaw, 0) of a camera at `at` that looks at `target`."""
    dx, dy, dz = (target[i] - at[i] for i in range(3))
    return [round(math.degrees(math.atan2(-dy, math.hypot(dx, dz))), 2), round(math.degrees(math.atan2(dx, dz)), 2), 0]


def cut_scene_samples(level, step=0.1):
    """The level's cut-scene sampled every `step` seconds: (second, camera position,
    yaw, pitch). Between keys the camera and the point it looks at move on smooth
    curves (Hermite, their speed at a key set by the keys either side of it), from
    rest at the start and to rest at the end."""
    keys = level.cut_scene()
    times = np.array([t for t, _, _ in keys])
    out = []
    for k in range(int(round(times[-1] / step)) + 1):
        t = min(k * step, times[-1])
        i = min(int(np.searchsorted(times, t, side="right")) - 1, len(keys) - 2)
        t0, t1 = times[i], times[i + 1]
        u = (t - t0) / (t1 - t0)
        h00, h10, h01, h11 = 2 * u ** 3 - 3 * u ** 2 + 1, u ** 3 - 2 * u ** 2 + u, -2 * u ** 3 + 3 * u ** 2, u ** 3 - u ** 2

        def along(which):
            p = [np.array(key[which], dtype=np.float64) for key in keys]
            speed = lambda j: (np.zeros(3) if j in (0, len(keys) - 1)
                               else (p[j + 1] - p[j - 1]) / (times[j + 1] - times[j - 1]))
            return h00 * p[i] + h10 * (t1 - t0) * speed(i) + h01 * p[i + 1] + h11 * (t1 - t0) * speed(i + 1)

        at, look = along(1), along(2)
        pitch, yaw, _ = look_rotation(list(at), list(look))
        out.append((round(float(t), 3), [round(float(c), 3) for c in at], yaw, pitch))
    return out


# --- the dogs -----------------------------------------------------------------------------

def dog(i, name, model):
    fit = fitting.dog(model)
    path = "Dogs/%s" % name
    return obj(name, [
        # Only the controller turns the dog (and its foot placement tilts the model): a
        # spin of the body's own, from a slide or a shove, would turn it behind the
        # player's back.
        {"type": "Rigidbody", "mass": 30, "drag": 0, "angularDrag": 0.05, "constraints": ["FreezeRotation"]},
        dict({"type": "CapsuleCollider"}, **fit["capsule"]),
        {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/bark.ogg"},
        {"type": "CrocodileController", "inputBy": "Touch", "playerRb": path + ":Rigidbody",
         "groundRayPoint": path + "/GroundRayPoint:Transform", "groundLayer": ["World"], "walkSpeed": fit["walk"],
         "runSpeed": fit["speed"], "minDistanceToGround": fit["minDistanceToGround"],
         "animator": path + "/Model:Animator", "animationSmooth": 0.2,
         "joystick": "HUD/PlayScreen/Joystick:Joystick",
         "hideControlls": ["HUD/PlayScreen/Joystick", "HUD/PlayScreen/AttackButton", "HUD/PlayScreen/SpAttackButton",
                           "HUD/PlayScreen/EatButton"],
         "CamShakeAnim": RIG + "/Camera/Shake:Animator",
         "attackBtnScreen": "HUD/AttackHint", "playScreen": "HUD/PlayScreen", "SpAttackBtnScreen": "HUD/SpAttackHint",
         "footstepclip": "sounds/step.ogg", "footsound": path + "/Footsteps:AudioSource",
         "footstepdust": [path + "/Dust L:ParticleSystem", path + "/Dust R:ParticleSystem"]},
        {"type": "EatFood", "BarEat": "HUD/PlayScreen/Meal/Fill:Image", "EatFullBar": "HUD/PlayScreen/Meal",
         "EatBtn": "HUD/PlayScreen/EatButton", "foodsnd": "sounds/eat.ogg"},
    ], [
        feet(name, fit, creature_model(model, {"type": "Animator",                                       # 0
                                               "controller": "anim/%s.controller.json" % model})),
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
    ], tag="Player", layer="Dog", position=[0, 0.3, -6], active=(i == 0))


def feet(name, fit, m):
    """The model pitched by the foot placement, with its two ray points under it: over
    the fore and the hind paws, at the height of the body."""
    path = "Dogs/%s/Model/" % name
    m["components"].append({"type": "FeetIkJugarh", "raycastPointFront": path + "Feet Front:Transform",
                            "raycastPointBack": path + "Feet Back:Transform", "ground": ["World"]})
    m["children"] = [obj("Feet Front", position=fit["feet"]["Front"]), obj("Feet Back", position=fit["feet"]["Back"])]
    return m


def dust():
    return {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.3, "startLifetime": 0.6,
            "startSpeed": 0.8, "startSize": 0.25, "startColor": [0.6, 0.5, 0.35, 0.7], "maxParticles": 20,
            "rateOverTime": 0, "bursts": [{"time": 0, "count": 6}]}


# --- the dogs' cameras ----------------------------------------------------------------------

RIG = "DogCameras/FollowCam"


def follow_rig():
    """The follow camera of whichever dog is in play (the only active object tagged
    "Player"): a pivot riding 1 m above the dog and a camera easing to 6.5 m behind
    it and 1.6 m up. Zone 1 covers the line of sight from the camera to the dog, zone
    2 the camera's own place; both ride on the pivot, clear of the ground."""
    def zone(name, index, centre, size):
        return obj(name, [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                          {"type": "BoxCollider", "isTrigger": True, "center": centre, "size": size},
                          {"type": "cameraTrigger", "index": index, "control": RIG + "/Camera:cameraControl"}],
                   tag="triggers", layer="Ignore Raycast")
    return obj("FollowCam", [], [
        obj("Pivot", [{"type": "cameraPivot", "touchField": "HUD/LookArea:FixedTouchField", "speed": 4,
                       "heightOffset": 1}], [
            obj("Aim", position=[0, 0.4, 1.5]),
            zone("Sight", 1, [0, 0.8, -3.5], [1.0, 1.2, 4.6]),
            zone("Surroundings", 2, [0, 1.6, -7.5], [3.0, 1.6, 3.0]),
        ]),
        # It starts where the cut-scene's sweep ends, so the hand-over does not jump.
        obj("Camera", [{"type": "cameraFollow", "target": RIG + "/Pivot:Transform", "positionSpeed": 4,
                        "positionOffsetY": 1.6, "positionOffsetZ": -6.5},
                       {"type": "cameraControl", "rotationTarget": RIG + "/Pivot/Aim:Transform", "offsetMaxZ": -6.5,
                        "offsetMinZ": -2.0, "offsetMaxZ1": -4.5, "offsetMinZ1": -4.5}], [
            # The lens sits on a shaking mount: the bite's camera shake turns "Shake"
            # about the camera's own aim.
            obj("Shake", [{"type": "Camera", "fieldOfView": 60, "depth": 1}, {"type": "AudioListener"},
                          {"type": "Animator", "controller": "anim/camshake.controller.json"}], tag="MainCamera"),
        ], position=[0, 6, -14], rotation=[16, 0, 0]),
    ], active=False)


def look_camera():
    """The free-look camera that finger drags turn round the dog. The follow rig's
    camera draws over it; it shows when nothing deeper is on."""
    return obj("LookCam", [{"type": "Camera", "fieldOfView": 60, "depth": 0},
                           {"type": "FreeLookCamera"},
                           {"type": "TouchTranslator", "freeLookCam": "DogCameras/LookCam:FreeLookCamera",
                            "touchField": "HUD/LookArea:FixedTouchField"}])


# --- the HUD -----------------------------------------------------------------------------

def opaque(colour):
    return list(colour[:3]) + [1]


def icon(name, amin=(0.5, 0.5), amax=(0.5, 0.5), pos=(0, 0), size=(48, 48), **keys):
    """One of the icons of tools/make_icons.py. It only shows: touches pass through
    it to what lies below."""
    return ui("Icon", amin, amax, pos, size, [image([1, 1, 1, 1], sprite="ui/%s.png" % name, raycastTarget=False)],
              **keys)


def rim(colour, width=3):
    """A line along the inside of its parent's four edges."""
    edge = lambda name, amin, amax, pos, size: ui(name, amin, amax, pos, size, [image(colour, raycastTarget=False)])
    return [edge("Top", (0, 1), (1, 1), (0, -width / 2), (0, width)),
            edge("Bottom", (0, 0), (1, 0), (0, width / 2), (0, width)),
            edge("Left", (0, 0), (0, 1), (width / 2, 0), (width, 0)),
            edge("Right", (1, 0), (1, 1), (-width / 2, 0), (width, 0))]


def button_face(height, label, icon_name=None, font=26):
    """What makes a flat rectangle read as a button over any land: a lighter top, a
    darker lip below and a dark rim; then its icon at the left and its label (either
    may be left out)."""
    kids = [ui("Shine", (0, 0.5), (1, 1), (0, -2), (-6, -4), [image([1, 1, 1, 0.16], raycastTarget=False)]),
            ui("Lip", (0, 0), (1, 0), (0, 4), (0, 8), [image([0, 0, 0, 0.28], raycastTarget=False)])]
    kids += rim([0, 0, 0, 0.55])
    side = 0
    if icon_name:
        side = 0.72 * height
        at_left = bool(label)
        kids.append(icon(icon_name, (0, 0.5) if at_left else (0.5, 0.5), (0, 0.5) if at_left else (0.5, 0.5),
                         (0.12 * height + side / 2 if at_left else 0, 0), (side, side)))
    if label:
        kids.append(ui("Label", (0, 0), (1, 1), (side / 2, 0), (-side, 0),
                       [shadowed(text(label, font), 2, 0.6)]))
    return kids


def bar(name, amin, amax, pos, size, colour, fill=1.0, icon_name=None, **keys):
    """A gauge: its fill over a dark back, with its icon over its left end."""
    kids = [ui("Fill", (0, 0), (1, 1), (0, 0), (-6, -6),
               [image(colour, imageType="Filled", fillMethod="Horizontal", fillAmount=fill)])] + rim([0, 0, 0, 0.8], 2)
    if icon_name:
        side = size[1] * 1.7
        kids.append(icon(icon_name, (0, 0.5), (0, 0.5), (-side * 0.2, 0), (side, side)))
    return ui(name, amin, amax, pos, size, [image([0, 0, 0, 0.55])], kids, **keys)


# The dog buttons go to whichever of the four dogs is in play.
DOG_IN_PLAY = "HUD:DogButtons"


def filled_button(name, pos, size, label, icon_name, calls, base, fill, **keys):
    """An attack control with a filler over its face, which the special-attack
    meter drains while it runs."""
    interactable = keys.pop("interactable", True)
    round_face = "ui/round.png"
    return ui(name, (1, 0), (1, 0), pos, size,
              [image(opaque(base), sprite=round_face),
               {"type": "Button", "interactable": interactable, "onClick": calls}], [
                  ui("Filler", (0, 0), (1, 1), (0, 0), (-size[0] * 0.16, -size[1] * 0.16),
                     [image(opaque(fill), sprite=round_face, imageType="Filled", fillMethod="Radial360")]),
                  icon(icon_name, pos=(0, size[1] * 0.08), size=(size[0] * 0.5, size[1] * 0.5)),
                  ui("Label", (0, 0), (1, 0), (0, size[1] * 0.22), (0, 30),
                     [outlined(text(label, 20 if size[0] > 150 else 16), 1.5)])],
              **keys)


def how_to_play(g):
    """The first level's lesson: the stick and the look, each control, eating."""
    rows = [(None, "Drag the stick to run. Drag anywhere else on the screen to look around."),
            ("BITE", "Bite the animal in front of you."),
            ("SPECIAL", "Leap at the nearest animal for a heavy blow. It needs a moment to recharge."),
            ("EAT", "Near meat, eat it to fill up your energy. Hunger ends the hunt!"),
            ("SPRINT", "Hold it (or Left Shift) to sprint.")]
    colours = {"BITE": [0.7, 0.2, 0.15], "SPECIAL": [0.7, 0.45, 0.1], "EAT": [0.3, 0.5, 0.2],
               "SPRINT": [0.25, 0.35, 0.55]}
    kids = [ui("Title", (0.5, 1), (0.5, 1), (0, -45), (700, 60),
               [shadowed(text("HOW TO PLAY", 40))])]
    kids += rim([1, 1, 1, 0.3], 3)
    for k, (label, words) in enumerate(rows):
        y = 135 - 62 * k
        # Each control as the HUD shows it; the stick as its round pad.
        sign = ui("Sign", (0, 0.5), (0, 0.5), (70, 0), (56, 56), [image([1, 1, 1, 0.6], sprite="ui/round.png")]) \
            if label is None else ui("Sign", (0, 0.5), (0, 0.5), (70, 0), (140, 50), [image(opaque(colours[label]))],
                                     button_face(50, label, label.lower(), 16))
        kids.append(ui("Row %d" % (k + 1), (0.5, 0.5), (0.5, 0.5), (0, y), (800, 56), children=[
            sign, ui("Text", (0, 0), (1, 1), (90, 0), (-200, 0), [text(words, 22, "MiddleLeft")])]))
    kids.append(labelled_button("Close", (0.5, 0), (0.5, 0), (0, 50), (240, 64), "GOT IT", g, "HowToPlayCloseOnClick"))
    return ui("HowToPlay", (0.5, 0.5), (0.5, 0.5), (0, 0), (860, 480), [image([0.08, 0.1, 0.18, 0.94])], kids,
              active=False)


def hud():
    g = "HUD:GraphicsControls"
    dogs = ["Dogs/%s:CrocodileController" % d for d, _ in DOGS]
    sprint = [call(d, "ToggleSprint") for d in dogs]
    special = [call(DOG_IN_PLAY, "ButtonSpecialAttack"),
               call(g, "ToggleCanvas", "HUD/PlayScreen/SpIndicator")]
    # Hidden while the intro runs: the instruction panel's close button brings it up.
    play = ui("PlayScreen", (0, 0), (1, 1), active=False, children=[
        bar("Energy", (0, 1), (0, 1), (230, -42), (320, 28), [1, 1, 1, 1], fill=1.0, icon_name="energy"),
        bar("Health", (0, 1), (0, 1), (230, -86), (320, 28), [0.85, 0.15, 0.15, 1], icon_name="health"),
        bar("Meal", (0.5, 0), (0.5, 0), (0, 150), (240, 22), [0.95, 0.75, 0.3, 1], fill=0.0, icon_name="meal",
            active=False),
        ui("Hunger", (0.5, 1), (0.5, 1), (0, -60), (420, 50), [image([0.6, 0.1, 0.05, 0.8])],
           [ui("Label", (0, 0), (1, 1), components=[text("You are hungry: find food!", 26)])], active=False),
        ui("Level", (0.5, 1), (0.5, 1), (0, -24), (300, 40), [outlined(text("", 28), 2, (0, 0, 0, 0.85))]),
        ui("SpIndicator", (0.5, 1), (0.5, 1), (0, -125), (460, 56), [image([0.7, 0.45, 0.1, 0.85])],
           [ui("Label", (0, 0), (1, 1), components=[text("SPECIAL ATTACK!", 30)])], active=False),
        ui("Joystick", (0, 0), (0, 0), (180, 180), (260, 260),
           [image([1, 1, 1, 0.15]), {"type": "FixedJoystick", "background": "HUD/PlayScreen/Joystick:RectTransform",
                                      "handle": "HUD/PlayScreen/Joystick/Handle:RectTransform"}],
           [ui("Handle", (0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110), [image([1, 1, 1, 0.5])])]),
        filled_button("AttackButton", (-150, 150), (170, 170), "BITE", "bite",
                      [call(DOG_IN_PLAY, "RandomAttack")], [0.35, 0.1, 0.08], [0.8, 0.22, 0.16]),
        # Usable once the intro is skipped (the third and fourth dog wait longer).
        filled_button("SpAttackButton", (-330, 110), (130, 130), "SPECIAL", "special", special, [0.35, 0.22, 0.05],
                      [0.85, 0.55, 0.12], interactable=False),
        ui("SprintButton", (1, 0), (1, 0), (-330, 265), (150, 70), [image([0.25, 0.35, 0.55, 1]), {
            "type": "HoldButton", "key": "LeftShift",
            "onPress": sprint + [call(RIG + "/Camera:cameraControl", "increaseFovOnSprint")],
            "onRelease": sprint + [call(RIG + "/Camera:cameraControl", "decreaseFovOnWalk")]}],
           button_face(70, "SPRINT", "sprint", 20)),
        labelled_button("EatButton", (1, 0), (1, 0), (-150, 340), (150, 80), "EAT",
                        DOG_IN_PLAY, "Eat", (0.3, 0.5, 0.2), icon="eat", active=False),
        labelled_button("PauseButton", (1, 1), (1, 1), (-60, -50), (80, 70), None, g, "PauseOnClick",
                        (0.2, 0.2, 0.25), icon="pause"),
        labelled_button("BarkButton", (1, 1), (1, 1), (-200, -50), (170, 70), "BARK", g, "PlayBarkSound",
                        (0.2, 0.2, 0.25), icon="bark"),
    ])
    def panel(name, title, colour, buttons, figures=False, height=520):
        kids = [ui("Title", (0.5, 1), (0.5, 1), (0, -62), (600, 80),
                   [shadowed(text(title, 48))]),
                ui("Level", (0.5, 1), (0.5, 1), (0, -112), (600, 36), [text("", 28, colour=(1, 0.88, 0.55, 1))])]
        if figures:
            # The figures the panel writes, each with what it counts beside it.
            for n, words, y in (("Score", "SCORE", 55), ("Hunted", "HUNTED", 0)):
                kids.append(ui(n + " Label", (0.5, 0.5), (0.5, 0.5), (-145, y), (270, 50),
                               [text(words, 28, "MiddleRight", (0.85, 0.85, 0.72, 1))]))
                kids.append(ui(n, (0.5, 0.5), (0.5, 0.5), (95, y), (170, 50),
                               [shadowed(text("0", 40, "MiddleLeft"), 2, 0.6)]))
        kids += buttons
        kids += rim([1, 1, 1, 0.3], 3)
        return ui(name, (0.5, 0.5), (0.5, 0.5), (0, 0), (760, height), [image(opaque(colour))], kids, active=False)
    restart = lambda y: labelled_button("Restart", (0.5, 0), (0.5, 0), (-170, y), (300, 70), "RESTART", g, "RestartBtnOnClick")
    menu = lambda y: labelled_button("Menu", (0.5, 0), (0.5, 0), (170, y), (300, 70), "MENU", g, "MenuBtnOnClick",
                                     (0.22, 0.24, 0.3))
    gold = (0.78, 0.58, 0.12)
    cleared = panel("Cleared", "LEVEL CLEARED", [0.06, 0.22, 0.1], [
        labelled_button("Next", (0.5, 0), (0.5, 0), (0, 160), (300, 70), "NEXT LEVEL", g, "NextBtnOnClick"),
        restart(70), menu(70),
        labelled_button("X2", (0.5, 0.5), (0.5, 0.5), (270, 55), (170, 60), "x2", g, "get2X", gold, icon="bone"),
    ], figures=True)
    failed = panel("Failed", "LEVEL FAILED", [0.28, 0.06, 0.05], [
        labelled_button("Continue", (0.5, 0), (0.5, 0), (0, 160), (340, 70), "CONTINUE (VIDEO)", g, "watchVideoToContinue",
                        gold),
        restart(70), menu(70),
    ], figures=True)
    paused = panel("Paused", "PAUSED", [0.1, 0.11, 0.16], [
        labelled_button("Resume", (0.5, 0), (0.5, 0), (0, 160), (300, 70), "RESUME", g, "ResumeBtnOnClick"),
        restart(70), menu(70),
    ], height=400)
    bars = []
    for n in range(1, 16):
        items = []
        for k, (kind, name, _, _) in enumerate(named(LEVELS[n][0])):
            items.append(ui(name, (1, 1), (1, 1), (-130, -120 - 34 * k), (220, 26), [image([0, 0, 0, 0.55])], [
                ui("Label", (0, 0), (0.45, 1), components=[text(kind, 18)]),
                ui("Fill", (0.45, 0.1), (1, 0.9), (0, 0), (-4, 0),
                   [image([0.9, 0.3, 0.2, 1], imageType="Filled", fillMethod="Horizontal")])] + rim([0, 0, 0, 0.8], 2),
                active=False))
        bars.append(ui("Level %d" % n, (0, 0), (1, 1), children=items))
    hint = lambda name, words, method: ui(name, (0, 0), (1, 1), components=[image([0, 0, 0, 0.35])], children=[
        ui("Label", (0.5, 0.5), (0.5, 0.5), (0, 120), (900, 60), [text(words, 34)]),
        labelled_button("Go", (0.5, 0.5), (0.5, 0.5), (0, 0), (260, 90), "GO!", DOG_IN_PLAY, method,
                        (0.7, 0.2, 0.15))], active=False)
    instructions = ui("Instructions", (0.5, 0.5), (0.5, 0.5), (0, 0), (800, 380), [image([0.1, 0.15, 0.1, 0.94])], rim(
        [1, 1, 1, 0.3], 3) + [
        ui("Title", (0.5, 1), (0.5, 1), (0, -50), (700, 60), [shadowed(text("", 40, colour=(1, 0.88, 0.55, 1)))]),
        ui("Text", (0, 0.3), (1, 0.8), (0, 0), (-80, 0), [text("", 28)]),
        ui("Close", (0.5, 0), (0.5, 0), (0, 70), (260, 70),
           [image([0.15, 0.45, 0.2, 1]), {"type": "Button", "onClick": [call(g, "cutcamesc"), call(g, "skipbtn")]}],
           button_face(70, "PLAY")),
    ], active=False)
    skip = ui("Skip", (1, 1), (1, 1), (-100, -55), (160, 64), [image([0.2, 0.2, 0.25, 1]), {
        "type": "Button", "onClick": [call("GameManager:levelslection", "cameraanim"), call(g, "skipbtn")]}],
        button_face(64, "SKIP"))
    title = ui("LevelStart", (0.5, 1), (0.5, 1), (0, -100), (520, 100), [image([0, 0, 0, 0.55])],
               [ui("Number", (0, 0), (1, 1), components=[outlined(text("", 60, colour=(1, 0.88, 0.55, 1)), 2.5)])],
               active=False)
    return obj("HUD", [{"type": "Canvas", "referenceResolution": [1280, 720]},
                       {"type": "GamepadButtons", "south": "HUD/PlayScreen/AttackButton:Button",
                        "east": "HUD/PlayScreen/SpAttackButton:Button", "west": "HUD/PlayScreen/EatButton:Button",
                        "start": "HUD/PlayScreen/PauseButton:Button"},
                       {"type": "AudioSource", "playOnAwake": False, "clip": "sounds/click.ogg"},
                       {"type": "GraphicsControls",
                        "Cleared": "HUD/Cleared", "Failed": "HUD/Failed", "Paused": "HUD/Paused",
                        "PlayScreen": "HUD/PlayScreen", "adloading": "HUD/AdLoading", "playscreen": "HUD/PlayScreen",
                        "Dogs": ["Dogs/" + d for d, _ in DOGS],
                        "PlayerCam": [RIG for _ in DOGS],
                        "levelclearedscore": "HUD/Cleared/Score:Text", "levelfailedscore": "HUD/Failed/Score:Text",
                        "animalhuntedpass": "HUD/Cleared/Hunted:Text", "animalhuntedfail": "HUD/Failed/Hunted:Text",
                        "instructionPanel": "HUD/Instructions", "skip": "HUD/Skip", "source": "HUD:AudioSource",
                        "videoButton": "HUD/Failed/Continue", "X2button": "HUD/Cleared/X2",
                        "adsnotAvailable": "HUD/NoVideo", "hideObjects": ["HUD/PlayScreen", "HUD/AnimalBars"],
                        "nextButton": "HUD/Cleared/Next", "howToPlay": "HUD/HowToPlay",
                        "fillerSPAttack": "HUD/PlayScreen/SpAttackButton/Filler:Image",
                        "fillerSPAttack1": "HUD/PlayScreen/AttackButton/Filler:Image",
                        "spattackbtn": "HUD/PlayScreen/SpAttackButton:Button"},
                       {"type": "DogButtons"}], [
        # The free screen: drags that start on no control turn the view. First, so
        # that every control is drawn over it and takes its own touches.
        ui("LookArea", (0, 0), (1, 1), components=[image([0, 0, 0, 0]), {"type": "FixedTouchField"}]),
        # Later siblings are drawn over earlier ones and take the touches first:
        # the end panels cover every other panel but the ads' overlays.
        ui("AnimalBars", (0, 0), (1, 1), children=bars),
        play,
        instructions, skip, how_to_play(g), title,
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
        obj("AdsManager", [{"type": "GoogleAdMobControllerM"}]),
        obj("DisplayOptions", [{"type": "FullScreenOption"}]),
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
        # Locks the target of the special attack that the level-2 hint offers; it
        # finds the dog in play on its first frame.
        obj("TargetLocker", [{"type": "TargetLocker"}]),
        obj("DogCameras", children=[follow_rig(), look_camera()]),
        hud(),
    ]
    return {"objects": objects}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    args = sys.argv[1:]
    if "--levels" in args:
        # Another level table in place of tools/levels.py: a file that sets LEVELS.
        global PLAN, LEVELS, TABLE
        at = args.index("--levels")
        TABLE = args[at + 1]
        PLAN = plan(runpy.run_path(TABLE)["LEVELS"])
        LEVELS = {n: (level.animals, level.food) for n, level in PLAN.items()}
        del args[at:at + 2]
    root = args[0] if args else ROOT
    os.makedirs(os.path.join(root, "terrain"), exist_ok=True)
    for n, level in PLAN.items():
        with open(os.path.join(root, terrain_of(n)), "w") as f:
            json.dump(biomes.play_field(level.land, level.ponds, level.shift), f, separators=(",", ":"))
            f.write("\n")
    write(os.path.join(root, "scenes", "DogLevelsALL.json"), scene())
    for kind in KINDS:
        write(os.path.join(root, "templates", "%sRemains.json" % kind), remains(kind))
    write(os.path.join(root, PROPS["Crate"]), crate())
    write(os.path.join(root, PROPS["Fence"]), fence())


if __name__ == "__main__":
    main()
