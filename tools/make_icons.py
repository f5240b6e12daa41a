#!/usr/bin/python3
"""Writes the icons of the HUD and the menu under assets/ui/ (tools/assetgen/icons.py
draws them).

    /usr/bin/python3 tools/make_icons.py [assets_dir]   (default assets)

One 128 x 128 RGBA PNG each: the energy, health and meal bars' energy, health and
meal; the attack and dog buttons' bite, special, bark, eat and sprint; pause; the
bone of the bones balance; the sound switch's sound_on and sound_off; and round,
the face of the round attack buttons. Needs numpy;
the output is the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import icons  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ROOT, "ui")
    os.makedirs(out, exist_ok=True)
    for name, layers in icons.ICONS.items():
        icons.write_png(os.path.join(out, name + ".png"), icons.draw(layers))


if __name__ == "__main__":
    main()
