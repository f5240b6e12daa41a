#!/usr/bin/python3
"""Writes the pictures of the house-ad network under assets/ads/.

    /usr/bin/python3 tools/make_house_ads.py [assets_dir]   (default assets)

Each promotion has a 320 x 50 banner strip and a 300 x 250 poster: the game's four
dogs in the colours of their coats, and two of its levels. The words of each ad are
drawn by the game over the picture (the ad screen's captions), so the pictures hold
none. A PNG writer of its own; needs numpy (through the gameplay scene's helpers);
the output is the same on every run.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import species  # noqa: E402
from make_gameplay_scene import DOGS, ROOT  # noqa: E402

SKY_TOP, SKY_LOW = (0.35, 0.55, 0.85), (0.75, 0.85, 0.95)
GRASS, GRASS_DARK = (0.3, 0.55, 0.2), (0.2, 0.4, 0.15)


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b = pixel(x, y)
            rows += bytes((int(max(0, min(1, r)) * 255 + 0.5), int(max(0, min(1, g)) * 255 + 0.5),
                           int(max(0, min(1, b)) * 255 + 0.5)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def dog_at(x, y, colour, ox, oy, s):
    """A standing dog seen from the side, facing right, its feet at (ox, oy), s pixels a unit."""
    u, v = (x - ox) / s, (oy - y) / s
    dark = tuple(c * 0.6 for c in colour)
    if ellipse(u, v, 0, 1.3, 1.3, 0.55) or ellipse(u, v, 1.45, 1.95, 0.5, 0.42) or \
            ellipse(u, v, 1.95, 1.8, 0.35, 0.2):
        return colour
    if ellipse(u, v, 1.3, 2.35, 0.15, 0.3) or ellipse(u, v, -1.45, 1.7, 0.45, 0.12):
        return dark
    for lx in (-0.9, -0.5, 0.6, 1.0):
        if abs(u - lx) < 0.14 and 0 <= v <= 1.1:
            return dark
    if ellipse(u, v, 1.6, 2.05, 0.07, 0.07):
        return (0.05, 0.05, 0.05)
    return None


def scenery(x, y, w, h):
    horizon = h * 0.62
    if y < horizon:
        return mix(SKY_TOP, SKY_LOW, y / horizon)
    return mix(GRASS, GRASS_DARK, (y - horizon) / (h - horizon))


def dog_picture(colour, w, h):
    s = h / 3.2
    ox, oy = w * (0.62 if w > 2 * h else 0.45), h * 0.88

    def pixel(x, y):
        return dog_at(x, y, colour, ox, oy, s) or scenery(x, y, w, h)
    return pixel


def level_picture(seed, w, h):
    trees = [((i * 97 + seed * 41) % 100) / 100 for i in range(7)]

    def pixel(x, y):
        base = scenery(x, y, w, h)
        horizon = h * 0.62
        for i, t in enumerate(trees):
            tx, height = t * w, h * (0.25 + 0.1 * (i % 3))
            if horizon - height < y < horizon + 4 and abs(x - tx) < (y - (horizon - height)) * 0.35:
                return (0.1, 0.3 + 0.05 * (i % 2), 0.12)
        # A wolf and a boar at the edge of the wood.
        s = h / 5
        for (cx, grey) in ((0.3, (0.45, 0.45, 0.5)), (0.75, (0.3, 0.22, 0.18))):
            if ellipse(x, y, w * cx, h * 0.8, s * 0.9, s * 0.4) or ellipse(x, y, w * cx + s, h * 0.74, s * 0.35, s * 0.3):
                return grey
        return base
    return pixel


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ROOT, "ads")
    os.makedirs(out, exist_ok=True)
    coats = [species.describe(model, species.DOGS)["colors"]["coat"] for _, model in DOGS]
    pictures = [("dog%d" % i, lambda w, h, c=coat: dog_picture(c, w, h)) for i, coat in enumerate(coats)]
    pictures += [("level%d" % n, lambda w, h, n=n: level_picture(n, w, h)) for n in (5, 12)]
    for name, picture in pictures:
        for kind, (w, h) in (("banner", (320, 50)), ("poster", (300, 250))):
            png(os.path.join(out, "%s-%s.png" % (name, kind)), w, h, picture(w, h))


if __name__ == "__main__":
    main()
