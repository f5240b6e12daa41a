#!/usr/bin/python3
"""Writes the placeholder clips of the gameplay scene until the real models exist:
node-only glTF binaries whose clips move the primitive body parts of the dogs and
the animals (the scene gives each part its shape and colour).

    /usr/bin/python3 tools/make_placeholder_models.py [assets_dir]   (default assets)

animal.glb  Body > Head, Tail (a rig: no meshes): idle (2 s), run (0.5 s), attack (0.6 s), death (1 s)
dog.glb     Body > Head, Tail: idle, run, attack, attack2, spattack, hit, death, sleep
shake.glb   "." (the animated object itself): still (1 s), shake (0.3 s), for the camera shake
intro.glb   "." : fly (4 s), the start camera's sweep down behind the dog's start

Standard library only; the output is byte-identical on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_anim_fixtures import Glb, clip, quat_axis  # noqa: E402

# Rest pose of the rig, metres from its parent (glTF space: +Z forward): the body's
# pivot at the middle of the torso, the head and tail on it. The scene hangs the
# shapes below these nodes and scales the whole model to each animal's size.
BODY, HEAD, TAIL = (0.0, 0.8, 0.0), (0.0, 0.35, 0.75), (0.0, 0.2, -0.7)


def keys(duration, count, f):
    times = [duration * i / (count - 1) for i in range(count)]
    return times, [f(t / duration) for t in times]


def bob(height, cycles):
    return lambda u: (BODY[0], BODY[1] + height * abs(math.sin(math.pi * cycles * u)), BODY[2])


def nod(degrees, cycles):
    return lambda u: quat_axis(degrees * math.sin(2 * math.pi * cycles * u), (1, 0, 0))


def lunge(distance):
    return lambda u: (HEAD[0], HEAD[1] - 0.1 * math.sin(math.pi * u), HEAD[2] + distance * math.sin(math.pi * u))


def wag(degrees, cycles):
    return lambda u: quat_axis(degrees * math.sin(2 * math.pi * cycles * u), (0, 1, 0))


def fall(degrees):
    return lambda u: quat_axis(degrees * min(1.0, u * 1.5), (0, 0, 1))


def slump(drop):
    return lambda u: (BODY[0], BODY[1] - drop * min(1.0, u * 1.5), BODY[2])


def model(path, clips):
    g = Glb()
    g.gltf["nodes"] = [
        {"name": "Body", "translation": list(BODY), "children": [1, 2]},
        {"name": "Head", "translation": list(HEAD)},
        {"name": "Tail", "translation": list(TAIL)},
    ]
    g.gltf["scenes"] = [{"nodes": [0]}]
    g.gltf["scene"] = 0
    for name, duration, channels in clips:
        made = []
        for node, path_, f, kind in channels:
            times, values = keys(duration, 9, f)
            made.append((node, path_, "LINEAR", times, values, kind))
        clip(g, name, made)
    g.write(path)


def animal_clips():
    return [
        ("idle", 2.0, [(1, "rotation", nod(6, 1), "VEC4"), (2, "rotation", wag(10, 2), "VEC4")]),
        ("run", 0.5, [(0, "translation", bob(0.15, 2), "VEC3"), (1, "rotation", nod(10, 2), "VEC4")]),
        ("attack", 0.6, [(1, "translation", lunge(0.35), "VEC3")]),
        ("death", 1.0, [(0, "rotation", fall(90), "VEC4"), (0, "translation", slump(0.4), "VEC3")]),
    ]


def dog_clips():
    return animal_clips() + [
        ("attack2", 0.5, [(1, "translation", lunge(0.25), "VEC3"), (2, "rotation", wag(25, 3), "VEC4")]),
        ("spattack", 0.8, [(0, "translation", bob(0.4, 1), "VEC3"), (1, "translation", lunge(0.5), "VEC3")]),
        ("hit", 0.3, [(1, "rotation", nod(-20, 1), "VEC4")]),
        ("sleep", 3.0, [(1, "translation", lambda u: (HEAD[0], HEAD[1] - 0.3, HEAD[2]), "VEC3"),
                        (2, "rotation", wag(3, 1), "VEC4")]),
    ]


def shake(path):
    g = Glb()
    g.gltf["nodes"] = [{"name": "."}]
    g.gltf["scenes"] = [{"nodes": [0]}]
    g.gltf["scene"] = 0
    still = lambda u: quat_axis(0, (0, 0, 1))
    wobble = lambda u: quat_axis(3 * math.sin(6 * math.pi * u) * (1 - u), (0, 0, 1))
    for name, duration, f in (("still", 1.0, still), ("shake", 0.3, wobble)):
        times, values = keys(duration, 9, f)
        clip(g, name, [(0, "rotation", "LINEAR", times, values, "VEC4")])
    g.write(path)


def intro(path):
    g = Glb()
    g.gltf["nodes"] = [{"name": "."}]
    g.gltf["scenes"] = [{"nodes": [0]}]
    g.gltf["scene"] = 0
    # From high behind the start point down to just behind the dog, looking over the
    # level ahead (+Z) all the way (glTF space: the engine mirrors X, which this path
    # does not use).
    def where(u):
        e = u * u * (3 - 2 * u)
        return (0.0, 24 - 18 * e, -44 + 30 * e)
    def look(u):
        e = u * u * (3 - 2 * u)
        return quat_axis(32 - 16 * e, (1, 0, 0))
    times, places = keys(4.0, 17, where)
    _, turns = keys(4.0, 17, look)
    clip(g, "fly", [(0, "translation", "LINEAR", times, places, "VEC3"),
                    (0, "rotation", "LINEAR", times, turns, "VEC4")])
    g.write(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets"
    os.makedirs(os.path.join(out, "models"), exist_ok=True)
    model(os.path.join(out, "models", "animal.glb"), animal_clips())
    model(os.path.join(out, "models", "dog.glb"), dog_clips())
    shake(os.path.join(out, "models", "shake.glb"))
    intro(os.path.join(out, "models", "intro.glb"))


if __name__ == "__main__":
    main()
