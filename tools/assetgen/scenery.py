"""The levels' scenery, low-poly and flat-shaded like the creatures: firs, broadleaf
trees, acacias, bushes, grass tufts, rocks, fences, crates, logs, food, water and
clouds. Each maker returns a list of parts standing on the origin (y = 0 is the
ground), its random choices drawn from the generator it is given."""
import functools
import math

import numpy as np

from .mesh import Part, box, cone, ellipsoid, lump, tube

BARK = (0.36, 0.25, 0.16)
WOOD = (0.6, 0.44, 0.26)


def shade(rng, colour, spread=0.08):
    """A colour a shade lighter or darker, face by face."""
    return lambda p: np.clip(np.asarray(colour) * (1 - spread + 2 * spread * rng.random((len(p.tris), 1))), 0, 1)


def snow_on_top(part, base, rng, share=0.55):
    """Paints the faces that look up white: snow lying on branches and rocks."""
    n = part.normals()
    col = shade(rng, base)(part)
    col[n[:, 1] > share] = (0.93, 0.95, 0.98)
    part.colors = col
    return part


def trunk(rng, height, radius, lean=0.0):
    k = np.linspace(0, 1, 4)
    centres = np.stack([lean * k ** 2, height * k, 0 * k], 1)
    radii = np.stack([radius * (1.15 - 0.45 * k)] * 2, 1)
    return tube(centres, radii, 6).paint(shade(rng, BARK))


def fir(rng, snowy=False):
    h = rng.uniform(6.0, 9.0)
    parts = [trunk(rng, h * 0.3, 0.22)]
    green = np.array((0.13, 0.3, 0.16)) * rng.uniform(0.85, 1.1)
    tiers = 4
    for i in range(tiers):
        base = h * (0.18 + 0.19 * i)
        top = base + h * (0.42 - 0.05 * i)
        r = h * (0.28 - 0.05 * i)
        c = cone((0, base, 0), (rng.uniform(-0.1, 0.1), top, rng.uniform(-0.1, 0.1)), (r, r), 8, steps=2)
        # Drooping boughs: the rim of each tier hangs a little.
        c.verts[:, 1] -= 0.25 * r * (np.linalg.norm(c.verts[:, [0, 2]], axis=1) / r) ** 2 * (c.verts[:, 1] < base + 0.3)
        if snowy:
            snow_on_top(c, green, rng, 0.35)
        else:
            c.paint(shade(rng, green))
        parts.append(c)
    return parts


def broadleaf(rng):
    h = rng.uniform(4.5, 6.5)
    parts = [trunk(rng, h * 0.62, 0.25, lean=rng.uniform(-0.3, 0.3))]
    green = np.array((0.24, 0.45, 0.16)) * rng.uniform(0.85, 1.1)
    for k in range(2):
        a = rng.uniform(0, 2 * math.pi)
        start = (0, h * 0.45, 0)
        end = (1.3 * math.cos(a), h * 0.7, 1.3 * math.sin(a))
        parts.append(cone(start, end, (0.1, 0.1), 5).paint(shade(rng, BARK)))
    crowns = [((0, h * 0.78, 0), 2.1)] + [((1.3 * math.cos(a), h * rng.uniform(0.62, 0.75), 1.3 * math.sin(a)),
                                           rng.uniform(1.3, 1.7)) for a in rng.uniform(0, 2 * math.pi, 4)]
    for centre, r in crowns:
        parts.append(lump(centre, (r, r * 0.85, r), rng, 0.18).paint(shade(rng, green, 0.1)))
    return parts


def acacia(rng):
    h = rng.uniform(4.5, 6.0)
    lean = rng.uniform(-0.6, 0.6)
    parts = [trunk(rng, h * 0.55, 0.2, lean)]
    top = (lean, h * 0.55, 0)
    green = np.array((0.4, 0.48, 0.2)) * rng.uniform(0.9, 1.1)
    for k in range(3):
        a = 2 * math.pi * k / 3 + rng.uniform(-0.4, 0.4)
        end = (lean + 2.0 * math.cos(a), h * 0.85, 2.0 * math.sin(a))
        parts.append(cone(top, end, (0.12, 0.12), 5).paint(shade(rng, BARK)))
        # The flat canopy: wide, thin layers over the branch ends.
        parts.append(lump((end[0], h * 0.9, end[2]), (2.2, 0.4, 2.0), rng, 0.15).paint(shade(rng, green, 0.1)))
    parts.append(lump((lean, h * 0.95, 0), (2.4, 0.45, 2.4), rng, 0.15).paint(shade(rng, green, 0.1)))
    return parts


def bush(rng, colour=(0.22, 0.42, 0.16), berries=False):
    parts = []
    for k in range(rng.integers(3, 5)):
        r = rng.uniform(0.5, 0.85)
        c = (rng.uniform(-0.6, 0.6), r * 0.7, rng.uniform(-0.6, 0.6))
        parts.append(lump(c, (r, r * 0.8, r), rng, 0.2).paint(shade(rng, np.asarray(colour) * rng.uniform(0.85, 1.1))))
    if berries:
        for k in range(6):
            a, y = rng.uniform(0, 2 * math.pi), rng.uniform(0.5, 1.0)
            parts.append(ellipsoid((0.8 * math.cos(a), y, 0.8 * math.sin(a)), (0.07, 0.07, 0.07), 4, 3)
                         .paint((0.75, 0.1, 0.12)))
    return parts


def grass_patch(rng, colour=(0.35, 0.55, 0.2), tufts=14, size=4.0, height=0.45):
    """Tufts of blades scattered over a square patch: one model drawn many times."""
    verts, tris, colours = [], [], []
    for _ in range(tufts):
        cx, cz = rng.uniform(-size / 2, size / 2, 2)
        for b in range(5):
            a = rng.uniform(0, 2 * math.pi)
            lean = rng.uniform(0.1, 0.35)
            h = height * rng.uniform(0.6, 1.2)
            w = 0.05
            base = np.array([cx, 0, cz])
            side = np.array([math.cos(a + math.pi / 2), 0, math.sin(a + math.pi / 2)]) * w
            tip = base + np.array([math.cos(a) * lean, h, math.sin(a) * lean])
            i = len(verts)
            verts += [base - side, base + side, tip]
            tris.append((i, i + 1, i + 2))
            colours.append(np.asarray(colour) * rng.uniform(0.8, 1.2))
    p = Part(np.array(verts), np.array(tris))
    p.colors = np.clip(np.array(colours), 0, 1)
    return [p]


def rock(rng, colour=(0.5, 0.49, 0.46), snowy=False, size=1.0):
    r = size * np.array([rng.uniform(0.9, 1.3), rng.uniform(0.55, 0.8), rng.uniform(0.8, 1.1)])
    p = lump((0, r[1] * 0.45, 0), r, rng, 0.28, 1)
    p.verts[:, 1] = np.maximum(p.verts[:, 1], -0.1 * size)
    if snowy:
        snow_on_top(p, colour, rng, 0.6)
    else:
        p.paint(shade(rng, colour, 0.1))
    return [p]


def fence(rng, length=3.0):
    parts = []
    for x in (-length / 2, length / 2):
        parts.append(box((x, 0.55, 0), (0.14, 1.1, 0.14)).paint(shade(rng, np.asarray(WOOD) * 0.8)))
    for y in (0.45, 0.85):
        parts.append(box((0, y, 0), (length + 0.1, 0.1, 0.06)).paint(shade(rng, WOOD)))
    return parts


def crate(rng, size=1.0):
    """Planks over a frame: a darker box inside, lighter boards on its faces."""
    s = size
    parts = [box((0, s / 2, 0), (s * 0.96, s * 0.96, s * 0.96)).paint(shade(rng, np.asarray(WOOD) * 0.75))]
    for axis in range(3):
        for sign in (-1, 1):
            for edge in (-1, 1):
                c = np.array([0.0, s / 2, 0.0])
                dims = np.array([s, s, s]) * 0.12
                c[axis] += sign * s * 0.49
                other = (axis + 1) % 3
                c[other] += edge * s * 0.42
                dims[(axis + 2) % 3] = s
                dims[axis] = 0.04 * s
                parts.append(box(tuple(c), tuple(dims)).paint(shade(rng, WOOD)))
    return parts


def log(rng, length=3.0, radius=0.28):
    k = np.linspace(-0.5, 0.5, 4)
    p = tube(np.stack([length * k, 0 * k + radius, 0 * k], 1), np.stack([radius * (1 + 0.05 * np.cos(7 * k))] * 2, 1),
             8, side=(0, 1, 0))
    col = shade(rng, BARK)(p)
    ends = np.abs(p.normals()[:, 0]) > 0.9
    col[ends] = (0.75, 0.6, 0.4)
    p.colors = col
    return [p]


def meat(rng):
    """A leg of meat on the bone, big enough to read from the follow camera."""
    parts = [lump((0.0, 0.28, 0.08), (0.3, 0.24, 0.38), rng, 0.1).paint(shade(rng, (0.68, 0.2, 0.14))),
             lump((0.0, 0.36, 0.1), (0.22, 0.14, 0.28), rng, 0.1).paint(shade(rng, (0.86, 0.45, 0.35)))]
    bone = (0.93, 0.9, 0.82)
    parts.append(tube([(0, 0.25, -0.2), (0, 0.25, -0.55)], [(0.06, 0.06), (0.055, 0.055)], 6).paint(bone))
    for dx in (-0.06, 0.06):
        parts.append(ellipsoid((dx, 0.25, -0.58), (0.07, 0.07, 0.07), 6, 4).paint(bone))
    return parts


def water(rng, radius=6.0, colour=(0.22, 0.45, 0.62)):
    """A pond's surface: an uneven disc, drawn blended."""
    n = 20
    a = 2 * math.pi * np.arange(n) / n
    r = radius * (1 + 0.12 * np.sin(3 * a + rng.uniform(0, 6)) + 0.06 * np.sin(5 * a))
    verts = [(0.0, 0.0, 0.0)] + [(r[i] * math.cos(a[i]), 0.0, r[i] * math.sin(a[i])) for i in range(n)]
    tris = [(0, 1 + (i + 1) % n, 1 + i) for i in range(n)]
    p = Part(np.array(verts), np.array(tris))
    if p.normals()[0, 1] < 0:
        p.tris = p.tris[:, ::-1]
    p.colors = np.tile(colour, (n, 1))
    return [p]


def cloud(rng):
    parts = []
    for k in range(rng.integers(4, 7)):
        r = rng.uniform(5, 9)
        c = (rng.uniform(-10, 10), rng.uniform(-1, 2), rng.uniform(-5, 5))
        parts.append(lump(c, (r, r * 0.55, r * 0.8), rng, 0.12).paint(shade(rng, (0.97, 0.97, 0.99), 0.03)))
    return parts


# Model name: (maker, variants, how it is drawn). Grass is seen from both sides; water
# lets the pond's bed show through. The scenes place "models/scenery/<name><variant>.glb".
CATALOGUE = {
    "Fir": (lambda rng: fir(rng), 3, {}),
    "SnowyFir": (lambda rng: fir(rng, snowy=True), 3, {}),
    "Broadleaf": (broadleaf, 3, {}),
    "Acacia": (acacia, 3, {}),
    "Bush": (bush, 2, {}),
    "BerryBush": (lambda rng: bush(rng, berries=True), 1, {}),
    "DryBush": (lambda rng: bush(rng, colour=(0.45, 0.45, 0.2)), 2, {}),
    "Rock": (rock, 3, {}),
    "SnowyRock": (lambda rng: rock(rng, colour=(0.42, 0.43, 0.46), snowy=True), 2, {}),
    "RedRock": (lambda rng: rock(rng, colour=(0.58, 0.42, 0.32)), 2, {}),
    "Fence": (fence, 1, {}),
    "Crate": (crate, 1, {}),
    "Log": (log, 2, {}),
    "Meat": (meat, 1, {}),
    "Water": (lambda rng: water(rng, 1.0), 1, {"blend": True, "color": (1, 1, 1, 0.78)}),
    "Ice": (lambda rng: water(rng, 1.0, (0.75, 0.85, 0.95)), 1, {}),
    "Cloud": (cloud, 3, {}),
}
GRASS = {"forest": (0.32, 0.55, 0.18), "snow": (0.55, 0.6, 0.45), "savanna": (0.72, 0.64, 0.3), "farm": (0.4, 0.6, 0.2)}
for _land, _colour in GRASS.items():
    CATALOGUE["Grass" + _land.capitalize()] = ((lambda c: lambda rng: grass_patch(rng, c))(_colour), 2,
                                               {"double_sided": True})


def build(name, variant):
    """The parts of one model of the catalogue, the same on every call."""
    make = CATALOGUE[name][0]
    return make(np.random.default_rng(sum(map(ord, name)) * 100 + variant))


@functools.lru_cache(maxsize=None)
def extent(name, variant):
    """The model's box: its lowest corner and its highest, in metres."""
    v = np.concatenate([p.verts for p in build(name, variant)])
    return v.min(axis=0), v.max(axis=0)
