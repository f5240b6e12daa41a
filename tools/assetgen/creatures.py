"""Builds a creature's skeleton and its one skinned, flat-shaded body from its
description (species.py): torso, neck, head and jaw, legs and paws or hooves, tail,
ears and the features that make it recognisable, each part bound to its bones,
then painted.

The creature stands at the origin on the ground (y = 0) facing +Z, its left at +X.
"""
import math

import numpy as np

from . import mesh
from .mesh import chain_weights, cone, ellipsoid, tube
from .skeleton import LEGS, Skeleton, family


class Creature:
    def __init__(self, desc, remains=False):
        """remains: the dead body: a duller coat with a wound on the side that lies up."""
        self.d = desc
        self.remains = remains
        self.parts = []
        self.rest = {}
        self.rng = np.random.default_rng(sum(map(ord, desc["name"])))
        # Stripes follow the rings of the tubes, spots need small faces: such coats get more.
        self.pattern_detail = next((p for p in ("stripes", "spots") if p in desc["patterns"]), None)
        self._layout()
        self.skeleton = Skeleton(family("trunk" in desc["features"]), self.rest)
        for leg in LEGS:
            self.skeleton.tips["leg_%s_foot" % leg] = self.tip[leg] - self.rest["leg_%s_foot" % leg]
        self._body()
        self._paint()

    # --- where the bones go ----------------------------------------------------------------

    def _layout(self):
        d = self.d
        H, L = d["height"], d["length"]
        gw, gd = d["girth"]
        self.gw, self.gd, self.L = gw, gd, L
        self.yc = H - gd                  # the torso's centre line at the chest
        self.yr = self.yc - d["back"]     # ... and at the rump
        self.zf, self.zr = L / 2, -L / 2
        centre_y = lambda z: self.yr + (self.yc - self.yr) * (z - self.zr) / L
        self.centre_y = centre_y
        r = self.rest
        r["root"] = np.zeros(3)
        r["pelvis"] = np.array([0, centre_y(-0.3 * L), -0.3 * L])
        r["spine"] = np.array([0, centre_y(0.0), 0.0])
        r["chest"] = np.array([0, self.yc, 0.3 * L])

        nl, na, nr = d["neck"]
        a = math.radians(na)
        self.neck_dir = np.array([0, math.sin(a), math.cos(a)])
        r["neck"] = np.array([0, self.yc + 0.3 * gd, self.zf - 0.15 * gd])
        r["head"] = r["neck"] + nl * self.neck_dir

        hl, hw, hh = d["head"]
        t = math.radians(d["tilt"])
        self.fwd = np.array([0, -math.sin(t), math.cos(t)])  # the way the face points
        self.up = np.array([0, math.cos(t), math.sin(t)])
        self.hl, self.hw, self.hh = hl, hw, hh
        sl, sf = d["snout"]
        self.s_stop = 1 - sl
        self.sf = sf
        self.head_at = lambda s, y=0.0, x=0.0: (r["head"] + self.fwd * (-0.2 * hl + s * hl) + self.up * y
                                                + np.array([x, 0, 0]))
        r["jaw"] = self.head_at(self.s_stop - 0.12, -0.45 * hh)
        ear_x = 0.6 * hw
        for side, x in (("l", ear_x), ("r", -ear_x)):
            r["ear_" + side] = self.head_at(0.2, 0.78 * hh, x)

        # The tail leaves the top of the rump.
        tl, droop = d["tail"][1], d["tail"][2]
        rump = d["rump"]
        base = np.array([0, self.yr + 0.55 * gd * rump, self.zr - 0.3 * gd * rump])
        pts = [base]
        for k in range(3):
            angle = math.radians(droop + 12 * k)
            pts.append(pts[-1] + tl / 3 * np.array([0, -math.sin(angle), -math.cos(angle)]))
        self.tail_pts = np.array(pts)
        for k in range(3):
            r["tail_%d" % (k + 1)] = self.tail_pts[k]

        # Legs: shoulder and hip joints inside the torso, the paw's tip on the ground.
        self.tip = {}
        kind = d["paw"]
        for leg in LEGS:
            side = 1 if leg[1] == "l" else -1
            if leg[0] == "f":
                top = np.array([side * 0.55 * gw, self.yc - 0.2 * gd, self.zf - 0.25 * gd])
                shape = {"paw": ((-0.16, 0.53), (0.02, 0.16), (0.05, 0.0)),
                         "hoof": ((-0.14, 0.55), (0.01, 0.17), (0.0, 0.0)),
                         "pad": ((-0.1, 0.52), (0.0, 0.12), (0.02, 0.0))}[kind]
            else:
                top = np.array([side * 0.6 * gw * rump, self.yr - 0.05 * gd, self.zr + 0.45 * gd * rump])
                shape = {"paw": ((0.18, 0.56), (-0.13, 0.27), (-0.06, 0.0)),
                         "hoof": ((0.16, 0.58), (-0.13, 0.28), (-0.08, 0.0)),
                         "pad": ((0.12, 0.53), (-0.06, 0.13), (0.02, 0.0))}[kind]
            h = top[1]
            joints = [top] + [np.array([top[0], y * h, top[2] + z * h]) for z, y in shape]
            r["leg_%s_upper" % leg], r["leg_%s_lower" % leg], r["leg_%s_foot" % leg] = joints[:3]
            self.tip[leg] = joints[3]

        if "trunk" in d["features"]:
            T = 0.92 * (self.head_at(1.0)[1])
            p = [self.head_at(0.97, -0.1 * hh)]
            for step in ((0, -0.3, 0.14), (0, -0.3, 0.03), (0, -0.26, -0.03)):
                p.append(p[-1] + T * np.array(step))
            self.trunk_pts = np.array(p + [p[-1] + T * np.array([0, -0.1, 0.08])])
            for k in range(4):
                r["trunk_%d" % (k + 1)] = self.trunk_pts[k]

    # --- the parts ---------------------------------------------------------------------------

    def add(self, part, region, weights):
        part.region = region
        part.bind(weights)
        self.parts.append(part)
        return part

    def _body(self):
        f = self.d["features"]
        self._torso()
        self._neck()
        self._head()
        for leg in LEGS:
            self._leg(leg)
        self._tail()
        self._ears()
        if "antlers" in f:
            self._antlers()
        if "goat horns" in f:
            self._goat_horns()
        if "rhino horns" in f:
            self._rhino_horns()
        if "tusks" in f:
            self._tusks(0.95 * self.hl, 0.075 * self.hl, (0, 0.25, 0.3))
        if "boar tusks" in f:
            self._tusks(0.3 * self.hl, 0.05 * self.hl, (0, 0.6, 0.15), at=0.9)
        if "trunk" in f:
            self._trunk()
        if "mane" in f:
            self._mane()
        if "crest" in f:
            self._ridge(0.06 * self.d["height"], "crest", up_to=0.95)
        if "bristles" in f:
            self._ridge(0.05 * self.d["height"], "bristles", up_to=0.5)
        if "beard" in f:
            chin = self.head_at(0.95, -0.75 * self.hh)
            self.add(cone(chin, chin + np.array([0, -0.12, -0.02]), (0.025, 0.04), 5), "beard", [("jaw", 1.0)])
        if "fangs" in f:
            self._fangs()

    def _torso(self):
        d, L, gw, gd = self.d, self.L, self.gw, self.gd
        rump, belly = d["rump"], d["belly"]
        hump = 1.12 if "hump" in d["features"] else 1.0
        waist = (0.8 + 0.2 * belly) * (rump + 1) / 2
        # (z, width, depth) against the chest's: rump, haunch, waist (the belly's depth), ribs, shoulders.
        control = [(self.zr - 0.55 * gd * rump, 0.3 * rump, 0.35 * rump), (self.zr - 0.3 * gd * rump, 0.8 * rump, 0.82 * rump),
                   (self.zr + 0.05 * L, rump, rump), (-0.05 * L, waist, belly), (self.zf - 0.28 * L, 1.0, 1.0),
                   (self.zf - 0.05 * L, 1.0, hump), (self.zf + 0.25 * gd, 0.85, 0.88 * hump), (self.zf + 0.5 * gd, 0.4, 0.45)]
        z = np.array([q[0] for q in control])
        rx = np.array([q[1] for q in control]) * gw
        ry = np.array([q[2] for q in control]) * gd
        # The back line runs straight from rump to withers (over a hump, higher); a deep
        # ring hangs lower below it.
        top = np.array([self.centre_y(zz) + gd * (rump + (1 - rump) * np.clip((zz - self.zr) / L, 0, 1)) for zz in z])
        top += (hump - 1) * gd * np.clip((z - 0.1 * L) / (0.3 * L), 0, 1)
        cy = top - ry
        cy[0] += 0.2 * ry[0]
        cy[-1] += 0.3 * ry[-1]
        wool = "wool" in d["features"]
        count = {"stripes": 25, "spots": 17}.get(self.pattern_detail, 11)
        seg = 14 if self.pattern_detail == "spots" or wool else 10
        centres, radii = mesh.resample(np.stack([np.zeros_like(z), cy, z], axis=1), np.stack([rx, ry], axis=1), count)
        bumps = 1 + 0.09 * (self.rng.random((count, seg)) * 2 - 1) if wool else None
        p = tube(centres, radii, seg, bumps=bumps)
        joints = [np.array([0, 0, z[0]]), np.array([0, 0, -0.12 * L]), np.array([0, 0, 0.12 * L]), np.array([0, 0, z[-1]])]
        flat = lambda v: v * np.array([0, 0, 1.0])
        self.add(p, "wool" if wool else "torso", lambda v: chain_weights(flat(v), joints, ["pelvis", "spine", "chest"]))
        self.torso_top = top.max()

    def _neck(self):
        nl, _, nr = self.d["neck"]
        base, head = self.rest["neck"], self.rest["head"]
        dirn = self.neck_dir
        # From deep in the chest (so the join hides inside it) up to the back of the head.
        pts = [base - dirn * 0.9 * self.gd + np.array([0, -0.2 * self.gd, 0]), base, base + dirn * 0.5 * nl,
               head + dirn * 0.05 * self.hl]
        radii = [(1.3 * nr, 1.5 * nr), (1.2 * nr, 1.4 * nr), (nr, 1.1 * nr), (0.85 * nr, 0.95 * nr)]
        wool = "wool" in self.d["features"]
        seg = 10 if wool else 8
        if self.pattern_detail == "stripes":
            pts, radii = mesh.resample(pts, radii, 11)
        bumps = 1 + 0.08 * (self.rng.random((len(pts), seg)) * 2 - 1) if wool else None
        p = tube(pts, radii, seg, bumps=bumps)
        chain = [pts[0], base + dirn * 0.1 * nl, head, head + self.fwd * 0.3 * self.hl]
        self.add(p, "wool" if wool else "neck", lambda v: chain_weights(v, chain, ["chest", "neck", "head"]))

    def _head(self):
        hw, hh, sf, st = self.hw, self.hh, self.sf, self.s_stop
        # (s along the head, height of the centre, half-width, half-height), in head sizes.
        prof = [(0.0, 0.2, 0.5, 0.5), (0.1, 0.12, 0.88, 0.88), (st * 0.55, 0.08, 1.0, 1.0), (st, 0.0, 0.82, 0.82),
                (st + 0.25 * (1 - st), -0.28 * (1 - sf), sf, sf * 0.95), (st + 0.7 * (1 - st), -0.4 * (1 - sf), sf * 0.95, sf * 0.85),
                (0.97, -0.42 * (1 - sf), sf * 0.82, sf * 0.72), (1.0, -0.44 * (1 - sf), sf * 0.4, sf * 0.35)]
        self.head_prof = prof
        centres = np.array([self.head_at(s, y * hh) for s, y, _, _ in prof])
        radii = np.array([(w * hw, h * hh) for _, _, w, h in prof])
        p = tube(centres, radii, 8)
        # Along the face, the skull and the snout tell apart for painting.
        self.add(p, "head", [("head", 1.0)])

        # The lower jaw: a wedge under the snout, hinged below the eyes.
        s0, s1 = st - 0.08, 0.97
        snout_y = lambda s: np.interp(s, [q[0] for q in prof], [q[1] for q in prof]) * hh
        snout_h = lambda s: np.interp(s, [q[0] for q in prof], [q[3] for q in prof]) * hh
        snout_w = lambda s: np.interp(s, [q[0] for q in prof], [q[2] for q in prof]) * hw
        js = np.linspace(s0, s1, 4)
        jc = np.array([self.head_at(s, snout_y(s) - 0.72 * snout_h(s)) for s in js])
        jr = np.array([(0.82 * snout_w(s), 0.4 * snout_h(s)) for s in js])
        jr[0] *= 0.8
        self.add(tube(jc, jr, 6), "jaw", [("jaw", 1.0)])

        # Eyes on the skull's sides just behind the stop; the nose at the tip.
        s_eye = st - 0.06
        ey = np.interp(s_eye, [q[0] for q in prof], [q[1] for q in prof]) * hh
        ew = np.interp(s_eye, [q[0] for q in prof], [q[2] for q in prof]) * hw
        eh = np.interp(s_eye, [q[0] for q in prof], [q[3] for q in prof]) * hh
        er = 0.16 * min(hw, hh) + 0.004
        for side in (1, -1):
            c = self.head_at(s_eye, ey + 0.45 * eh, side * 0.86 * ew)
            self.add(ellipsoid(c, (er, er, er), 6, 4, axis=(side, 0.2, 0.3)), "eye", [("head", 1.0)])
        tip = self.head_at(1.0, -0.44 * (1 - sf) * hh)
        if "snout disc" in self.d["features"]:
            disc = tube([tip - self.fwd * 0.04 * self.hl, tip + self.fwd * 0.03 * self.hl],
                        [(sf * 0.8 * hw, sf * 0.7 * hh)] * 2, 8)
            self.add(disc, "nose", [("head", 1.0)])
        elif "trunk" not in self.d["features"]:
            nose = tip + self.up * 0.32 * sf * hh
            nr = 0.38 * sf * hw
            self.add(ellipsoid(nose, (0.6 * nr, nr, 0.75 * nr), 6, 4, axis=self.fwd), "nose", [("head", 1.0)])

    def _leg(self, leg):
        d = self.d
        up, low, foot = ("leg_%s_%s" % (leg, b) for b in ("upper", "lower", "foot"))
        r = self.rest
        top, knee, hock, tip = r[up], r[low], r[foot], self.tip[leg]
        R = d["leg"]
        front = leg[0] == "f"
        parent = "chest" if front else "pelvis"
        above = top + np.array([0, 0.35 * self.gd, 0])
        lift = 0.06 * top[1] if d["paw"] != "pad" else 0.05 * top[1]
        ankle_end = tip + np.array([0, lift, 0])
        if d["paw"] == "pad":
            rr = [1.35, 1.25, 1.05, 0.95, 0.95]
        elif front:
            rr = [1.35, 1.15, 0.75, 0.55, 0.55]
        else:
            rr = [2.3, 2.0, 0.85, 0.5, 0.5]
        pts, radii = [above, top, knee, hock, ankle_end], [(R * k, R * k * 1.1) for k in rr]
        if self.pattern_detail == "stripes":
            pts, radii = mesh.resample(pts, radii, 13)
        p = tube(pts, radii, 6)

        def weights(v):
            w = chain_weights(v, [top, knee, hock, ankle_end], [up, low, foot])
            out = []
            for pos, pairs in zip(v, w):
                s = float(np.clip((pos[1] - top[1]) / max(above[1] - top[1], 1e-6) + 0.2, 0, 0.7))
                out.append([(b, wt * (1 - s)) for b, wt in pairs] + [(parent, s)])
            return out

        self.add(p, "leg", weights)
        if d["paw"] == "pad":
            # The thigh or the forearm's bulk, bound to the upper bone.
            c = top + (knee - top) * 0.4
            side = 1 if leg[1] == "l" else -1
            bulk = ellipsoid(c, (0.5 * np.linalg.norm(knee - top), 1.35 * R, 1.7 * R), 6, 4,
                             axis=(knee - top) / np.linalg.norm(knee - top))
            bulk.moved((side * -0.1 * R, 0, 0))
            self.add(bulk, "leg", lambda v: [[(up, 0.8), (parent, 0.2)]] * len(v))
        kind = d["paw"]
        if kind == "hoof":
            hoof = tube([tip + np.array([0, lift * 1.05, 0]), tip + np.array([0, 0.0, 0.1 * R])],
                        [(0.62 * R, 0.7 * R), (0.75 * R, 0.85 * R)], 6)
            self.add(hoof, "hoof", [(foot, 1.0)])
        elif kind == "pad":
            pad = tube([tip + np.array([0, lift * 1.1, 0]), tip + np.array([0, 0.001, 0.05 * R])],
                       [(1.0 * R, 1.05 * R), (1.1 * R, 1.2 * R)], 8)
            self.add(pad, "paw", [(foot, 1.0)])
        else:
            c = tip + np.array([0, 0.5 * R, 0.7 * R])
            self.add(ellipsoid(c, (1.25 * R, 0.9 * R, 0.6 * R), 6, 4), "paw", [(foot, 1.0)])

    def _tail(self):
        kind, tl, _ = self.d["tail"]
        pts = self.tail_pts
        chain = list(pts)
        bones = ["tail_1", "tail_2", "tail_3"]
        end = pts[-1]

        def wts(v):
            return chain_weights(v, chain, bones)

        size = self.d["height"]
        if kind == "bushy":
            u = np.linspace(0, 1, 7)
            c = np.array([np.interp(x, [0, 1 / 3, 2 / 3, 1], pts[:, k]) for x in u for k in range(3)]).reshape(7, 3)
            rad = 0.24 * tl * np.array([0.3, 0.55, 0.8, 0.9, 0.8, 0.5, 0.0])
            self.add(tube(c, np.stack([rad, rad * 1.1], 1), 7), "tail", wts)
        elif kind in ("thin", "tuft"):
            u = np.linspace(0, 1, 5)
            c = np.array([np.interp(x, [0, 1 / 3, 2 / 3, 1], pts[:, k]) for x in u for k in range(3)]).reshape(5, 3)
            r0 = 0.028 * size if kind == "thin" else 0.02 * size
            rad = r0 * np.array([1.0, 0.8, 0.6, 0.45, 0.2 if kind == "thin" else 0.35])
            self.add(tube(c, np.stack([rad, rad], 1), 5), "tail", wts)
            if kind == "tuft":
                direction = (pts[-1] - pts[-2]) / np.linalg.norm(pts[-1] - pts[-2])
                tuft = ellipsoid(end + direction * 0.04 * size, (0.07 * size, 0.035 * size, 0.035 * size), 6, 4,
                                 axis=direction)
                self.add(tuft, "tuft", [("tail_3", 1.0)])
        elif kind == "curly":
            base = pts[0]
            k = np.linspace(0, 1, 10)
            ang = k * 3.2 * math.pi
            rr = 0.05 * (1 - 0.4 * k) * size / 0.7
            c = base + np.stack([rr * np.sin(ang) * 0.8, 0.03 * size * np.sin(ang * 0.5) + rr * (np.cos(ang) - 1),
                                 -0.12 * size * k - rr * 0.3], 1)
            chain = [c[0], c[3], c[6], c[-1]]
            rad = 0.016 * size / 0.7 * (1 - 0.5 * k)
            self.add(tube(c, np.stack([rad, rad], 1), 5), "tail", lambda v: chain_weights(v, chain, bones))
        else:  # stub
            self.add(cone(pts[0], pts[1] + (pts[1] - pts[0]) * 0.3, (0.08 * size, 0.06 * size), 6, steps=2),
                     "tail", [("tail_1", 1.0)])

    def _ears(self):
        kind, el = self.d["ears"]
        for side in (1, -1):
            bone = "ear_l" if side == 1 else "ear_r"
            j = self.rest[bone]
            s = np.array([side, 1, 1])
            if kind == "pointed":
                out = np.array([0.32, 0.93, -0.12]) * s
                p = tube([j - out * 0.2 * el, j + out * 0.45 * el, j + out * el], [(0.32 * el, 0.09 * el),
                         (0.26 * el, 0.07 * el), (0, 0)], 4, side=(1, -0.3 * side, 0), phase=0)
            elif kind == "side":
                out = np.array([0.92, 0.3, -0.2]) * s
                p = tube([j - out * 0.1 * el, j + out * 0.35 * el, j + out * 0.8 * el, j + out * el],
                         [(0.16 * el, 0.06 * el), (0.24 * el, 0.06 * el), (0.16 * el, 0.04 * el), (0, 0)], 5,
                         side=(0, 0.3, 1))
            elif kind == "floppy":
                pts = [j - np.array([0.1 * el * side, -0.05 * el, 0]), j + np.array([0.3 * side, 0.12, 0.0]) * el,
                       j + np.array([0.45 * side, -0.35, 0.08]) * el, j + np.array([0.42 * side, -0.85, 0.12]) * el]
                p = tube(pts, [(0.2 * el, 0.06 * el), (0.3 * el, 0.08 * el), (0.32 * el, 0.06 * el), (0.12 * el, 0.03 * el)],
                         5, side=(0, 0, 1))
            elif kind == "round":
                c = j + np.array([0.2 * side, 0.3, -0.05]) * el
                p = ellipsoid(c, (0.55 * el, 0.6 * el, 0.22 * el), 6, 4, axis=(0.3 * side, 1, 0), side=(1, -0.3 * side, 0))
            else:  # big: the elephant's flap, behind the face and hanging down
                c = j + np.array([0.3 * side, -0.42, -0.15]) * el
                p = ellipsoid(c, (0.55 * el, 0.45 * el, 0.05 * el), 10, 6, axis=(0.15 * side, 1, -0.1), side=(0, 0, 1))
            self.add(p, "ear", [(bone, 1.0)])

    def _antlers(self):
        hh, H = self.hh, self.d["height"]
        size = 0.5 * H
        for side in (1, -1):
            s = np.array([side, 1, 1])
            base = self.head_at(0.18, 0.85 * hh, side * 0.45 * self.hw)
            beam = [base, base + np.array([0.16, 0.3, -0.12]) * size * s, base + np.array([0.32, 0.62, -0.1]) * size * s,
                    base + np.array([0.38, 0.92, 0.05]) * size * s, base + np.array([0.36, 1.12, 0.22]) * size * s]
            self.add(tube(beam, [(0.032 * size, 0.032 * size), (0.028 * size, 0.028 * size), (0.024 * size, 0.024 * size),
                                 (0.018 * size, 0.018 * size), (0.0, 0.0)], 5), "horn", [("head", 1.0)])
            for k, (at, direction, length) in enumerate(((0.25, (0.1, 0.35, 0.9), 0.32), (0.55, (0.1, 0.5, 0.85), 0.3),
                                                          (0.78, (0.25, 0.75, 0.6), 0.26))):
                i = int(at * (len(beam) - 1))
                frac = at * (len(beam) - 1) - i
                p0 = beam[i] + (beam[i + 1] - beam[i]) * frac
                tip = p0 + np.array(direction) * s * length * size
                self.add(cone(p0, tip, (0.02 * size, 0.02 * size), 4, bend=np.array([0, 0.05, 0]) * size),
                         "horn", [("head", 1.0)])

    def _goat_horns(self):
        hh = self.hh
        for side in (1, -1):
            base = self.head_at(0.26, 0.85 * hh, side * 0.35 * self.hw)
            k = np.linspace(0, 1, 6)
            ang = np.radians(70 - 150 * k)
            R = 0.17
            # An arc sweeping up and back over the neck, spreading a little.
            c = base + np.stack([side * 0.07 * k, R * (np.sin(ang) - np.sin(np.radians(70))),
                                 R * (np.cos(ang) - np.cos(np.radians(70))) - 0.02], 1)
            c[:, 1] += 0.1 * k * (1 - k) * 2
            rad = 0.03 * (1 - 0.85 * k)
            self.add(tube(c, np.stack([rad, rad], 1), 5), "horn", [("head", 1.0)])

    def _rhino_horns(self):
        hl, hh, sf = self.hl, self.hh, self.sf
        for at, length, radius, lean in ((0.9, 0.62 * hl, 0.12 * hl, 0.35), (0.66, 0.28 * hl, 0.09 * hl, 0.1)):
            base = self.head_at(at, (-0.4 * (1 - sf) + 0.6 * sf) * hh)
            tip = base + (self.up * 1.0 + self.fwd * lean) / np.linalg.norm(self.up + self.fwd * lean) * length
            self.add(cone(base, tip, (radius, radius * 1.2), 6, bend=-self.fwd * 0.12 * length, steps=3),
                     "horn", [("head", 1.0)])

    def _tusks(self, length, radius, sweep, at=None):
        """Tusks from the sides of the mouth, down and forward out of it, then swept up
        and forward by `sweep` (x unused, y up, z forward) of their length."""
        hh, hw = self.hh, self.hw
        s_at = self.s_stop + 0.15 if at is None else at
        for side in (1, -1):
            base = self.head_at(s_at, -0.5 * hh * (1 - self.sf) - 0.45 * self.sf * hh, side * 0.5 * self.sf * hw)
            dirn = self.fwd * 0.75 + np.array([0.12 * side, -0.45, 0])
            dirn /= np.linalg.norm(dirn)
            tip = base + dirn * length + np.array([0, sweep[1], sweep[2]]) * length * 0.9
            self.add(cone(base, tip, (radius, radius), 6, bend=np.array([0, -0.15, 0]) * length, steps=4),
                     "tusk", [("head", 1.0)])

    def _trunk(self):
        p = self.trunk_pts
        k = np.linspace(0, 1, 12)
        idx = np.linspace(0, len(p) - 1, 12)
        c = np.array([[np.interp(i, np.arange(len(p)), p[:, a]) for a in range(3)] for i in idx])
        rad = self.hw * (0.32 - 0.2 * k)
        rad[-1] *= 0.8
        chain = list(p)
        self.add(tube(c, np.stack([rad, rad * 1.05], 1), 7), "trunk",
                 lambda v: chain_weights(v, chain, ["trunk_1", "trunk_2", "trunk_3", "trunk_4"]))

    def _mane(self):
        nl, _, nr = self.d["neck"]
        base, head = self.rest["neck"], self.rest["head"]
        back_of_head = self.head_at(0.12, 0.1 * self.hh)
        pts = [base - self.neck_dir * 0.5 * self.gd + np.array([0, -0.05, 0]), base + self.neck_dir * 0.2 * nl,
               base + self.neck_dir * 0.6 * nl, back_of_head, self.head_at(0.3, 0.05 * self.hh)]
        radii = [(1.8 * nr, 2.2 * nr), (2.3 * nr, 2.6 * nr), (2.6 * nr, 2.7 * nr), (2.2 * self.hw, 2.1 * self.hh),
                 (1.4 * self.hw, 1.4 * self.hh)]
        seg = 14
        bumps = np.ones((5, seg))
        bumps[:, ::2] = 1.22
        bumps *= 1 + 0.1 * (self.rng.random((5, seg)) * 2 - 1)
        chain = [pts[0], base + self.neck_dir * 0.1 * nl, head, head + self.fwd * 0.3 * self.hl]
        self.add(tube(pts, radii, seg, bumps=bumps), "mane", lambda v: chain_weights(v, chain, ["chest", "neck", "head"]))
        # A shaggy bib down the chest.
        bib = mesh.lump(base + np.array([0, -0.55 * self.gd, 0.05 * self.gd]), (1.2 * nr, 1.6 * nr, 1.3 * nr), self.rng, 0.25)
        self.add(bib, "mane", [("chest", 0.6), ("neck", 0.4)])

    def _ridge(self, height, region, up_to):
        """A crest along the top of the neck (and the back): the zebra's mane, the boar's bristles."""
        nl, _, nr = self.d["neck"]
        base = self.rest["neck"]
        start = np.array([0, self.torso_top, self.zf - (0.5 if region == "bristles" else 0.25) * self.L])
        top_of_neck = lambda u: base + self.neck_dir * nl * u + np.array([0, 1.0, 0]) * nr * 0.9
        pts = [start, top_of_neck(0.1), top_of_neck(0.5), top_of_neck(up_to)]
        seg = 6
        bumps = None
        if region == "bristles":
            bumps = np.ones((4, seg)) * (1 + 0.2 * (self.rng.random((4, seg)) * 2 - 1))
        p = tube(pts, [(0.02 * height / 0.08, height), (0.022 * height / 0.08, height * 1.1),
                       (0.02 * height / 0.08, height), (0.01, height * 0.5)], seg, bumps=bumps)
        head = self.rest["head"]
        chain = [start, base, head, head + self.fwd * 0.3 * self.hl]
        self.add(p, region, lambda v: chain_weights(v, chain, ["chest", "neck", "head"]))

    def _fangs(self):
        hh, hw, sf = self.hh, self.hw, self.sf
        size = min(0.22 * sf * hh + 0.004, 0.012 * self.d["height"] / 0.7)
        for side in (1, -1):
            top = self.head_at(0.9, -0.44 * (1 - sf) * hh - 0.55 * sf * hh, side * 0.45 * sf * hw)
            self.add(cone(top, top - self.up * 2.2 * size, (size * 0.6, size * 0.6), 4), "teeth", [("head", 1.0)])
            low = self.head_at(0.84, -0.44 * (1 - sf) * hh - 0.85 * sf * hh, side * 0.4 * sf * hw)
            self.add(cone(low, low + self.up * 1.6 * size, (size * 0.5, size * 0.5), 4), "teeth", [("jaw", 1.0)])

    # --- colour ---------------------------------------------------------------------------------

    def _paint(self):
        c = self.d["colors"]
        patterns = self.d["patterns"]
        base = {"torso": "coat", "neck": "coat", "head": "coat", "jaw": "coat", "leg": "coat", "paw": "coat",
                "tail": "coat", "ear": "coat", "eye": "eye", "nose": "nose", "hoof": "hoof", "horn": "horn",
                "tusk": "ivory", "trunk": "coat", "mane": "dark", "crest": "accent", "bristles": "accent",
                "tuft": "accent", "wool": "accent", "beard": "coat", "teeth": "ivory"}
        if "mane" in self.d["features"]:
            base["tuft"] = "dark"
        hip_h = self.rest["leg_bl_upper"][1]
        spots = self._spot_centres() if "spots" in patterns else None
        for p in self.parts:
            region = p.region
            col = np.tile(np.array(c[base[region]], dtype=np.float64), (len(p.tris), 1))
            n, x = p.normals(), p.centres()
            along = lambda pts: np.einsum("ij,j->i", pts - self.rest["head"], self.fwd) / self.hl + 0.2
            face_s = along(x)
            snout = face_s > self.s_stop
            if region == "ear":
                inner = np.einsum("ij,j->i", n, self.fwd) > 0.35
                col[inner] = c["inner_ear"]
            furry = region in ("torso", "neck", "head", "jaw", "leg", "tail", "trunk")
            if "belly" in patterns and region in ("torso", "neck", "jaw"):
                col[n[:, 1] < -0.35] = c["belly"]
            if "belly" in patterns and region == "leg":
                inner = (n[:, 1] < -0.2) & (x[:, 1] > hip_h * 0.7)
                col[inner] = c["belly"]
            if "saddle" in patterns and region in ("torso", "neck", "tail"):
                back = (n[:, 1] > 0.45) & (x[:, 2] < self.zf + 0.1) & (x[:, 2] > self.zr - 0.3)
                if region == "neck":
                    back = n[:, 1] > 0.6
                if region == "tail":
                    back = np.einsum("ij,j->i", n, [0, 1, 0]) > 0.2
                col[back] = c["accent"]
            if "rump patch" in patterns and region in ("torso", "tail"):
                rump = (x[:, 2] < self.zr + 0.05) & (n[:, 1] > -0.6) & (np.abs(n[:, 0]) < 0.75)
                col[rump] = c["belly"]
            if "stripes" in patterns and furry:
                col[self._stripes(region, x, n, p)] = c["accent"]
            if spots is not None and region in ("torso", "neck", "head", "leg", "tail", "ear"):
                gap = np.linalg.norm(x[:, None, :] - spots[None, :, :3], axis=2) - spots[None, :, 3]
                col[gap.min(axis=1) < 0] = c["accent"]
            if "points" in patterns:
                if region in ("head",):
                    col[snout & (face_s > self.s_stop + 0.05)] = c["accent"]
                    brow = (face_s > self.s_stop - 0.14) & (face_s < self.s_stop - 0.04) & (n[:, 1] > 0.5) & (np.abs(x[:, 0]) > 0.2 * self.hw)
                    col[brow] = c["accent"]
                if region == "jaw":
                    col[:] = c["accent"]
                if region in ("leg", "paw"):
                    col[x[:, 1] < 0.35 * hip_h] = c["accent"]
                if region == "torso":
                    chest = (x[:, 2] > self.zf) & (n[:, 1] < 0.3)
                    col[chest] = c["accent"]
            if "socks" in patterns and region in ("leg", "paw"):
                col[x[:, 1] < 0.42 * hip_h] = c["dark"]
            if "muzzle" in patterns:
                if region == "head":
                    col[snout] = c["accent"]
                if region == "jaw":
                    col[:] = c["accent"]
            if "mask" in patterns and region in ("head", "jaw"):
                low = np.einsum("ij,j->i", x - self.rest["head"], self.up) < -0.1 * self.hh
                col[(low & (face_s > 0.15)) | (region == "jaw")] = c["belly"]
            if "blaze" in patterns:
                if region == "torso":
                    col[(x[:, 2] > self.zf - 0.1 * self.L) & (n[:, 1] < 0.2) & (np.abs(n[:, 0]) < 0.7)] = c["belly"]
                if region == "neck":
                    col[np.einsum("ij,j->i", n, self.neck_dir * [1, -1, 1] * [0, 0, 1]) > 0.2] = c["belly"]
                if region == "head":
                    top = (np.abs(x[:, 0]) < 0.22 * self.hw) & (n[:, 1] > 0.5) & (face_s > 0.2)
                    col[top] = c["belly"]
            if "tail tip" in patterns and region == "tail":
                col[p.u > 0.72] = c["accent"]
            if "wrinkles" in patterns and region in ("torso", "leg", "trunk", "neck"):
                band = np.floor(p.u * (8 if region != "trunk" else 22)).astype(int) % 2 == 1
                col[band] = col[band] * 0.9
            # The mouth shows where the jaw opens: the snout's underside, the jaw's top.
            if region == "head":
                under = snout & (np.einsum("ij,j->i", n, self.up) < -0.55) & (face_s > self.s_stop + 0.08)
                col[under] = c["mouth"]
            if region == "jaw":
                col[np.einsum("ij,j->i", n, self.up) > 0.55] = c["mouth"]
            # A little life in flat colours: each face a shade lighter or darker.
            if region not in ("eye", "nose", "teeth"):
                col = col * (0.95 + 0.1 * self.rng.random((len(col), 1)))
            if self.remains and region not in ("eye", "teeth", "horn", "tusk", "hoof"):
                grey = col.mean(axis=1, keepdims=True)
                col = (col * 0.7 + grey * 0.3) * 0.72
                if region == "torso":
                    wound = (n[:, 0] > 0.55) & (np.abs(x[:, 2]) < 0.22 * self.L) & (x[:, 1] > self.yc - 0.2 * self.gd)
                    col[wound] = (0.45, 0.06, 0.05)
            p.colors = np.clip(col, 0, 1)

    def _stripes(self, region, x, n, p):
        """Every other ring of a tube: upright bands on the body and neck, rings round the legs."""
        band = lambda count: np.floor(p.u * count).astype(int) % 2 == 1
        if region == "torso":
            return band(24) & (n[:, 1] > -0.75)
        if region == "neck":
            return band(10) & (np.einsum("ij,j->i", n, [0, 1, 0]) > -0.9)
        if region == "leg":
            return band(12) & (x[:, 1] > 0.15 * self.rest["leg_bl_upper"][1])
        if region == "head":
            s = np.einsum("ij,j->i", x - self.rest["head"], self.fwd) / self.hl + 0.2
            return (np.sin(2 * math.pi * s * 9) > 0.2) & (s < self.s_stop)
        if region == "tail":
            return p.u > 0.9
        return np.zeros(len(x), dtype=bool)

    def _spot_centres(self):
        """Black spots scattered over the coat: (x, y, z, radius) rows."""
        pts = []
        for p in self.parts:
            if p.region in ("torso", "neck", "head", "leg", "tail", "ear"):
                share = {"torso": 34, "neck": 8, "head": 4, "leg": 4, "tail": 3, "ear": 1}[p.region]
                c = p.centres()
                pick = self.rng.choice(len(c), size=min(share, len(c)), replace=False)
                for i in pick:
                    pts.append(list(c[i]) + [0.035 + 0.02 * self.rng.random()])
        return np.array(pts)

    # --- what the scene needs to know -------------------------------------------------------------

    def fit(self):
        """Sizes for the colliders and the scene's points, from the built body."""
        verts = np.concatenate([p.verts for p in self.parts])
        body = np.concatenate([p.verts for p in self.parts if p.region in ("torso", "wool", "neck", "head", "mane")])
        front = float(body[:, 2].max())
        back = float(min(body[:, 2].min(), self.zr - 0.3 * self.gd))
        radius = float(max(self.gw, self.gd) * 1.02)
        return {
            "front": front, "back": back, "top": float(verts[:, 1].max()),
            "body_radius": radius, "body_y": float(self.centre_y(0.0)),
            "legs": (float(2 * self.gw * 0.95), float(self.centre_y(0.0) - self.gd * 0.6),
                     float(self.tip["fl"][2] - self.tip["bl"][2] + 4 * self.d["leg"])),
            "legs_z": float((self.tip["fl"][2] + self.tip["bl"][2]) / 2),
            "mouth": [float(v) for v in self.head_at(1.0, -0.5 * self.hh)], "width": float(2 * self.gw),
        }
