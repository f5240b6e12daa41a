#!/usr/bin/python3
"""Writes the game's creatures and their animation data under assets/:

    /usr/bin/python3 tools/make_models.py [assets_dir]   (default assets)

models/<Dog>.glb           the four dogs of tools/assetgen/species.py: one skinned body on
                           the skeleton family, clips idle, walk, run, attack, attack2,
                           spattack, eat, hit, death, sleep
models/<Animal>.glb        the twelve wild animals: idle, walk, run, attack
models/<Animal>Remains.glb the animal's dead body on the same bones: death (it falls)
anim/<Dog>.controller.json each dog's animator: the game's parameters and triggers
anim/camshake.controller.json, models/shake.glb   the follow camera's shake
models/intro.glb           each level's cut-scene, clips level1..level15: the camera's flight
                           of tools/levels.py down to behind the dog at its start

Needs Python 3 with numpy (Debian: python3-numpy). The output is byte-identical on
every run: every random choice comes from a generator seeded by the creature's name.
"""
import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import creatures, models, motion, species  # noqa: E402
from assetgen.gltf import Glb  # noqa: E402
from assetgen.skeleton import qmul, rx, ry  # noqa: E402
import make_gameplay_scene as game  # noqa: E402


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def dog_controller(name):
    """The dog's animator: the parameters the game's code sets, locomotion blended by
    "magnitude" (the stick's deflection, which sets the speed as a share of the run
    speed: the walk plays alone at its share), the attacks and the flinch."""
    d = species.describe(name, species.DOGS)
    walk_share = round(d["walk"] / d["speed"], 3)
    trig = lambda n: {"name": n, "type": "trigger"}
    when = lambda p: [{"parameter": p}]
    back = lambda state, fade=0.15: {"from": state, "to": "Move", "exitTime": 1, "duration": fade}
    return {
        "model": "models/%s.glb" % name,
        "parameters": [{"name": "magnitude", "type": "float"}, {"name": "isSleeping", "type": "bool"},
                       {"name": "isEating", "type": "bool"}, {"name": "IsGrounded", "type": "bool"},
                       {"name": "IsSprinting", "type": "bool"}, {"name": "dead", "type": "bool"},
                       trig("Attack"), trig("Attackanim1"), trig("SPAttack"), trig("hit"), trig("dogdeath")],
        "entry": "Move",
        "states": [
            {"name": "Move", "loop": True, "blend": {"parameter": "magnitude", "motions": [
                {"clip": "idle", "threshold": 0}, {"clip": "walk", "threshold": walk_share},
                {"clip": "run", "threshold": 1}]}},
            {"name": "Sleep", "clip": "sleep", "loop": True},
            {"name": "Eat", "clip": "eat", "loop": True},
            {"name": "Attack", "clip": "attack"},
            {"name": "Attackanim1", "clip": "attack2"},
            {"name": "SPAttack", "clip": "spattack"},
            {"name": "Hit", "clip": "hit"},
            {"name": "Death", "clip": "death"},
        ],
        "transitions": [
            {"from": "Any State", "to": "Death", "conditions": when("dogdeath"), "duration": 0.2},
            {"from": "Any State", "to": "SPAttack", "conditions": when("SPAttack"), "duration": 0.1},
            {"from": "Any State", "to": "Attack", "conditions": when("Attack"), "duration": 0.08},
            {"from": "Any State", "to": "Attackanim1", "conditions": when("Attackanim1"), "duration": 0.08},
            # A bite flinches the dog when it stands, sleeps or eats; an attack plays to its end first.
            {"from": "Move", "to": "Hit", "conditions": when("hit"), "duration": 0.06},
            {"from": "Sleep", "to": "Hit", "conditions": when("hit"), "duration": 0.2},
            {"from": "Eat", "to": "Hit", "conditions": when("hit"), "duration": 0.1},
            back("Attack"), back("Attackanim1"), back("SPAttack", 0.2), back("Hit", 0.1),
            {"from": "Move", "to": "Sleep", "conditions": [{"parameter": "isSleeping", "value": True}], "duration": 0.6},
            {"from": "Sleep", "to": "Move", "conditions": [{"parameter": "isSleeping", "value": False}], "duration": 0.4},
            {"from": "Move", "to": "Eat", "conditions": [{"parameter": "isEating", "value": True}], "duration": 0.3},
            {"from": "Eat", "to": "Move", "conditions": [{"parameter": "isEating", "value": False}], "duration": 0.3},
        ],
    }


def camshake_controller():
    return {"model": "models/shake.glb", "parameters": [{"name": "camShake", "type": "trigger"}], "entry": "Still",
            "states": [{"name": "Still", "clip": "still", "loop": True}, {"name": "Shake", "clip": "shake"}],
            "transitions": [{"from": "Any State", "to": "Shake", "conditions": [{"parameter": "camShake"}]},
                            {"from": "Shake", "to": "Still", "exitTime": 1}]}


def path_clip(path, clips):
    """A model of one node "." (the animated object itself) and its clips:
    (name, times, positions or None, rotations or None)."""
    g = Glb()
    g.node(".")
    g.scene([0])
    for name, times, places, turns in clips:
        channels = []
        if places is not None:
            channels.append((0, "translation", times, places))
        if turns is not None:
            channels.append((0, "rotation", times, turns))
        g.clip(name, channels)
    g.write(path)


def shake(path):
    t = np.linspace(0, 0.4, 25)
    fade = (1 - t / 0.4) ** 2
    # A kick that dies away: the camera jolts on its mount and settles.
    turns = np.stack([np.sin(31 * t) * 0.02 * fade, np.sin(23 * t + 1) * 0.015 * fade,
                      np.sin(37 * t + 2) * 0.03 * fade, np.ones_like(t)], axis=1)
    places = np.stack([0.06 * np.sin(41 * t) * fade, 0.05 * np.sin(29 * t + 0.5) * fade, 0 * t], axis=1)
    still_t = np.array([0.0, 1.0])
    path_clip(path, [("still", still_t, np.zeros((2, 3)), np.tile([0, 0, 0, 1.0], (2, 1))),
                     ("shake", t, places, turns)])


def intro(path):
    # The cut-scenes as the gameplay scene samples them, turned into glTF's space: its
    # X is mirrored into ours, which turns a yaw the other way.
    clips = []
    for n, level in game.PLAN.items():
        samples = game.cut_scene_samples(level)
        t = np.array([s[0] for s in samples])
        places = np.array([[-s[1][0], s[1][1], s[1][2]] for s in samples])
        turns = np.array([qmul(ry(-s[2]), rx(s[3])) for s in samples])
        clips.append(("level%d" % n, t, places, turns))
    path_clip(path, clips)


def creature(name, table, kind, out):
    c = creatures.Creature(species.describe(name, table))
    clips = motion.Clips(c)
    models.creature_glb(c, getattr(clips, kind)()).write(os.path.join(out, "models", name + ".glb"))
    return c


def remains(name, out):
    c = creatures.Creature(species.describe(name, species.ANIMALS), remains=True)
    models.creature_glb(c, motion.Clips(c).remains()).write(os.path.join(out, "models", name + "Remains.glb"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    os.makedirs(os.path.join(out, "models"), exist_ok=True)
    for name in species.DOGS:
        creature(name, species.DOGS, "dog", out)
        write_json(os.path.join(out, "anim", name + ".controller.json"), dog_controller(name))
    for name in species.ANIMALS:
        creature(name, species.ANIMALS, "animal", out)
        remains(name, out)
    write_json(os.path.join(out, "anim", "camshake.controller.json"), camshake_controller())
    shake(os.path.join(out, "models", "shake.glb"))
    intro(os.path.join(out, "models", "intro.glb"))


if __name__ == "__main__":
    main()
