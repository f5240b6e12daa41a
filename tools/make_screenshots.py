#!/usr/bin/python3
"""Takes pictures of the game's content with the game itself: small scenes that
stage the models on a level's own land (built by the gameplay scene's generator),
drawn by build/hound through SDL's off-screen driver.

    /usr/bin/python3 tools/make_screenshots.py [out_dir] [only]   (default /tmp/hound-shots)

animal-<Kind>.png   each animal beside the first dog
dog-<Name>-behind.png, dog-<Name>-side.png   each dog running away from the camera, and side on
fight.png           the dog biting a wolf that bites back
land-<land>.png     each land from behind the dog at a level's start
level-<n>.png       each level from high behind the dog's start, its animals about

`only` keeps the pictures whose names hold it. The README's pictures are some of
these, made smaller: convert X.png -resize 50% -quality 85 docs/screenshots/X.jpg
(imagemagick); those of the menu, the HUD, the shop and the cleared panel are the
game's own window (--screenshot, or F12 in play). Needs numpy and a built game.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_gameplay_scene as game  # noqa: E402
from assetgen import species  # noqa: E402

BINARY = os.path.join(HERE, "..", "build", "hound")
FIRST_DOG = next(iter(species.DOGS))


def camera(position, look_at, fov=45):
    dx, dy, dz = (look_at[i] - position[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return game.obj("Camera", [{"type": "Camera", "fieldOfView": fov, "depth": 0}], tag="MainCamera",
                    position=list(position), rotation=[round(pitch, 2), round(yaw, 2), 0])


def creature(model, clip, x, z, yaw, level, player="Animation"):
    """A creature on the level's ground, playing one of its clips over and over."""
    path = "models/%s.glb" % model
    if player == "Animation":
        p = {"type": "Animation", "clip": path + "#" + clip, "wrapMode": "Loop"}
    else:
        p = {"type": "Animator", "controller": "anim/%s.controller.json" % model}
    y = game.PLAN[level].ground(x, z)
    return game.obj(model, children=[game.creature_model(model, p)], position=[x, y, z], rotation=[0, yaw, 0])


def stage(level, things, cam):
    return {"objects": [cam] + game.land(game.PLAN[level], ()) + things}


LAND_LEVEL = {"forest": 1, "farm": 2, "snow": 4, "savanna": 5}
ANIMAL_LAND = {"Wolf": "forest", "Stag": "forest", "Fox": "forest", "Boar": "forest", "Bear": "snow", "Goat": "farm",
               "Sheep": "farm", "Pig": "farm", "Zebra": "savanna", "Rhino": "savanna", "Lion": "savanna",
               "Elephant": "savanna"}


def shots():
    out = []
    # A clear spot of each level's ground, away from its scenery: the start point.
    spot = lambda level: (game.PLAN[level].start[0], game.PLAN[level].start[2])
    for kind in species.ANIMALS:
        level = LAND_LEVEL[ANIMAL_LAND[kind]]
        x, z = spot(level)
        size = species.describe(kind, species.ANIMALS)["height"]
        gap = 1.2 + size * 0.8
        things = [creature(FIRST_DOG, "idle", x - gap / 2, z, 60, level),
                  creature(kind, "idle", x + gap / 2, z + 0.3, -70, level)]
        far = 2.6 + size * 2.2
        eye = (x - far * 0.35, game.PLAN[level].ground(x, z) + 0.9 + size * 0.55, z - far)
        out.append(("animal-%s" % kind, stage(level, things, camera(eye, (x, eye[1] - 0.35 - size * 0.25, z)))))
    for dog in species.DOGS:
        level = 1
        x, z = spot(level)
        y = game.PLAN[level].ground(x, z)
        # Running away from the camera, a little closer than the follow camera (6.5 m back, 2.6 m up).
        behind = [creature(dog, "run", x, z, 0, level)]
        out.append(("dog-%s-behind" % dog, stage(level, behind, game.obj(
            "Camera", [{"type": "Camera", "fieldOfView": 50, "depth": 0}], tag="MainCamera",
            position=[x, y + 2.0, z - 4.2], rotation=[16, 0, 0]))))
        side = [creature(dog, "idle", x, z, 90, level)]
        out.append(("dog-%s-side" % dog, stage(level, side, camera((x + 0.3, y + 0.9, z - 2.6), (x + 0.3, y + 0.5, z)))))
    level = 1
    x, z = spot(level)
    y = game.PLAN[level].ground(x, z)
    fight = [creature(FIRST_DOG, "attack", x - 0.85, z, 90, level), creature("Wolf", "attack", x + 0.85, z, -90, level)]
    out.append(("fight", stage(level, fight, camera((x - 1.4, y + 1.3, z - 3.2), (x, y + 0.5, z)))))
    for land, level in LAND_LEVEL.items():
        x, z = spot(level)
        y = game.PLAN[level].ground(x, z)
        things = [creature(dog, "idle", x, z, 0, level) for dog in (FIRST_DOG,)]
        animals, _ = game.LEVELS[level]
        for kind, ax, az in animals:
            things.append(creature(kind, "idle", ax, az, 180, level))
        out.append(("land-%s" % land, stage(level, things, game.obj(
            "Camera", [{"type": "Camera", "fieldOfView": 60, "depth": 0}], tag="MainCamera",
            position=[x, y + 3.2, z - 7], rotation=[12, 0, 0]))))
    for level, plan in game.PLAN.items():
        x, y, z = plan.start
        yaw = math.radians(plan.facing)
        things = [creature(FIRST_DOG, "idle", x, z, plan.facing, level)]
        things += [creature(kind, "idle", ax, az, 180, level) for kind, ax, az in plan.animals]
        eye = (x - 14 * math.sin(yaw), y + 9, z - 14 * math.cos(yaw))
        ahead = (x + 20 * math.sin(yaw), y, z + 20 * math.cos(yaw))
        out.append(("level-%d" % level, stage(level, things, camera(eye, ahead, 60))))
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/hound-shots"
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.pop("DISPLAY", None)
    with tempfile.TemporaryDirectory() as tmp:
        for name, scene in shots():
            if only not in name:
                continue
            path = os.path.join(tmp, name + ".json")
            with open(path, "w") as f:
                json.dump(scene, f)
            picture = os.path.join(os.path.abspath(out), name + ".png")
            subprocess.run([BINARY, "--scene", path, "--screenshot", picture, "--after", "1.2"], env=env, check=True,
                           stdout=subprocess.DEVNULL)
            print(picture)


if __name__ == "__main__":
    main()
