#!/usr/bin/python3
"""Writes the renderer's fixture model: a low-poly fir tree for the forest of the
render benchmark and tests.

    /usr/bin/python3 tools/make_render_fixtures.py [out_dir]   (default tests/fixtures/render/models)

tree.glb  a trunk and three stacked cones, flat-shaded, one colour a face as
          vertex colours; 4.6 m tall, its foot at the origin; no skin, no clips

Standard library only; the output is byte-identical on every run. Written in
glTF's own space (right-handed); the engine's loader turns it into its own.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_anim_fixtures import ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER, FLOAT, USHORT, Glb  # noqa: E402


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalize(v):
    n = math.sqrt(sum(x * x for x in v))
    return tuple(x / n for x in v)


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.colors, self.indices = [], [], [], []

    def face(self, a, b, c, colour, outward):
        """A flat triangle whose front faces `outward` (glTF: counter-clockwise from the front)."""
        n = cross(sub(b, a), sub(c, a))
        if sum(x * y for x, y in zip(n, outward)) < 0:
            b, c = c, b
            n = tuple(-x for x in n)
        n = normalize(n)
        for p in (a, b, c):
            self.indices.append(len(self.positions))
            self.positions.append(tuple(round(x, 5) for x in p))
            self.normals.append(tuple(round(x, 5) for x in n))
            self.colors.append(colour)


def linear(r, g, b):
    """A colour picked as sRGB, as glTF stores vertex colours: in linear light."""
    f = lambda c: c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return (round(f(r), 5), round(f(g), 5), round(f(b), 5), 1.0)


def ring(radius, y, segments, phase=0.0):
    return [(radius * math.cos(2 * math.pi * (i + phase) / segments), y,
             radius * math.sin(2 * math.pi * (i + phase) / segments)) for i in range(segments)]


def tree(path):
    m = Mesh()
    bark = linear(0.36, 0.24, 0.14)
    trunk_low, trunk_high = ring(0.22, 0.0, 8), ring(0.16, 1.6, 8)
    for i in range(8):
        j = (i + 1) % 8
        out = (trunk_low[i][0] + trunk_low[j][0], 0, trunk_low[i][2] + trunk_low[j][2])
        m.face(trunk_low[i], trunk_low[j], trunk_high[j], bark, out)
        m.face(trunk_low[i], trunk_high[j], trunk_high[i], bark, out)
    # Three cones, each a little darker and narrower than the one below.
    for k, (radius, base, height, shade) in enumerate(((1.5, 1.2, 1.9, 1.0), (1.15, 2.1, 1.7, 0.9), (0.8, 3.0, 1.6, 0.8))):
        rim = ring(radius, base, 16, phase=0.5 * k)
        apex = (0.0, base + height, 0.0)
        for i in range(16):
            j = (i + 1) % 16
            # Faces toward the light side a touch yellower, so the crown reads as needles.
            tint = 0.85 + 0.15 * ((i * 7 + k * 3) % 5) / 4
            green = linear(0.16 * shade * tint, 0.42 * shade * tint, 0.18 * shade)
            out = (rim[i][0] + rim[j][0], radius * 0.8, rim[i][2] + rim[j][2])
            m.face(rim[i], rim[j], apex, green, out)
            m.face(rim[i], rim[j], (0.0, base, 0.0), linear(0.10 * shade, 0.26 * shade, 0.12 * shade), (0, -1, 0))
    g = Glb()
    g.gltf["meshes"] = [{"name": "Fir", "primitives": [{"attributes": {
        "POSITION": g.accessor(m.positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
        "NORMAL": g.accessor(m.normals, "VEC3", target=ARRAY_BUFFER),
        "COLOR_0": g.accessor(m.colors, "VEC4", FLOAT, target=ARRAY_BUFFER)},
        "indices": g.accessor(m.indices, "SCALAR", USHORT, target=ELEMENT_ARRAY_BUFFER)}]}]
    g.gltf["nodes"] = [{"name": "Fir", "mesh": 0}]
    g.gltf["scenes"] = [{"nodes": [0]}]
    g.gltf["scene"] = 0
    g.write(path)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("tests", "fixtures", "render", "models")
    os.makedirs(out, exist_ok=True)
    tree(os.path.join(out, "tree.glb"))


if __name__ == "__main__":
    main()
