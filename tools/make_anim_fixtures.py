#!/usr/bin/python3
"""Writes the animation test fixtures: small glTF 2.0 binaries (.glb) whose every
number is chosen by hand, so that the tests can check what the loader and the
players make of them.

    /usr/bin/python3 tools/make_anim_fixtures.py [out_dir]   (default tests/fixtures/anim)

Standard library only; the output is byte-identical on every run. Values are
written in glTF's own space (right-handed, -X to the model's right); the engine
negates X when it loads them.

two_bone.glb     a skinned strip on a two-bone skeleton (Rig/lower/upper), a
                 material with a 2 x 2 texture, a node placed by a matrix, and clips:
                 rise  (1 s)  lower moves up from y 0 to 1, linear
                 hold  (2 s)  lower stays at y 5
                 bend  (1 s)  upper turns 0 -> 90 degrees about Z, linear;
                              lower steps x 0, 1, 2 at 0, 0.5, 1 s
                 wave  (2 s)  upper's scale x goes 1 -> 3, linear
                 idle  (0 s)  a one-key pose of upper
                 flip  (0 s)  bend's end pose, stored as the opposite quaternion
camera_path.glb  a root node "." (the animated object itself) flying
                 fly   (2 s)  z 0 -> 10, linear; turning 0 -> 90 degrees about Y
quadruped40.glb  a 40-bone quadruped skeleton with a skinned box per bone and
                 three clips (idle, walk, run) of 1 s at 30 keys a second: the
                 animator benchmark's character
"""
import json
import math
import os
import struct
import sys
import zlib

FLOAT, UBYTE, USHORT = 5126, 5121, 5123
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963


class Glb:
    """Collects buffer views and accessors in one binary buffer."""

    def __init__(self):
        self.gltf = {"asset": {"version": "2.0", "generator": "hound make_anim_fixtures"},
                     "buffers": [], "bufferViews": [], "accessors": []}
        self.bin = bytearray()

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        v = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            v["target"] = target
        self.bin += data
        self.gltf["bufferViews"].append(v)
        return len(self.gltf["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, normalized=False, target=None, bounds=False):
        """values: a list of tuples (or numbers for SCALAR)."""
        n = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [x for v in values for x in (v if isinstance(v, (tuple, list)) else (v,))]
        assert len(flat) == n * len(values)
        fmt = {FLOAT: "f", UBYTE: "B", USHORT: "H"}[component]
        view = self.view(struct.pack("<%d%s" % (len(flat), fmt), *flat), target)
        a = {"bufferView": view, "componentType": component, "count": len(values), "type": kind}
        if normalized:
            a["normalized"] = True
        if bounds:
            cols = [flat[i::n] for i in range(n)]
            a["min"] = [min(c) for c in cols]
            a["max"] = [max(c) for c in cols]
        self.gltf["accessors"].append(a)
        return len(self.gltf["accessors"]) - 1

    def write(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.gltf["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.gltf, sort_keys=True, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        chunks = struct.pack("<II", len(text), 0x4E4F534A) + text
        chunks += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, 12 + len(chunks)) + chunks)


def png(width, height, rgba_rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def quat_axis(degrees, axis):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def translate(x, y, z):
    # Column-major, as glTF stores matrices.
    return (1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1)


def clip(g, name, channels):
    """channels: (node, path, interpolation, times, values, kind)."""
    samplers, chans = [], []
    for node, path, interp, times, values, kind in channels:
        samplers.append({"input": g.accessor(times, "SCALAR", bounds=True),
                         "output": g.accessor(values, kind), "interpolation": interp})
        chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
    g.gltf.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": chans})


def two_bone(path):
    g = Glb()
    # A strip 0.5 wide and 2 tall: rows at y 0, 1, 2, bound to lower, both, upper.
    rows = [0.0, 1.0, 2.0]
    positions = [(x, y, 0.0) for y in rows for x in (-0.25, 0.25)]
    normals = [(0.0, 0.0, 1.0)] * 6
    uvs = [(u, 1.0 - y / 2) for y in rows for u in (0.0, 1.0)]
    colors = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255),
              (255, 255, 0, 255), (0, 255, 255, 128)]
    joints = [(0, 0, 0, 0)] * 2 + [(0, 1, 0, 0)] * 2 + [(1, 0, 0, 0)] * 2
    weights = [(1.0, 0.0, 0.0, 0.0)] * 2 + [(0.5, 0.5, 0.0, 0.0)] * 2 + [(1.0, 0.0, 0.0, 0.0)] * 2
    indices = [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4]
    attributes = {
        "POSITION": g.accessor(positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
        "NORMAL": g.accessor(normals, "VEC3", target=ARRAY_BUFFER),
        "TEXCOORD_0": g.accessor(uvs, "VEC2", target=ARRAY_BUFFER),
        "COLOR_0": g.accessor(colors, "VEC4", UBYTE, normalized=True, target=ARRAY_BUFFER),
        "JOINTS_0": g.accessor(joints, "VEC4", UBYTE, target=ARRAY_BUFFER),
        "WEIGHTS_0": g.accessor(weights, "VEC4", target=ARRAY_BUFFER),
    }
    g.gltf["meshes"] = [{"name": "Strip", "primitives": [{
        "attributes": attributes, "indices": g.accessor(indices, "SCALAR", USHORT, target=ELEMENT_ARRAY_BUFFER),
        "material": 0, "mode": 4}]}]
    image = png(2, 2, [[255, 0, 0, 255, 0, 255, 0, 255], [0, 0, 255, 255, 255, 255, 255, 128]])
    g.gltf["images"] = [{"name": "Checker", "bufferView": g.view(image), "mimeType": "image/png"}]
    g.gltf["textures"] = [{"source": 0}]
    g.gltf["materials"] = [{"name": "Fur", "pbrMetallicRoughness": {
        "baseColorFactor": [0.8, 0.6, 0.4, 1.0], "baseColorTexture": {"index": 0}}, "doubleSided": True}]
    g.gltf["skins"] = [{"name": "Skeleton", "joints": [1, 2], "skeleton": 1,
                        "inverseBindMatrices": g.accessor([translate(0, 0, 0), translate(0, -1, 0)], "MAT4")}]
    # marker: 0.5 along +X (the model's left) and 0.25 up from upper, turned 90 degrees about +Y.
    c, s = 0.0, 1.0
    marker = (c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0.5, 0.25, 0, 1)
    g.gltf["nodes"] = [
        {"name": "Rig", "children": [1, 3]},
        {"name": "lower", "children": [2]},
        {"name": "upper", "translation": [0.0, 1.0, 0.0], "children": [4]},
        {"name": "Body", "mesh": 0, "skin": 0},
        {"name": "marker", "matrix": list(marker)},
    ]
    g.gltf["scenes"] = [{"nodes": [0]}]
    g.gltf["scene"] = 0
    clip(g, "rise", [(1, "translation", "LINEAR", [0.0, 1.0], [(0.0, 0.0, 0.0), (0.0, 1.0, 0.0)], "VEC3")])
    clip(g, "hold", [(1, "translation", "LINEAR", [0.0, 2.0], [(0.0, 5.0, 0.0), (0.0, 5.0, 0.0)], "VEC3")])
    clip(g, "bend", [
        (2, "rotation", "LINEAR", [0.0, 1.0], [quat_axis(0, (0, 0, 1)), quat_axis(90, (0, 0, 1))], "VEC4"),
        (1, "translation", "STEP", [0.0, 0.5, 1.0], [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (2.0, 0.0, 0.0)], "VEC3"),
    ])
    clip(g, "wave", [(2, "scale", "LINEAR", [0.0, 2.0], [(1.0, 1.0, 1.0), (3.0, 1.0, 1.0)], "VEC3")])
    clip(g, "idle", [(2, "rotation", "LINEAR", [0.0], [quat_axis(30, (1, 0, 0))], "VEC4")])
    # bend's last pose written as the other quaternion of the same turn (w < 0).
    clip(g, "flip", [(2, "rotation", "LINEAR", [0.0], [tuple(-x for x in quat_axis(90, (0, 0, 1)))], "VEC4")])
    g.write(path)


def camera_path(path):
    g = Glb()
    g.gltf["nodes"] = [{"name": "."}]
    g.gltf["scenes"] = [{"nodes": [0]}]
    g.gltf["scene"] = 0
    clip(g, "fly", [
        (0, "translation", "LINEAR", [0.0, 2.0], [(0.0, 2.0, 0.0), (0.0, 2.0, 10.0)], "VEC3"),
        (0, "rotation", "LINEAR", [0.0, 2.0], [quat_axis(0, (0, 1, 0)), quat_axis(90, (0, 1, 0))], "VEC4"),
    ])
    g.write(path)


# The benchmark's quadruped: name, parent, offset from the parent (metres).
QUADRUPED = [("root", None, (0, 0, 0)), ("pelvis", "root", (0, 0.9, -0.4)), ("spine_1", "pelvis", (0, 0.05, 0.2)),
             ("spine_2", "spine_1", (0, 0.02, 0.2)), ("spine_3", "spine_2", (0, 0.02, 0.2)),
             ("chest", "spine_3", (0, 0.0, 0.2)), ("neck_1", "chest", (0, 0.15, 0.15)),
             ("neck_2", "neck_1", (0, 0.12, 0.1)), ("head", "neck_2", (0, 0.1, 0.1)), ("jaw", "head", (0, -0.08, 0.1)),
             ("ear_l", "head", (0.08, 0.1, 0)), ("ear_r", "head", (-0.08, 0.1, 0)), ("nose", "head", (0, 0, 0.2))]
QUADRUPED += [("tail_%d" % i, "pelvis" if i == 1 else "tail_%d" % (i - 1), (0, 0.02, -0.15)) for i in range(1, 6)]
for leg, parent, side, z in (("fl", "chest", 1, 0.05), ("fr", "chest", -1, 0.05), ("bl", "pelvis", 1, 0), ("br", "pelvis", -1, 0)):
    QUADRUPED += [("leg_%s_upper" % leg, parent, (0.12 * side, -0.1, z)),
                  ("leg_%s_lower" % leg, "leg_%s_upper" % leg, (0, -0.35, 0)),
                  ("leg_%s_foot" % leg, "leg_%s_lower" % leg, (0, -0.3, 0)),
                  ("leg_%s_toe" % leg, "leg_%s_foot" % leg, (0, -0.1, 0.05))]
QUADRUPED += [("whisker_l", "nose", (0.05, 0, 0)), ("whisker_r", "nose", (-0.05, 0, 0)),
              ("brow", "head", (0, 0.06, 0.1)), ("ear_l_tip", "ear_l", (0, 0.06, 0)),
              ("ear_r_tip", "ear_r", (0, 0.06, 0)), ("tongue", "jaw", (0, 0, 0.08))]
assert len(QUADRUPED) == 40, len(QUADRUPED)


def quadruped(path):
    g = Glb()
    index = {name: i for i, (name, _, _) in enumerate(QUADRUPED)}
    world = {}
    for name, parent, offset in QUADRUPED:
        base = world[parent] if parent else (0, 0, 0)
        world[name] = tuple(b + o for b, o in zip(base, offset))
    nodes = []
    for name, parent, offset in QUADRUPED:
        n = {"name": name, "translation": [float(x) for x in offset]}
        kids = [index[c] for c, p, _ in QUADRUPED if p == name]
        if kids:
            n["children"] = kids
        nodes.append(n)
    # One small box per bone, bound to it alone.
    positions, joints, weights, indices = [], [], [], []
    for j, (name, _, _) in enumerate(QUADRUPED):
        cx, cy, cz = world[name]
        first = len(positions)
        for dx in (-0.03, 0.03):
            for dy in (-0.03, 0.03):
                for dz in (-0.03, 0.03):
                    positions.append((cx + dx, cy + dy, cz + dz))
                    joints.append((j, 0, 0, 0))
                    weights.append((1.0, 0.0, 0.0, 0.0))
        for a, b, c in ((0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1),
                        (2, 3, 7), (2, 7, 6), (0, 2, 6), (0, 6, 4), (1, 5, 7), (1, 7, 3)):
            indices += [first + a, first + b, first + c]
    g.gltf["meshes"] = [{"name": "Body", "primitives": [{"attributes": {
        "POSITION": g.accessor(positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
        "JOINTS_0": g.accessor(joints, "VEC4", UBYTE, target=ARRAY_BUFFER),
        "WEIGHTS_0": g.accessor(weights, "VEC4", target=ARRAY_BUFFER)},
        "indices": g.accessor(indices, "SCALAR", USHORT, target=ELEMENT_ARRAY_BUFFER)}]}]
    nodes.append({"name": "Body", "mesh": 0, "skin": 0})
    g.gltf["nodes"] = nodes
    g.gltf["skins"] = [{"joints": list(range(40)), "inverseBindMatrices": g.accessor(
        [translate(*(-x for x in world[name])) for name, _, _ in QUADRUPED], "MAT4")}]
    g.gltf["scenes"] = [{"nodes": [0, 40]}]
    g.gltf["scene"] = 0
    times = [k / 30 for k in range(31)]
    time_accessor = g.accessor(times, "SCALAR", bounds=True)
    for name, amplitude, rate in (("idle", 4, 1), ("walk", 20, 1), ("run", 35, 2)):
        samplers, channels = [], []
        for j, (bone, _, offset) in enumerate(QUADRUPED):
            turn = [quat_axis(amplitude * math.sin(2 * math.pi * rate * t + j * 0.3), (1, 0, 0)) for t in times]
            samplers.append({"input": time_accessor, "output": g.accessor(turn, "VEC4"), "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": j, "path": "rotation"}})
        bob = [(0.0, 0.02 * amplitude / 10 * math.sin(4 * math.pi * t), 0.0) for t in times]
        samplers.append({"input": time_accessor, "output": g.accessor(bob, "VEC3"), "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": index["root"], "path": "translation"}})
        g.gltf.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": channels})
    g.write(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "tests", "fixtures", "anim")
    os.makedirs(out, exist_ok=True)
    two_bone(os.path.join(out, "two_bone.glb"))
    camera_path(os.path.join(out, "camera_path.glb"))
    quadruped(os.path.join(out, "quadruped40.glb"))


if __name__ == "__main__":
    main()
