#!/usr/bin/python3
"""Writes the levels' scenery models and ground under assets/:

    /usr/bin/python3 tools/make_scenery.py [assets_dir]   (default assets)

models/scenery/<Kind><n>.glb  firs (plain and snowy), broadleaf trees, acacias, bushes,
                              grass patches per land, rocks (plain and snowy), a fence,
                              a crate, logs, a leg of meat, water and ice, clouds
terrain/<land>_far.json       the far hills around each land (tools/assetgen/biomes.py); the
                              levels' own walkable ground is the gameplay scene's

Needs numpy (Debian: python3-numpy). The output is byte-identical on every run.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import biomes  # noqa: E402
from assetgen.models import scenery_glb  # noqa: E402
from assetgen.scenery import CATALOGUE, build  # noqa: E402

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    os.makedirs(os.path.join(out, "models", "scenery"), exist_ok=True)
    for name, (_, variants, look) in CATALOGUE.items():
        for v in range(1, variants + 1):
            scenery_glb([(name, build(name, v))], **look).write(os.path.join(out, "models", "scenery", "%s%d.glb" % (name, v)))
    os.makedirs(os.path.join(out, "terrain"), exist_ok=True)
    for land in biomes.BIOMES:
        with open(os.path.join(out, "terrain", land + "_far.json"), "w") as f:
            json.dump(biomes.far_field(land), f, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
