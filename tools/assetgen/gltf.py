"""A glTF 2.0 binary (.glb) writer on numpy arrays, byte-identical on every run.

Everything is written in glTF's own space: right-handed, +Y up, +Z the model's
front and +X its left (the engine mirrors X when it loads a model). Flat-shaded
meshes carry one colour per face as 8-bit vertex colours (linear, as glTF wants
them); skins put every joint at its rest place without rotation, so an inverse
bind matrix is only a translation.
"""
import json
import struct

import numpy as np

FLOAT, BYTE, UBYTE, SHORT, USHORT, UINT = 5126, 5120, 5121, 5122, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
DTYPES = {FLOAT: "<f4", BYTE: "i1", UBYTE: "u1", SHORT: "<i2", USHORT: "<u2", UINT: "<u4"}


def srgb_to_linear(c):
    c = np.asarray(c, dtype=np.float64)
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def _number(x):
    # Short, stable numbers in the JSON: six significant digits are plenty for
    # bounds and rest poses in metres.
    return float("%.6g" % float(x))


class Glb:
    """Collects buffer views and accessors in one binary buffer."""

    def __init__(self, generator="hound assetgen"):
        self.gltf = {"asset": {"version": "2.0", "generator": generator},
                     "buffers": [], "bufferViews": [], "accessors": [], "nodes": []}
        self.bin = bytearray()
        self._time_accessors = {}

    # --- buffers ---------------------------------------------------------------------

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
        """values: an array of shape (count, n) or (count,) for SCALAR."""
        n = COMPONENTS[kind]
        a = np.ascontiguousarray(np.asarray(values).reshape(-1, n).astype(DTYPES[component]))
        view = self.view(a.tobytes(), target)
        acc = {"bufferView": view, "componentType": component, "count": int(a.shape[0]), "type": kind}
        if normalized:
            acc["normalized"] = True
        if bounds:
            acc["min"] = [_number(x) for x in a.min(axis=0)]
            acc["max"] = [_number(x) for x in a.max(axis=0)]
        self.gltf["accessors"].append(acc)
        return len(self.gltf["accessors"]) - 1

    # --- nodes and meshes --------------------------------------------------------------

    def node(self, name, translation=None, rotation=None, scale=None, mesh=None, skin=None):
        n = {"name": name}
        if translation is not None and any(abs(x) > 0 for x in translation):
            n["translation"] = [_number(x) for x in translation]
        if rotation is not None:
            n["rotation"] = [_number(x) for x in rotation]
        if scale is not None:
            n["scale"] = [_number(x) for x in scale]
        if mesh is not None:
            n["mesh"] = mesh
        if skin is not None:
            n["skin"] = skin
        self.gltf["nodes"].append(n)
        return len(self.gltf["nodes"]) - 1

    def child(self, parent, child):
        self.gltf["nodes"][parent].setdefault("children", []).append(child)

    def material(self, name, color=(1, 1, 1, 1), double_sided=False, blend=False):
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [_number(c) for c in color],
                                                    "metallicFactor": 0.0, "roughnessFactor": 1.0}}
        if double_sided:
            m["doubleSided"] = True
        if blend:
            m["alphaMode"] = "BLEND"
        self.gltf.setdefault("materials", []).append(m)
        return len(self.gltf["materials"]) - 1

    def mesh(self, name, flat, material=None):
        """flat: a FlatMesh (mesh.py). Returns the mesh index."""
        attributes = {
            "POSITION": self.accessor(flat.positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
            "NORMAL": self.accessor(flat.normals, "VEC3", target=ARRAY_BUFFER),
            "COLOR_0": self.accessor(np.round(flat.colors * 255), "VEC4", UBYTE, normalized=True,
                                     target=ARRAY_BUFFER),
        }
        if flat.joints is not None:
            attributes["JOINTS_0"] = self.accessor(flat.joints, "VEC4", UBYTE, target=ARRAY_BUFFER)
            attributes["WEIGHTS_0"] = self.accessor(quantised_weights(flat.weights), "VEC4", UBYTE,
                                                    normalized=True, target=ARRAY_BUFFER)
        count = len(flat.positions)
        index_type = USHORT if count < 65536 else UINT
        primitive = {"attributes": attributes, "mode": 4,
                     "indices": self.accessor(np.arange(count), "SCALAR", index_type, target=ELEMENT_ARRAY_BUFFER)}
        if material is not None:
            primitive["material"] = material
        self.gltf.setdefault("meshes", []).append({"name": name, "primitives": [primitive]})
        return len(self.gltf["meshes"]) - 1

    def skin(self, name, joints, rest_world):
        """joints: node indices; rest_world: (n, 3) rest places of the joints."""
        ibm = np.tile(np.eye(4), (len(joints), 1, 1))
        ibm[:, :3, 3] = -np.asarray(rest_world)
        # glTF stores matrices column by column.
        cols = np.transpose(ibm, (0, 2, 1)).reshape(-1, 16)
        self.gltf.setdefault("skins", []).append(
            {"name": name, "joints": list(joints), "inverseBindMatrices": self.accessor(cols, "MAT4")})
        return len(self.gltf["skins"]) - 1

    def scene(self, roots):
        self.gltf["scenes"] = [{"nodes": list(roots)}]
        self.gltf["scene"] = 0

    # --- clips --------------------------------------------------------------------------

    def times(self, times):
        """One accessor per distinct key-time array, shared by every channel keyed on it."""
        key = tuple(np.round(np.asarray(times, dtype=np.float64), 6))
        if key not in self._time_accessors:
            self._time_accessors[key] = self.accessor(np.asarray(times), "SCALAR", bounds=True)
        return self._time_accessors[key]

    def clip(self, name, channels):
        """channels: (node, path, times, values). Rotations are (x, y, z, w) and go in
        normalised 16-bit integers; translations and scales in floats."""
        samplers, out = [], []
        for node, path, times, values in channels:
            values = np.asarray(values, dtype=np.float64)
            if path == "rotation":
                values = values / np.linalg.norm(values, axis=1, keepdims=True)
                output = self.accessor(np.round(values * 32767), "VEC4", SHORT, normalized=True)
            else:
                output = self.accessor(values, "VEC3")
            samplers.append({"input": self.times(times), "output": output, "interpolation": "LINEAR"})
            out.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.gltf.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": out})

    # --- the file -----------------------------------------------------------------------

    def bytes(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.gltf["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.gltf, sort_keys=True, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        chunks = struct.pack("<II", len(text), 0x4E4F534A) + text
        chunks += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        return struct.pack("<III", 0x46546C67, 2, 12 + len(chunks)) + chunks

    def write(self, path):
        with open(path, "wb") as f:
            f.write(self.bytes())


def quantised_weights(weights):
    """Weights as bytes that still sum to exactly 255: the rounding error goes to the
    largest weight of each vertex."""
    w = np.asarray(weights, dtype=np.float64)
    w = w / np.maximum(w.sum(axis=1, keepdims=True), 1e-12)
    q = np.round(w * 255).astype(np.int64)
    biggest = np.argmax(w, axis=1)
    q[np.arange(len(q)), biggest] += 255 - q.sum(axis=1)
    return q
