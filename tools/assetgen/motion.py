"""The creatures' clips, each a small function of time over the skeleton family.

Gaits plant the feet: a paw on the ground moves back at exactly the speed the clip
is played at (the creature's walking or running speed from species.py), and the
legs reach it by inverse kinematics, so feet do not slide. Every other clip keeps
the paws where they stand unless it lifts them. Looping clips end where they
begin.

Angles are degrees. A turn about X tips a bone's front down (the jaw opens, the
neck bows); about Y it looks left; about Z it rolls onto the right side.
"""
import math

import numpy as np

from .skeleton import LEGS, Pose, qmul, qrot, rx, ry, rz

# Stride length against the leg's length, and the share of the stride a foot is
# on the ground: walks overlap their feet, gallops fly.
GAITS = {
    #          k    duty  phases of (fl, fr, bl, br)
    "walk": (1.2, 0.56, (0.25, 0.75, 0.0, 0.5)),
    "trot": (1.7, 0.4, (0.0, 0.5, 0.5, 0.0)),
    "amble": (1.15, 0.5, (0.25, 0.75, 0.0, 0.5)),
    "gallop": (5.0, 0.2, (0.55, 0.45, 0.0, 0.1)),
}


def smooth(x):
    x = np.clip(x, 0, 1)
    return x * x * (3 - 2 * x)


def bump(t, t0, t1, t2):
    """0 before t0, rising to 1 at t1, back to 0 at t2 (smoothly)."""
    return smooth((t - t0) / max(t1 - t0, 1e-9)) * (1 - smooth((t - t1) / max(t2 - t1, 1e-9)))


def frames(length, fps):
    return np.linspace(0, length, max(2, int(round(length * fps))) + 1)


class Clips:
    def __init__(self, creature):
        self.c = creature
        self.sk = creature.skeleton
        self.d = creature.d
        self.tips = {leg: creature.tip[leg] for leg in LEGS}
        self.leg_len = float(np.mean([creature.rest["leg_%s_upper" % leg][1] for leg in LEGS]))

    def pose(self, length, fps=30):
        return Pose(self.sk, frames(length, fps))

    def plant(self, p, legs=LEGS):
        for leg in legs:
            p.place_leg(leg, np.tile(self.tips[leg], (len(p.t), 1)))

    # --- gaits -------------------------------------------------------------------------------

    def gait(self, speed, kind):
        k, duty, phases = GAITS[kind]
        L = self.leg_len
        period = k * L / speed
        fast = kind == "gallop"
        p = self.pose(period, 60)
        t = p.t
        w = 2 * math.pi * t / period
        stance = speed * duty * period
        lift = (0.22 if fast else 0.14) * L
        # The body rises and falls twice a stride at a walk or trot, once at a gallop.
        if fast:
            p.shift("root", np.stack([0 * t, -0.05 * L + 0.06 * L * np.sin(w - 0.6), 0 * t], 1))
            p.turn("pelvis", rx(4 * np.sin(w + 0.4)))
            p.turn("chest", rx(-5 * np.sin(w + 0.4)))
            p.turn("neck", rx(6 * np.sin(w - 0.8)))
            p.turn("tail_1", rx(-18 + 10 * np.sin(w)))
            p.turn("tail_2", rx(8 * np.sin(w - 0.6)))
            for ear in ("ear_l", "ear_r"):
                p.turn(ear, rx(-25 + 0 * t))
        else:
            p.shift("root", np.stack([0 * t, -0.025 * L + 0.012 * L * np.cos(2 * w), 0 * t], 1))
            p.turn("neck", rx(3 * np.cos(2 * w)))
            p.turn("head", rx(-2 * np.cos(2 * w)))
            # The head swings a little with the stride (the legs' bones stay in their plane).
            p.turn("neck", ry(3 * np.sin(w)))
            p.turn("tail_1", ry(12 * np.sin(w)))
            p.turn("tail_2", ry(8 * np.sin(w - 0.7)))
        if "trunk" in self.d["features"]:
            for i in range(1, 5):
                p.turn("trunk_%d" % i, rx(4 * np.sin(w - 0.5 * i)) if not fast else rx(-6 + 5 * np.sin(w - 0.5 * i)))
        steps = []
        for leg, phase in zip(LEGS, phases):
            u = (t / period + phase) % 1.0
            on = u < duty
            s_on = u / duty
            s_off = (u - duty) / (1 - duty)
            dz = np.where(on, stance / 2 - s_on * stance, -stance / 2 + stance * smooth(s_off))
            dy = np.where(on, 0.0, lift * np.sin(math.pi * np.clip(s_off, 0, 1)) ** 0.8)
            contact = np.tile(self.tips[leg], (len(t), 1))
            contact[:, 1] += dy
            contact[:, 2] += dz
            # The toe pushes off late in the stance and folds back in the swing.
            fold = (55 if leg[0] == "b" else 70) if fast else 45
            pitch = np.where(on, 25 * smooth((s_on - 0.6) / 0.4),
                             25 + (fold - 25) * smooth(s_off / 0.3) - (fold + 10) * smooth((s_off - 0.35) / 0.5))
            pitch = np.where(on, pitch, np.minimum(pitch, fold))
            steps.append((leg, contact, pitch, on))
        # Where a foot on the ground is out of the leg's reach, the body sinks until
        # it is not: a few rounds settle it.
        for _ in range(6):
            short = np.zeros(len(t))
            for leg, contact, pitch, on in steps:
                p.place_leg(leg, contact, pitch)
                miss = self._miss(p, leg, contact)
                short = np.maximum(short, np.where(on, miss, 0.0))
            if short.max() < 5e-4:
                break
            # Spread each dip over its neighbours, so that the body does not jolt.
            kernel = np.array([0.25, 0.5, 1.0, 0.5, 0.25])
            padded = np.concatenate([short[-3:-1], short, short[1:3]])  # the clip loops: first and last keys agree
            dip = np.array([np.max(padded[k:k + 5] * kernel) for k in range(len(t))])
            p.shift("root", np.stack([0 * t, -1.1 * dip, 0 * t], 1))
        return p

    def _miss(self, p, leg, contact):
        """How far the placed paw is from where it was asked to be, at each key."""
        wp, wr = p.world()
        foot = self.sk.index["leg_%s_foot" % leg]
        tip = wp[:, foot] + qrot(wr[:, foot], self.sk.tips["leg_%s_foot" % leg])
        return np.linalg.norm(tip - contact, axis=1)

    # --- standing still ------------------------------------------------------------------

    def idle(self, dog):
        length = 2.4
        p = self.pose(length)
        t = p.t
        w = 2 * math.pi * t / length
        p.turn("spine", rx(1.2 * np.sin(w)))
        p.turn("chest", rx(-1.2 * np.sin(w)))
        p.turn("neck", qmul(ry(9 * np.sin(w)), rx(-4 + 3 * np.sin(2 * w))))
        p.turn("head", qmul(ry(6 * np.sin(w - 0.5)), rz(4 * np.sin(w))))
        if dog:
            p.turn("tail_1", qmul(rx(-20 + 0 * t), ry(22 * np.sin(4 * w))))
            p.turn("tail_2", ry(15 * np.sin(4 * w - 0.8)))
            p.turn("jaw", rx(8 + 6 * np.sin(6 * w) ** 2))  # panting
        else:
            p.turn("tail_1", ry(8 * np.sin(w)))
            p.turn("tail_2", ry(6 * np.sin(w - 0.8)))
        p.turn("ear_l", rx(8 * bump(t, 0.6, 0.75, 0.95)))
        p.turn("ear_r", rx(8 * bump(t, 1.5, 1.65, 1.85)))
        if "trunk" in self.d["features"]:
            for i in range(1, 5):
                p.turn("trunk_%d" % i, qmul(rx(5 * np.sin(w - 0.6 * i)), ry(6 * np.sin(w - 0.4 * i))))
        self.plant(p)
        return p

    # --- fighting ----------------------------------------------------------------------------

    def bite(self, length=0.6, lunge=0.18, shake=False):
        p = self.pose(length)
        t = p.t / length
        go = bump(t, 0.0, 0.4, 1.0)
        L = self.leg_len
        p.shift("root", np.stack([0 * t, -0.08 * L * go, lunge * L * go], 1))
        p.turn("pelvis", rx(4 * go))
        p.turn("neck", rx(14 * go))
        p.turn("head", rx(-10 * go))
        jaw = 34 * bump(t, 0.05, 0.28, 0.42) + 22 * bump(t, 0.42, 0.6, 0.85)
        p.turn("jaw", rx(jaw))
        if shake:
            p.turn("neck", ry(28 * np.sin(2 * math.pi * 2.5 * t) * bump(t, 0.15, 0.5, 0.95)))
            p.turn("head", rz(18 * np.sin(2 * math.pi * 2.5 * t - 0.5) * bump(t, 0.15, 0.5, 0.95)))
        for ear in ("ear_l", "ear_r"):
            p.turn(ear, rx(-30 * go))
        p.turn("tail_1", rx(-25 * go))
        self.plant(p)
        return p

    def butt(self, length=0.8):
        p = self.pose(length)
        t = p.t / length
        L = self.leg_len
        down = bump(t, 0.0, 0.35, 0.75)
        thrust = bump(t, 0.3, 0.5, 0.85)
        p.shift("root", np.stack([0 * t, -0.06 * L * down, 0.3 * L * thrust - 0.05 * L * down], 1))
        p.turn("neck", rx(30 * down))
        p.turn("head", rx(18 * down - 30 * bump(t, 0.45, 0.55, 0.8)))
        p.turn("jaw", rx(10 * thrust))
        p.turn("tail_1", rx(-20 * thrust))
        if "trunk" in self.d["features"]:
            for i in range(1, 5):
                p.turn("trunk_%d" % i, rx(-25 * bump(t, 0.25, 0.5, 0.85)))
        self.plant(p)
        return p

    def rear(self, length=1.0):
        """Up on the hind legs, forepaws in the air, and down again with a stamp."""
        p = self.pose(length)
        t = p.t / length
        up = bump(t, 0.0, 0.4, 0.72)
        pitch = 28 if "trunk" not in self.d["features"] else 20
        p.turn("pelvis", rx(-pitch * up))
        p.turn("chest", rx(6 * up))
        p.turn("neck", rx(-10 * up + 20 * bump(t, 0.6, 0.75, 1.0)))
        p.turn("jaw", rx(32 * bump(t, 0.15, 0.4, 0.75)))
        if "trunk" in self.d["features"]:
            for i in range(1, 5):
                p.turn("trunk_%d" % i, rx(-30 * up + 15 * bump(t, 0.65, 0.8, 1.0)))
        # The hind paws stay; the fore paws follow the chest up and paw the air.
        self.plant(p, ("bl", "br"))
        wp, wr = p.world()
        for leg in ("fl", "fr"):
            up_leg = self.sk.index["leg_%s_upper" % leg]
            parent = self.sk.parent[up_leg]
            hip = wp[:, parent] + qrot(wr[:, parent], p.pos[:, up_leg])
            rest_drop = self.tips[leg] - self.c.rest["leg_%s_upper" % leg]
            held = hip + rest_drop * np.array([1, 0.75, 1]) + np.array([0, 0, 0.15 * self.leg_len])
            pawing = np.array([0, 0.08, 0.1]) * self.leg_len * np.sin(2 * math.pi * 3 * t)[:, None]
            air = held + pawing * (1 if leg == "fl" else -1)
            w = smooth(up / 0.6)[:, None]
            target = self.tips[leg] * (1 - w) + air * w
            p.place_leg(leg, target, 40 * up)
        return p

    def pounce(self, length=0.9):
        """The special attack: crouch, leap, land on the prey and bite."""
        p = self.pose(length)
        t = p.t / length
        L = self.leg_len
        crouch = bump(t, 0.0, 0.22, 0.32)
        air = bump(t, 0.22, 0.45, 0.62)
        land = bump(t, 0.55, 0.66, 1.0)
        p.shift("root", np.stack([0 * t, -0.18 * L * crouch + 0.55 * L * air - 0.1 * L * land,
                                  0.9 * L * smooth((t - 0.22) / 0.4) * (1 - smooth((t - 0.7) / 0.3))], 1))
        p.turn("pelvis", rx(-14 * air + 6 * crouch + 8 * land))
        p.turn("neck", rx(-10 * air + 22 * land))
        p.turn("head", rx(-12 * land))
        p.turn("jaw", rx(40 * bump(t, 0.3, 0.55, 0.68) + 25 * bump(t, 0.7, 0.8, 0.95)))
        p.turn("tail_1", rx(-30 * air))
        for ear in ("ear_l", "ear_r"):
            p.turn(ear, rx(-35 * (air + land)))
        wp, wr = p.world()
        for leg in LEGS:
            up_leg = self.sk.index["leg_%s_upper" % leg]
            parent = self.sk.parent[up_leg]
            hip = wp[:, parent] + qrot(wr[:, parent], p.pos[:, up_leg])
            rest = self.tips[leg] - self.c.rest["leg_%s_upper" % leg]
            reach = np.array([0, 0.4, 0.5]) if leg[0] == "f" else np.array([0, 0.55, -0.55])
            flying = hip + rest * np.array([1, 0.0, 1]) + reach * L - np.array([0, 0.5 * L, 0])
            w = smooth(air / 0.7)[:, None]
            target = np.tile(self.tips[leg], (len(t), 1)) * (1 - w) + flying * w
            # Where it lands: the paws come down ahead of where they took off.
            ahead = 0.9 * L * smooth((t - 0.22) / 0.4) * (1 - smooth((t - 0.7) / 0.3))
            target[:, 2] += ahead * (1 - w[:, 0])
            p.place_leg(leg, target, 35 * air)
        return p

    def hit(self, length=0.35):
        p = self.pose(length)
        t = p.t / length
        jolt = bump(t, 0.0, 0.25, 1.0)
        L = self.leg_len
        p.shift("root", np.stack([0.03 * L * jolt, -0.05 * L * jolt, -0.08 * L * jolt], 1))
        p.turn("chest", qmul(rz(-8 * jolt), rx(-6 * jolt)))
        p.turn("neck", qmul(ry(22 * jolt), rx(-12 * jolt)))
        p.turn("head", rz(12 * jolt))
        p.turn("jaw", rx(18 * jolt))
        for ear in ("ear_l", "ear_r"):
            p.turn(ear, rx(-35 * jolt))
        p.turn("tail_1", rx(25 * jolt))
        self.plant(p)
        return p

    # --- the rest of a dog's day -------------------------------------------------------------

    def eat(self, length=2.0):
        p = self.pose(length)
        t = p.t
        w = 2 * math.pi * t / length
        L = self.leg_len
        p.shift("root", np.stack([0 * t, -0.06 * L + 0 * t, -0.05 * L + 0 * t], 1))
        p.turn("pelvis", rx(4 + 0 * t))
        p.turn("neck", rx(52 + 3 * np.sin(4 * w)))
        p.turn("head", rx(22 + 4 * np.sin(4 * w + 1)))
        p.turn("jaw", rx(14 * np.sin(5 * w) ** 2))
        p.turn("tail_1", qmul(rx(-15 + 0 * t), ry(18 * np.sin(3 * w))))
        self.plant(p)
        return p

    def sleep(self, length=3.0):
        p = self.pose(length)
        t = p.t
        w = 2 * math.pi * t / length
        c, L = self.c, self.leg_len
        lie = -(c.centre_y(0.0) - 0.9 * c.gd)
        p.shift("root", np.stack([0 * t, lie + 0.004 * np.sin(w), 0 * t], 1))
        p.turn("spine", rx(1.5 * np.sin(w)))
        p.turn("neck", qmul(rx(20 + 0 * t), ry(18 + 0 * t)))
        p.turn("head", rx(12 + 1.5 * np.sin(w)))
        p.turn("tail_1", ry(45 + 0 * t))
        p.turn("tail_2", ry(35 + 0 * t))
        p.turn("tail_3", ry(25 + 0 * t))
        for ear in ("ear_l", "ear_r"):
            p.turn(ear, rx(-20 + 0 * t))
        for leg in LEGS:
            target = np.tile(self.tips[leg], (len(t), 1))
            if leg[0] == "f":
                target[:, 2] += 0.55 * L
                target[:, 1] += 0.02 * L
                pitch = -80
            else:
                target[:, 2] += 0.35 * L
                target[:, 0] *= 1.6
                target[:, 1] += 0.03 * L
                pitch = -75
            p.place_leg(leg, target, pitch)
        return p

    def death(self, length=1.2):
        """Knees give, the body rolls onto its right side and lies still (the last pose holds)."""
        p = self.pose(length)
        t = p.t / length
        c = self.c
        fall = smooth((t - 0.12) / 0.45)
        settle = bump(t, 0.55, 0.62, 0.8)
        roll = 88 * fall - 5 * settle
        yc = c.centre_y(0.0)
        # Rolled about the feet, the body would sink: lift it by its half-width.
        sink = -0.08 * yc * smooth(t / 0.15) * (1 - fall)
        p.shift("root", np.stack([yc * 0.92 * fall, sink + c.gw * 0.95 * fall, 0 * t], 1))
        p.turn("root", rz(roll))
        p.turn("neck", qmul(rz(18 * fall), rx(-10 * fall)))
        p.turn("head", rz(14 * fall))
        p.turn("jaw", rx(12 * fall))
        p.turn("tail_1", rz(20 * fall))
        p.turn("tail_2", rz(15 * fall))
        for k, leg in enumerate(LEGS):
            limp = (8 + 5 * k) * fall
            p.turn("leg_%s_upper" % leg, rx((limp if leg[0] == "b" else -limp)))
            p.turn("leg_%s_lower" % leg, rx((-1) ** k * 10 * fall))
        if "trunk" in self.d["features"]:
            for i in range(1, 5):
                p.turn("trunk_%d" % i, rz(12 * fall))
        return p

    # --- each creature's set ---------------------------------------------------------------------

    def attack(self):
        kind = self.d["attack"]
        if kind == "bite":
            return self.bite()
        if kind == "butt":
            return self.butt()
        return self.rear()

    def dog(self):
        d = self.d
        return [("idle", self.idle(True)), ("walk", self.gait(d["walk"], "trot")),
                ("run", self.gait(d["speed"], "gallop")), ("attack", self.bite()),
                ("attack2", self.bite(0.65, 0.1, shake=True)), ("spattack", self.pounce()), ("eat", self.eat()),
                ("hit", self.hit()), ("death", self.death()), ("sleep", self.sleep())]

    def animal(self):
        d = self.d
        run = "amble" if "trunk" in d["features"] else "gallop"
        return [("idle", self.idle(False)), ("walk", self.gait(d["walk"], "walk")),
                ("run", self.gait(d["speed"], run)), ("attack", self.attack())]

    def remains(self):
        return [("death", self.death())]
