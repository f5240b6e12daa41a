#!/usr/bin/python3
"""Lets the bot play every level and tells how each went: a table of the level, the
dog, the seed, whether it was cleared, the real seconds from the level's start to
the last counted kill (the win sound; the cut-scene and the instructions included),
the energy left on the cleared panel (its score over 350) and the dog's health then.

    /usr/bin/python3 tools/play_levels.py [--dogs 0,1,2,3] [--seeds 1,2] [--levels 1-15] [--frame-time S]

Needs a built game (build/hound). Each play is a headless run of a few seconds.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

BINARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "hound")
GAME_SECONDS = 150  # enough for the slowest level and its cleared sequence


def numbers(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def play(level, dog, seed, frame_time):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "play.scenario")
        with open(script, "w") as f:
            f.write("consent accept\nstore levelIndex 15\nstore currentLevel %d\n"
                    "setstatic Menu.DogsCounter %d\nwait %d\ndump\n" % (level, dog, GAME_SECONDS))
        run = subprocess.run([BINARY, "--headless", "--autoplay", "--scene", "DogLevelsALL", "--seed", str(seed),
                              "--frame-time", str(frame_time), "--data-dir", os.path.join(data, "save"), "--scenario", script],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("level %d, dog %d, seed %d: the game stopped with %d: %s" %
                     (level, dog, seed, run.returncode, run.stderr.strip()))
        return json.loads(run.stdout)


def outcome(dump):
    objects = {o["path"]: o for o in dump["objects"]}
    cleared = objects["HUD/Cleared"]["activeInHierarchy"]
    started = next(a["realTime"] for a in dump["analytics"] if a["event"].startswith("Level_Started"))
    won = next((s["realTime"] for s in dump["sounds"] if s["source"] == "GameManager/Win"), None)
    score = objects["HUD/Cleared/Score"]["components"]["Text"]["text"]
    health = objects["HUD/PlayScreen/Health/Fill"]["components"]["Image"]["fillAmount"]
    return cleared, (won - started) if won is not None else None, float(score) / 350 if cleared else None, health


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dogs", default="0")
    p.add_argument("--seeds", default="1,2")
    p.add_argument("--levels", default="1-15")
    p.add_argument("--frame-time", type=float, default=1 / 60, help="seconds a frame takes (the bites and the drain go by frames)")
    a = p.parse_args()
    print("| level | dog | seed | cleared | seconds to the last kill | energy left | health left |")
    print("|---|---|---|---|---|---|---|")
    for level in numbers(a.levels):
        for dog in numbers(a.dogs):
            for seed in numbers(a.seeds):
                cleared, seconds, energy, health = outcome(play(level, dog, seed, a.frame_time))
                print("| %d | %d | %d | %s | %s | %s | %.2f |" % (
                    level, dog, seed, "yes" if cleared else "no",
                    "%.1f" % seconds if seconds is not None else "-",
                    "%.2f" % energy if energy is not None else "-", health), flush=True)


if __name__ == "__main__":
    main()
