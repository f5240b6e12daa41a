"""The HUD's and the menu's icons, drawn by program: each a few flat shapes in
its colours over a dark outline and a soft shadow, so that it reads over grass,
snow, sand and sky alike, and at a phone's size.

Shapes are tested on a grid four times finer than the picture and averaged down,
so edges are smooth; the outline is the shapes' coverage spread by OUTLINE pixels.
Coordinates are in the unit square, x to the right and y downwards.
"""
import math
import struct
import zlib

import numpy as np

SIZE = 128       # pixels each way
FINE = 4         # samples per pixel each way
OUTLINE = 5      # pixels
SHADOW = (3, 4)  # pixels right and down
INK = (0.08, 0.07, 0.06)


# --- shapes: each maps sample coordinates to a mask --------------------------------------------

def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def box(x0, y0, x1, y1):
    return lambda x, y: (x >= x0) & (x <= x1) & (y >= y0) & (y <= y1)


def capsule(ax, ay, bx, by, r):
    """Points within r of the segment a-b."""
    def test(x, y):
        dx, dy = bx - ax, by - ay
        t = np.clip(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0, 1)
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= r * r
    return test


def polygon(points):
    """Even-odd rule, so any simple outline works."""
    def test(x, y):
        inside = np.zeros(x.shape, bool)
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            crosses = (y0 > y) != (y1 > y)
            with np.errstate(divide="ignore", invalid="ignore"):
                at = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            inside ^= crosses & (x < at)
        return inside
    return test


def arc(cx, cy, r, width, start, end):
    """A band of the circle round (cx, cy) from angle start to end (degrees, 0 to the
    right, counter-clockwise on screen), with round ends."""
    a0, a1 = math.radians(start), math.radians(end)

    def test(x, y):
        d = np.hypot(x - cx, y - cy)
        angle = np.arctan2(cy - y, x - cx)
        band = (np.abs(d - r) <= width / 2) & (angle >= a0) & (angle <= a1)
        ends = [capsule(cx + r * math.cos(a), cy - r * math.sin(a), cx + r * math.cos(a), cy - r * math.sin(a) + 1e-6,
                        width / 2)(x, y) for a in (a0, a1)]
        return band | ends[0] | ends[1]
    return test


def union(*shapes):
    return lambda x, y: np.logical_or.reduce([s(x, y) for s in shapes])


def minus(shape, hole):
    return lambda x, y: shape(x, y) & ~hole(x, y)


def star(cx, cy, outer, inner, points=5):
    corners = []
    for i in range(points * 2):
        a = math.pi / 2 + math.pi * i / points
        r = outer if i % 2 == 0 else inner
        corners.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return polygon(corners)


# --- the icons: layers of (shape, colour), later ones over earlier ones ---------------------------

def bone(cx=0.5, cy=0.5, length=0.62, angle=-30, knob=0.12, shaft=0.075):
    a = math.radians(angle)
    ux, uy = math.cos(a) * length / 2, -math.sin(a) * length / 2
    px, py = -uy / (length / 2) * knob * 0.75, ux / (length / 2) * knob * 0.75
    knobs = [circle(cx + s * ux + t * px, cy + s * uy + t * py, knob) for s in (-1, 1) for t in (-1, 1)]
    return union(capsule(cx - ux, cy - uy, cx + ux, cy + uy, shaft), *knobs)


def speaker():
    return polygon([(0.12, 0.38), (0.3, 0.38), (0.52, 0.18), (0.52, 0.82), (0.3, 0.62), (0.12, 0.62)])


WHITE = (0.98, 0.97, 0.94)
CREAM = (0.96, 0.92, 0.8)

ICONS = {
    "energy": [(polygon([(0.6, 0.06), (0.22, 0.56), (0.46, 0.56), (0.36, 0.94), (0.78, 0.42), (0.53, 0.42),
                         (0.66, 0.06)]), (1.0, 0.84, 0.15))],
    "health": [(union(circle(0.33, 0.37, 0.21), circle(0.67, 0.37, 0.21),
                      polygon([(0.13, 0.44), (0.5, 0.88), (0.87, 0.44), (0.5, 0.3)])), (0.9, 0.16, 0.17)),
               (ellipse(0.3, 0.32, 0.07, 0.05), (1.0, 0.6, 0.6))],
    "meal": [(bone(0.3, 0.7, 0.28, 45, 0.07, 0.05), CREAM),
             (ellipse(0.6, 0.4, 0.3, 0.23), (0.62, 0.3, 0.14)),
             (ellipse(0.66, 0.34, 0.14, 0.08), (0.8, 0.45, 0.25))],
    "bite": [(minus(ellipse(0.5, 0.5, 0.42, 0.36), ellipse(0.5, 0.5, 0.3, 0.2)), (0.72, 0.12, 0.12)),
             (ellipse(0.5, 0.5, 0.3, 0.2), (0.25, 0.03, 0.05)),
             (union(*[polygon([(x - 0.07, 0.3), (x + 0.07, 0.3), (x, 0.47)]) for x in (0.3, 0.44, 0.58, 0.72)]), WHITE),
             (union(*[polygon([(x - 0.07, 0.7), (x + 0.07, 0.7), (x, 0.53)]) for x in (0.37, 0.51, 0.65)]), WHITE)],
    "special": [(star(0.5, 0.53, 0.45, 0.2), (1.0, 0.72, 0.12)),
                (star(0.5, 0.53, 0.22, 0.1), (1.0, 0.93, 0.55))],
    "bark": [(union(arc(0.17, 0.5, 0.18, 0.09, -50, 50), arc(0.17, 0.5, 0.37, 0.09, -45, 45),
                    arc(0.17, 0.5, 0.56, 0.09, -38, 38)), WHITE),
             (circle(0.17, 0.5, 0.08), WHITE)],
    "eat": [(box(0.08, 0.55, 0.92, 0.62), (0.3, 0.55, 0.85)),
            (ellipse(0.45, 0.5, 0.24, 0.16), (0.62, 0.3, 0.14)),
            (bone(0.7, 0.4, 0.3, 40, 0.065, 0.045), CREAM),
            (polygon([(0.1, 0.6), (0.9, 0.6), (0.78, 0.88), (0.22, 0.88)]), (0.2, 0.45, 0.8))],
    "sprint": [(union(polygon([(0.12, 0.2), (0.32, 0.2), (0.6, 0.5), (0.32, 0.8), (0.12, 0.8), (0.4, 0.5)]),
                      polygon([(0.45, 0.2), (0.65, 0.2), (0.93, 0.5), (0.65, 0.8), (0.45, 0.8), (0.73, 0.5)])),
                WHITE)],
    "pause": [(union(box(0.25, 0.18, 0.42, 0.82), box(0.58, 0.18, 0.75, 0.82)), WHITE)],
    "bone": [(bone(), CREAM)],
    # The face of a round button, white so that the button's colour tints it: lit
    # from above, with the outline as its rim.
    "round": [(circle(0.5, 0.5, 0.45), (0.78, 0.78, 0.78)), (ellipse(0.5, 0.43, 0.4, 0.36), (0.92, 0.92, 0.92)),
              (ellipse(0.5, 0.3, 0.26, 0.12), (1.0, 1.0, 1.0))],
    "sound_on": [(speaker(), WHITE),
                 (union(arc(0.5, 0.5, 0.16, 0.08, -50, 50), arc(0.5, 0.5, 0.32, 0.08, -50, 50)), WHITE)],
    "sound_off": [(speaker(), WHITE),
                  (union(capsule(0.62, 0.34, 0.9, 0.66, 0.045), capsule(0.62, 0.66, 0.9, 0.34, 0.045)),
                   (0.95, 0.25, 0.2))],
}


# --- drawing -------------------------------------------------------------------------------------

def coverage(shape):
    """The share of each pixel that the shape covers."""
    n = SIZE * FINE
    y, x = np.mgrid[0:n, 0:n]
    mask = shape((x + 0.5) / n, (y + 0.5) / n)
    return mask.reshape(SIZE, FINE, SIZE, FINE).mean(axis=(1, 3))


def shifted(a, dx, dy):
    out = np.zeros_like(a)
    h, w = a.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = a[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)]
    return out


def spread(a, radius):
    """Coverage grown by `radius` pixels, soft at its edge."""
    out = a.copy()
    r = int(math.ceil(radius))
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            d = math.hypot(dx, dy)
            if d <= radius + 0.5:
                out = np.maximum(out, shifted(a, dx, dy) * min(1.0, radius + 0.5 - d + 0.5))
    return out


def over(base, colour, alpha):
    """Paints colour at alpha over the premultiplied picture `base`."""
    rgb, a = base
    c = np.array(colour)[None, None, :]
    return rgb * (1 - alpha[..., None]) + c * alpha[..., None], a * (1 - alpha) + alpha


def draw(layers):
    rgb, a = np.zeros((SIZE, SIZE, 3)), np.zeros((SIZE, SIZE))
    covers = [(coverage(shape), colour) for shape, colour in layers]
    body = np.maximum.reduce([c for c, _ in covers])
    rim = spread(body, OUTLINE)
    rgb, a = over((rgb, a), (0, 0, 0), shifted(spread(body, OUTLINE + 1), *SHADOW) * 0.45)
    rgb, a = over((rgb, a), INK, rim)
    for c, colour in covers:
        rgb, a = over((rgb, a), colour, c)
    # Straight colour, as PNG stores it.
    with np.errstate(divide="ignore", invalid="ignore"):
        straight = np.where(a[..., None] > 0, rgb / a[..., None], 0)
    return np.concatenate([straight, a[..., None]], axis=2)


def write_png(path, pixels):
    h, w, _ = pixels.shape
    data = (np.clip(pixels, 0, 1) * 255 + 0.5).astype(np.uint8)
    rows = b"".join(b"\x00" + data[y].tobytes() for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                chunk(b"IEND", b""))
