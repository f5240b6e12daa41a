"""The creatures' skeleton family and the pose arithmetic of their clips.

Every dog and animal has the same bones under the same names (the elephant adds a
trunk), so a dead animal's remains can take its pose bone by bone. Bones rest
without rotation, each bone's local X the creature's left, so bending a joint
forward or back is a turn about X.

Quaternions are (x, y, z, w) arrays; every function works on whole arrays of
frames at once.
"""
import numpy as np

LEGS = ("fl", "fr", "bl", "br")  # front left, front right, back left, back right
LEG_BONES = ("upper", "lower", "foot")


def family(trunk=False):
    """(name, parent) of every bone, parents first."""
    bones = [("root", None), ("pelvis", "root"), ("spine", "pelvis"), ("chest", "spine"), ("neck", "chest"),
             ("head", "neck"), ("jaw", "head"), ("ear_l", "head"), ("ear_r", "head"),
             ("tail_1", "pelvis"), ("tail_2", "tail_1"), ("tail_3", "tail_2")]
    for leg in LEGS:
        parent = "chest" if leg[0] == "f" else "pelvis"
        for part in LEG_BONES:
            bones.append(("leg_%s_%s" % (leg, part), parent))
            parent = "leg_%s_%s" % (leg, part)
    if trunk:
        bones += [("trunk_1", "head"), ("trunk_2", "trunk_1"), ("trunk_3", "trunk_2"), ("trunk_4", "trunk_3")]
    return bones


class Skeleton:
    def __init__(self, bones, rest):
        """bones: (name, parent) parents first; rest: name -> rest place in the model."""
        self.names = [b for b, _ in bones]
        self.index = {b: i for i, b in enumerate(self.names)}
        self.parent = [self.index[p] if p else -1 for _, p in bones]
        self.rest = np.array([rest[b] for b in self.names], dtype=np.float64)
        # Each foot bone's tip (where the paw meets the ground at rest), from the bone.
        self.tips = {}

    def offset(self, name):
        """A bone's rest place from its parent's."""
        i = self.index[name]
        p = self.parent[i]
        return self.rest[i] - (self.rest[p] if p >= 0 else 0)


# --- quaternions ---------------------------------------------------------------------------

def qmul(a, b):
    ax, ay, az, aw = np.moveaxis(np.asarray(a, dtype=np.float64), -1, 0)
    bx, by, bz, bw = np.moveaxis(np.asarray(b, dtype=np.float64), -1, 0)
    return np.stack([aw * bx + ax * bw + ay * bz - az * by,
                     aw * by - ax * bz + ay * bw + az * bx,
                     aw * bz + ax * by - ay * bx + az * bw,
                     aw * bw - ax * bx - ay * by - az * bz], axis=-1)


def qinv(q):
    q = np.asarray(q, dtype=np.float64)
    return q * np.array([-1.0, -1.0, -1.0, 1.0])


def qrot(q, v):
    """Turns vectors v by q (broadcast over frames)."""
    q = np.asarray(q, dtype=np.float64)
    v = np.asarray(v, dtype=np.float64)
    u = q[..., :3]
    w = q[..., 3:4]
    t = 2 * np.cross(u, v)
    return v + w * t + np.cross(u, t)


def axis_angle(axis, degrees):
    """Turns about a fixed axis by an array of angles."""
    a = np.radians(np.asarray(degrees, dtype=np.float64))[..., None]
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    return np.concatenate([np.sin(a / 2) * axis, np.cos(a / 2)], axis=-1)


def rx(degrees):
    return axis_angle((1, 0, 0), degrees)


def ry(degrees):
    return axis_angle((0, 1, 0), degrees)


def rz(degrees):
    return axis_angle((0, 0, 1), degrees)


IDENTITY = np.array([0.0, 0.0, 0.0, 1.0])


class Pose:
    """A clip in the making: every bone's local turn and place at each key time."""

    def __init__(self, skeleton, times):
        self.sk = skeleton
        self.t = np.asarray(times, dtype=np.float64)
        f, n = len(self.t), len(skeleton.names)
        self.rot = np.tile(IDENTITY, (f, n, 1))
        self.pos = np.tile(np.array([skeleton.offset(b) for b in skeleton.names]), (f, 1, 1))
        self.moved = set()  # (bone, "rotation" / "translation") that the clip keys

    def turn(self, bone, q):
        """Adds a local turn to a bone (after the turns already given it)."""
        i = self.sk.index[bone]
        self.rot[:, i] = qmul(self.rot[:, i], np.broadcast_to(q, self.rot[:, i].shape))
        self.moved.add((bone, "rotation"))

    def set_turn(self, bone, q):
        i = self.sk.index[bone]
        self.rot[:, i] = np.broadcast_to(q, self.rot[:, i].shape)
        self.moved.add((bone, "rotation"))

    def shift(self, bone, offset):
        """Moves a bone from its rest place (metres, in its parent's space)."""
        i = self.sk.index[bone]
        self.pos[:, i] = self.pos[:, i] + np.broadcast_to(offset, self.pos[:, i].shape)
        self.moved.add((bone, "translation"))

    def world(self):
        """Every bone's place and turn in the model: (frames, bones, 3), (frames, bones, 4)."""
        f, n = self.rot.shape[:2]
        wp, wr = np.zeros((f, n, 3)), np.zeros((f, n, 4))
        for i, p in enumerate(self.sk.parent):
            if p < 0:
                wp[:, i], wr[:, i] = self.pos[:, i], self.rot[:, i]
            else:
                wp[:, i] = wp[:, p] + qrot(wr[:, p], self.pos[:, i])
                wr[:, i] = qmul(wr[:, p], self.rot[:, i])
        return wp, wr

    def channels(self, node_of):
        """(node, path, times, values) for every keyed property; node_of: bone -> node index."""
        out = []
        for bone in self.sk.names:
            i = self.sk.index[bone]
            if (bone, "translation") in self.moved:
                out.append((node_of[bone], "translation", self.t, self.pos[:, i]))
            if (bone, "rotation") in self.moved:
                q = self.rot[:, i].copy()
                # Neighbouring keys on the same side of the sphere: the short way round.
                for k in range(1, len(q)):
                    if np.dot(q[k], q[k - 1]) < 0:
                        q[k] = -q[k]
                out.append((node_of[bone], "rotation", self.t, q))
        return out

    # --- legs ---------------------------------------------------------------------------

    def place_leg(self, leg, contact, foot_pitch=0.0):
        """Bends a leg so that its paw (the foot bone's tip at rest) touches `contact`
        (frames x 3, model space), the foot turned `foot_pitch` degrees about X from its
        rest direction, measured in the model. Reaches as far as the leg allows."""
        sk = self.sk
        names = ["leg_%s_%s" % (leg, b) for b in LEG_BONES]
        up, low, foot = (sk.index[b] for b in names)
        parent = sk.parent[up]
        tip = sk.rest[foot] + sk.tips[names[2]]
        u0 = sk.rest[low] - sk.rest[up]
        l0 = sk.rest[foot] - sk.rest[low]
        f0 = tip - sk.rest[foot]
        a, b = np.linalg.norm(u0[1:]), np.linalg.norm(l0[1:])

        wp, wr = self.world()
        hip = wp[:, parent] + qrot(wr[:, parent], self.pos[:, up])
        foot_world = qrot(rx(np.broadcast_to(foot_pitch, len(self.t))), f0)
        ankle = np.asarray(contact, dtype=np.float64) - foot_world
        # The ankle seen from the hip, in the parent's space: only y and z matter.
        d = qrot(qinv(wr[:, parent]), ankle - hip)
        angle = lambda y, z: np.arctan2(z, y)
        dist = np.clip(np.hypot(d[:, 1], d[:, 2]), abs(a - b) + 1e-4, a + b - 1e-4)
        phi_t = angle(d[:, 1], d[:, 2])
        # Which way the knee bends: as it does at rest.
        rest_t = sk.rest[foot] - sk.rest[up]
        side = np.sign(_wrap(angle(u0[1], u0[2]) - angle(rest_t[1], rest_t[2])) or 1.0)
        alpha = np.arccos(np.clip((a * a + dist * dist - b * b) / (2 * a * dist), -1, 1))
        phi_u = phi_t + side * alpha
        knee = np.stack([a * np.cos(phi_u), a * np.sin(phi_u)], axis=1)
        target = np.stack([dist * np.cos(phi_t), dist * np.sin(phi_t)], axis=1)
        phi_l = angle(target[:, 0] - knee[:, 0], target[:, 1] - knee[:, 1])
        th_u = _wrap(phi_u - angle(u0[1], u0[2]))
        th_l = _wrap(phi_l - angle(l0[1], l0[2]) - th_u)
        self.set_turn(names[0], rx(np.degrees(th_u)))
        self.set_turn(names[1], rx(np.degrees(th_l)))
        # The foot keeps the turn asked of it in the model, whatever the leg above did.
        lower_world = qmul(wr[:, parent], qmul(rx(np.degrees(th_u)), rx(np.degrees(th_l))))
        self.set_turn(names[2], qmul(qinv(lower_world), rx(np.broadcast_to(foot_pitch, len(self.t)))))



def _wrap(x):
    return (np.asarray(x) + np.pi) % (2 * np.pi) - np.pi
