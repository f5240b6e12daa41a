#!/usr/bin/python3
"""Writes every generated asset of the game under one folder, by running each
generator in turn: the creatures and their animators, the scenery and the
ground, the sounds, the HUD's and the menu's icons, then the two scenes (which measure the creatures' bodies) and
the house ads' pictures.

    /usr/bin/python3 tools/make_assets.py [assets_dir]   (default assets)

The test of the content (tests/content/) writes them to a scratch folder and
compares every file with the one committed under assets/: run this after
changing a generator and commit what changed. Needs numpy (python3-numpy) and
oggenc (vorbis-tools), as tools/deps.sh installs them.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATORS = ["make_models.py", "make_scenery.py", "make_sounds.py", "make_icons.py", "make_gameplay_scene.py",
              "make_menu_scene.py", "make_house_ads.py"]


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "assets"))
    for tool in GENERATORS:
        subprocess.run([sys.executable, os.path.join(HERE, tool), out], check=True)


if __name__ == "__main__":
    main()
