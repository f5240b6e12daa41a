"""Low-poly, flat-shaded meshes from a few solids: tubes along a path (bodies, legs,
necks, tails, horns), ellipsoids, boxes and lumpy spheres. Every triangle has its
own colour, chosen by a colour function from where the face is, so patterns
(stripes, spots, a saddle, a pale belly) are painted in the description rather
than in a texture.

A part may be bound to bones: each vertex gets up to four (bone, weight) pairs.
"""
import math

import numpy as np

from .gltf import srgb_to_linear


class Part:
    """Vertices, triangles, per-triangle colours and optional per-vertex bone weights."""

    def __init__(self, verts, tris, u=None, a=None):
        self.verts = np.asarray(verts, dtype=np.float64)
        self.tris = np.asarray(tris, dtype=np.int64).reshape(-1, 3)
        m = len(self.tris)
        # Where each face lies on its solid: u along the path (0..1), a around it (radians).
        self.u = np.zeros(m) if u is None else np.asarray(u, dtype=np.float64)
        self.a = np.zeros(m) if a is None else np.asarray(a, dtype=np.float64)
        self.colors = np.ones((m, 3))
        self.skin = None  # list of [(bone, weight), ...] per vertex

    def centres(self):
        return self.verts[self.tris].mean(axis=1)

    def normals(self):
        v = self.verts[self.tris]
        n = np.cross(v[:, 1] - v[:, 0], v[:, 2] - v[:, 0])
        length = np.linalg.norm(n, axis=1, keepdims=True)
        return n / np.maximum(length, 1e-12)

    def paint(self, color):
        """color: an sRGB triple, or f(part) -> (m, 3) sRGB."""
        self.colors = np.broadcast_to(np.asarray(color(self) if callable(color) else color, dtype=np.float64),
                                      (len(self.tris), 3)).copy()
        return self

    def bind(self, weights):
        """weights: one list of (bone, weight) for all vertices, or f(vertex positions) ->
        a list of such lists, one per vertex."""
        self.skin = weights(self.verts) if callable(weights) else [weights] * len(self.verts)
        return self

    def moved(self, offset):
        self.verts = self.verts + np.asarray(offset, dtype=np.float64)
        return self


def _orient(part, inside):
    """Turns every face whose normal points toward `inside(face centres)` (points
    inside the solid, one per face)."""
    n = part.normals()
    out = part.centres() - inside
    flip = np.einsum("ij,ij->i", n, out) < 0
    part.tris[flip] = part.tris[flip][:, ::-1]
    return part


def _frames(centres, side_hint):
    """A tangent, side and normal per ring, the side carried along the path without twisting."""
    c = np.asarray(centres, dtype=np.float64)
    t = np.gradient(c, axis=0) if len(c) > 2 else np.repeat([c[-1] - c[0]], len(c), axis=0)
    t /= np.maximum(np.linalg.norm(t, axis=1, keepdims=True), 1e-12)
    sides, normals = [], []
    s = np.asarray(side_hint, dtype=np.float64)
    for k in range(len(c)):
        s = s - np.dot(s, t[k]) * t[k]
        if np.linalg.norm(s) < 1e-6:
            s = np.cross(t[k], [0.0, 0.0, 1.0]) if abs(t[k][2]) < 0.9 else np.cross(t[k], [0.0, 1.0, 0.0])
        s = s / np.linalg.norm(s)
        sides.append(s)
        normals.append(np.cross(t[k], s))
    return t, np.array(sides), np.array(normals)


def tube(centres, radii, segments=8, side=(1, 0, 0), caps=True, bumps=None, phase=None):
    """A tube through `centres` (K points) with elliptical rings: radii[k] = (across the
    side axis, across the normal). `side` is the direction the first radius points
    (the animal's left for most parts). bumps: optional (K, segments) radius factors.
    A ring of radius 0 closes the tube to a point."""
    c = np.asarray(centres, dtype=np.float64)
    r = np.asarray(radii, dtype=np.float64).reshape(len(c), 2)
    t, s, n = _frames(c, side)
    ph = math.pi / segments if phase is None else phase
    ang = ph + 2 * math.pi * np.arange(segments) / segments
    f = np.ones((len(c), segments)) if bumps is None else np.asarray(bumps, dtype=np.float64)
    ring = (c[:, None, :] + (r[:, 0, None] * np.cos(ang) * f)[:, :, None] * s[:, None, :]
            + (r[:, 1, None] * np.sin(ang) * f)[:, :, None] * n[:, None, :])
    verts = list(ring.reshape(-1, 3))
    tris, us, angs, inside = [], [], [], []
    K = len(c)
    for k in range(K - 1):
        for j in range(segments):
            a0, a1 = k * segments + j, k * segments + (j + 1) % segments
            b0, b1 = a0 + segments, a1 + segments
            mid_u = (k + 0.5) / (K - 1)
            mid_a = ang[j] + math.pi / segments
            centre = (c[k] + c[k + 1]) / 2
            for tri in ((a0, a1, b1), (a0, b1, b0)):
                tris.append(tri)
                us.append(mid_u)
                angs.append(mid_a)
                inside.append(centre)
    if caps:
        for k, u, sign in ((0, 0.0, -1), (K - 1, 1.0, 1)):
            if r[k].max() <= 0:
                continue
            centre_index = len(verts)
            verts.append(c[k])
            for j in range(segments):
                tris.append((centre_index, k * segments + (j + 1) % segments, k * segments + j))
                us.append(u)
                angs.append(ang[j] + math.pi / segments)
                inside.append(c[k] - sign * t[k] * 1e-3)
    p = Part(np.array(verts), np.array(tris), np.array(us), np.array(angs))
    _drop_degenerate(p, np.array(inside))
    return p


def _drop_degenerate(part, inside):
    v = part.verts[part.tris]
    area = np.linalg.norm(np.cross(v[:, 1] - v[:, 0], v[:, 2] - v[:, 0]), axis=1)
    keep = area > 1e-10
    part.tris, part.u, part.a = part.tris[keep], part.u[keep], part.a[keep]
    part.colors = part.colors[keep]
    _orient(part, inside[keep])


def resample(centres, radii, count):
    """`count` rings spread evenly along the path, sizes interpolated between the given ones."""
    c = np.asarray(centres, dtype=np.float64)
    r = np.asarray(radii, dtype=np.float64).reshape(len(c), 2)
    run = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(c, axis=0), axis=1))])
    at = np.linspace(0, run[-1], count)
    cc = np.stack([np.interp(at, run, c[:, k]) for k in range(3)], axis=1)
    rr = np.stack([np.interp(at, run, r[:, k]) for k in range(2)], axis=1)
    return cc, rr


def ellipsoid(centre, radii, segments=8, rings=6, axis=(0, 0, 1), side=(1, 0, 0)):
    """An ellipsoid: radii = (along `axis`, across the side, across the normal)."""
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.linspace(-1, 1, rings + 1)
    centres = np.asarray(centre, dtype=np.float64) + np.outer(k * radii[0], axis)
    w = np.sqrt(np.clip(1 - k ** 2, 0, 1))
    p = tube(centres, np.stack([w * radii[1], w * radii[2]], axis=1), segments, side, caps=False)
    return p


def cone(base, tip, radius, segments=6, side=(1, 0, 0), bend=None, steps=1):
    """A cone from `base` (radius = (across side, across normal)) to `tip`; `bend`
    bows its middle by that offset (horns and tusks curve)."""
    base, tip = np.asarray(base, dtype=np.float64), np.asarray(tip, dtype=np.float64)
    u = np.linspace(0, 1, steps + 1)
    centres = base + np.outer(u, tip - base)
    if bend is not None:
        centres += np.outer(np.sin(math.pi * u), bend)
    rr = np.outer(1 - u, np.broadcast_to(np.asarray(radius, dtype=np.float64), (2,)))
    return tube(centres, rr, segments, side)


def box(centre, size):
    """An axis-aligned box: centre and full size."""
    c, h = np.asarray(centre, dtype=np.float64), np.asarray(size, dtype=np.float64) / 2
    corners = np.array([[x, y, z] for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)], dtype=np.float64)
    verts = c + corners * h
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = []
    for a, b, cc, d in quads:
        tris += [(a, b, cc), (a, cc, d)]
    p = Part(verts, tris)
    # Which face a triangle is: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z (for painting).
    p.a = np.repeat([0.0, 1.0, 2.0, 3.0, 4.0, 5.0], 2)
    return _orient(p, np.repeat([c], len(p.tris), axis=0))


def _icosahedron():
    g = (1 + 5 ** 0.5) / 2
    v = [(-1, g, 0), (1, g, 0), (-1, -g, 0), (1, -g, 0), (0, -1, g), (0, 1, g), (0, -1, -g), (0, 1, -g),
         (g, 0, -1), (g, 0, 1), (-g, 0, -1), (-g, 0, 1)]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
         (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
         (8, 6, 7), (9, 8, 1)]
    v = np.array(v, dtype=np.float64)
    return v / np.linalg.norm(v, axis=1, keepdims=True), np.array(f)


def lump(centre, radii, rng, roughness=0.2, subdivisions=1):
    """A lumpy ball (rocks, bushes, tree crowns): an icosphere pushed in and out at random."""
    v, f = _icosahedron()
    for _ in range(subdivisions):
        mids, faces = {}, []
        verts = list(v)

        def mid(i, j):
            key = (min(i, j), max(i, j))
            if key not in mids:
                m = verts[i] + verts[j]
                verts.append(m / np.linalg.norm(m))
                mids[key] = len(verts) - 1
            return mids[key]

        for a, b, c in f:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            faces += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        v, f = np.array(verts), np.array(faces)
    v = v * (1 + roughness * (rng.random(len(v)) * 2 - 1))[:, None]
    p = Part(np.asarray(centre, dtype=np.float64) + v * np.asarray(radii, dtype=np.float64), f)
    return _orient(p, np.repeat([np.asarray(centre, dtype=np.float64)], len(p.tris), axis=0))


class FlatMesh:
    """Triangles with their own three vertices: face normals, face colours."""

    def __init__(self, positions, normals, colors, joints=None, weights=None):
        self.positions, self.normals, self.colors = positions, normals, colors
        self.joints, self.weights = joints, weights


def flatten(parts, bones=None):
    """Joins parts into one flat-shaded mesh. bones: the skin's bone names in joint
    order, when the mesh is skinned (every part must then be bound)."""
    positions, normals, colors, joints, weights = [], [], [], [], []
    for p in parts:
        v = p.verts[p.tris].reshape(-1, 3)
        positions.append(v)
        normals.append(np.repeat(p.normals(), 3, axis=0))
        lin = srgb_to_linear(np.clip(p.colors, 0, 1))
        colors.append(np.repeat(np.concatenate([lin, np.ones((len(lin), 1))], axis=1), 3, axis=0))
        if bones is not None:
            if p.skin is None:
                raise ValueError("a part of a skinned mesh is bound to no bone")
            index = {b: i for i, b in enumerate(bones)}
            j = np.zeros((len(p.verts), 4), dtype=np.int64)
            w = np.zeros((len(p.verts), 4))
            for i, pairs in enumerate(p.skin):
                merged = {}
                for bone, weight in pairs:
                    if weight > 0:
                        merged[bone] = merged.get(bone, 0.0) + weight
                top = sorted(merged.items(), key=lambda bw: (-bw[1], index[bw[0]]))[:4]
                total = sum(wt for _, wt in top)
                for k, (bone, weight) in enumerate(top):
                    j[i, k] = index[bone]
                    w[i, k] = weight / total
            joints.append(j[p.tris].reshape(-1, 4))
            weights.append(w[p.tris].reshape(-1, 4))
    cat = lambda xs: np.concatenate(xs, axis=0)
    return FlatMesh(cat(positions), cat(normals), cat(colors),
                    cat(joints) if bones is not None else None, cat(weights) if bones is not None else None)


def chain_weights(points, joints, bones):
    """Weights blending along a chain of bones: points nearest joint i's span belong
    to bones[i]; near a joint the two neighbours share. joints: the chain's joint
    places (one more than bones, the last the chain's end)."""
    joints = np.asarray(joints, dtype=np.float64)
    out = []
    for p in np.asarray(points):
        best, best_t, best_d = 0, 0.0, 1e9
        for i in range(len(bones)):
            a, b = joints[i], joints[i + 1]
            ab = b - a
            t = float(np.clip(np.dot(p - a, ab) / max(np.dot(ab, ab), 1e-12), 0, 1))
            d = np.linalg.norm(a + t * ab - p)
            if d < best_d - 1e-9:
                best, best_t, best_d = i, t, d
        w = [(bones[best], 1.0)]
        # Blend the last fifth of a span with the next bone and the first fifth with the one before.
        if best_t > 0.8 and best + 1 < len(bones):
            s = (best_t - 0.8) / 0.4
            w = [(bones[best], 1 - s), (bones[best + 1], s)]
        elif best_t < 0.2 and best > 0:
            s = (0.2 - best_t) / 0.4
            w = [(bones[best], 1 - s), (bones[best - 1], s)]
        out.append(w)
    return out
