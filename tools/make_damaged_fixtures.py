#!/usr/bin/python3
"""Writes the damaged files the loaders must refuse with a clear error: small
models, a sound and scenes, each crafted the way a hostile file or a careless
edit would make it, under their own project (tests/fixtures/damaged).

    /usr/bin/python3 tools/make_damaged_fixtures.py [out_dir]   (default tests/fixtures/damaged)

Standard library only; the output is byte-identical on every run. Every damaged
asset has a scene of one object that names it, so that every case is loaded the
same way: as a scene, whose error names the file and the item. The files too big
to keep (a chain of 20,000 nodes, objects nested 100,000 deep) are made by the
tests themselves.

models/
  accessor_offset_wraps.glb  a triangle whose positions' accessor starts 2^64 - 4 bytes
                             into its view: offset plus length wraps round to 32 bytes
  view_offset_wraps.glb      a triangle whose buffer view starts at 2^64 - 8 and is 44
                             bytes long: its end wraps round to 36, the buffer's size
  count_beyond_limit.glb     an accessor of 10^12 elements and no buffer view
  nan_key_time.glb           a clip whose second key time is not a number
  buffer_outside.glb         a buffer in a system file, by its absolute path
  image_outside.glb          an image in a file beside the assets folder, by ".."
  image_view_past_buffer.glb an image in a buffer view that runs past its buffer
  json_too_deep.glb          "extras" nested 100 deep
sounds/
  claims_4gb.wav             144 bytes whose data chunk claims 4 GB
scenes/                      one per model and sound above, and:
  Yard.json                  a whole scene, in play while the damaged ones fail to load
  BeyondDouble.json          a position of 1e400
  BeyondSingle.json          a float field of 1e300
  IntBeyond64Bits.json       an int field of 18446744073709551615
  ArgumentBeyond32Bits.json  a button's argument of 4294967396
  LayerBeyondInt.json        "layer": 1e23
  NameTooLong.json           a template path with a name of 300 bytes
  NoHealthImage.json         an animal's health bar without its image
  MaxHealthZero.json         an animal's maximum health of 0
"""
import json
import os
import struct
import sys
import zlib

FLOAT = 5126
WRAP = 2 ** 64


def glb(gltf, binary=b""):
    text = json.dumps(gltf, separators=(",", ":")).encode()
    return glb_text(text, binary)


def glb_text(text, binary=b""):
    while len(text) % 4:
        text += b" "
    while len(binary) % 4:
        binary += b"\0"
    chunks = struct.pack("<II", len(text), 0x4E4F534A) + text
    if binary:
        chunks += struct.pack("<II", len(binary), 0x004E4942) + binary
    return struct.pack("<III", 0x46546C67, 2, 12 + len(chunks)) + chunks


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


ASSET = {"version": "2.0", "generator": "hound make_damaged_fixtures"}


def rock(accessors, views, byte_length, binary):
    """A mesh "Rock" of one triangle whose positions are accessor 0."""
    return glb({"asset": ASSET, "buffers": [{"byteLength": byte_length}], "bufferViews": views,
                "accessors": accessors,
                "meshes": [{"name": "Rock", "primitives": [{"attributes": {"POSITION": 0}}]}],
                "nodes": [{"name": "Rock", "mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0}, binary)


def png_header(width, height):
    """A PNG of one header chunk and the end: enough for a decoder to read its size."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) + chunk(b"IEND", b"")


def with_image(image, views=(), binary=b""):
    gltf = {"asset": ASSET, "images": [image], "textures": [{"source": 0}],
            "materials": [{"name": "Fur", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}]}
    if binary:
        gltf["buffers"] = [{"byteLength": len(binary)}]
        gltf["bufferViews"] = list(views)
    return glb(gltf, binary)


def models():
    out = {}
    triangle = floats(0, 0, 0, 1, 0, 0, 0, 1, 0)
    out["accessor_offset_wraps.glb"] = rock(
        [{"bufferView": 0, "byteOffset": WRAP - 4, "componentType": FLOAT, "count": 3, "type": "VEC3"}],
        [{"buffer": 0, "byteLength": 36}], 36, triangle)
    out["view_offset_wraps.glb"] = rock(
        [{"bufferView": 0, "componentType": FLOAT, "count": 3, "type": "VEC3"}],
        [{"buffer": 0, "byteOffset": WRAP - 8, "byteLength": 44}], 36, triangle)
    out["count_beyond_limit.glb"] = rock(
        [{"componentType": FLOAT, "count": 10 ** 12, "type": "VEC3"}], [], 36, triangle)

    times = floats(0, float("nan"), 1)
    values = floats(0, 0, 0, 0, 1, 0, 0, 2, 0)
    out["nan_key_time.glb"] = glb({
        "asset": ASSET, "buffers": [{"byteLength": len(times) + len(values)}],
        "bufferViews": [{"buffer": 0, "byteLength": len(times)},
                        {"buffer": 0, "byteOffset": len(times), "byteLength": len(values)}],
        "accessors": [{"bufferView": 0, "componentType": FLOAT, "count": 3, "type": "SCALAR"},
                      {"bufferView": 1, "componentType": FLOAT, "count": 3, "type": "VEC3"}],
        "nodes": [{"name": "hip"}], "scenes": [{"nodes": [0]}], "scene": 0,
        "animations": [{"name": "run", "samplers": [{"input": 0, "output": 1}],
                        "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}]}]}, times + values)

    out["buffer_outside.glb"] = glb({
        "asset": ASSET, "buffers": [{"uri": "/etc/passwd", "byteLength": 12}],
        "bufferViews": [{"buffer": 0, "byteLength": 12}],
        "accessors": [{"bufferView": 0, "componentType": FLOAT, "count": 1, "type": "VEC3"}],
        "meshes": [{"name": "Rock", "primitives": [{"attributes": {"POSITION": 0}}]}]})
    # A file of the fixtures beside this project: there, but outside its assets folder.
    out["image_outside.glb"] = with_image({"uri": "../../runner/Yard.json"})

    small = png_header(2, 2)
    out["image_view_past_buffer.glb"] = with_image({"bufferView": 0, "mimeType": "image/png"},
                                                   [{"buffer": 0, "byteOffset": 16, "byteLength": len(small)}], small)

    deep = b"[" * 100 + b"]" * 100
    out["json_too_deep.glb"] = glb_text(b'{"asset":{"version":"2.0","extras":' + deep + b"}}")
    return out


def sounds():
    # A 16-bit mono header whose data chunk claims 0xFFFFFFFF bytes, then 100 bytes of silence.
    fmt = struct.pack("<HHIIHH", 1, 1, 44100, 88200, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", 0xFFFFFFFF) + bytes(100)
    wav = b"RIFF" + struct.pack("<I", len(body)) + body
    assert len(wav) == 144
    return {"claims_4gb.wav": wav}


def scene(objects, comment):
    return "{\n  // " + comment + "\n  \"objects\": " + json.dumps(objects, indent=2).replace("\n", "\n  ") + "\n}\n"


def one(components, name="Rock", **keys):
    return [dict({"name": name, "components": components}, **keys)]


def health_bar(**fields):
    """An animal with its floating health bar under a canvas."""
    bars = {"type": "FloatingHealthBars", "FloatingHealths": "Canvas/Bar"}
    bars.update(fields)
    return [{"name": "Canvas", "components": [{"type": "Canvas"}],
             "children": [{"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
            {"name": "Wolf", "tag": "Wolf", "components": [bars]}]


def scenes():
    out = {}
    for name in models():
        stem = "".join(part.capitalize() for part in name[:-4].split("_"))
        if name == "nan_key_time.glb":
            components = [{"type": "Animation", "clips": ["models/nan_key_time.glb#run"]}]
        else:
            components = [{"type": "MeshRenderer", "model": "models/" + name}]
        out["Model" + stem + ".json"] = scene(one(components), "The damaged model " + name + ".")
    out["SoundClaims4Gb.json"] = scene(one([{"type": "AudioSource", "clip": "sounds/claims_4gb.wav"}], "Speaker"),
                                       "The damaged sound claims_4gb.wav.")
    out["Yard.json"] = scene([{"name": "Post"}], "A whole scene, in play while the damaged ones fail to load.")
    # JSON itself cannot hold these numbers as Python writes them: they go in as text.
    out["BeyondDouble.json"] = ('{\n  // A number beyond double range.\n  "objects": [\n'
                                '    {"name": "Rock", "position": [0, 1e400, 0]}\n  ]\n}\n')
    out["BeyondSingle.json"] = scene(one([{"type": "AudioSource", "maxDistance": 1e300}], "Speaker"),
                                     "A float field beyond single precision.")
    out["IntBeyond64Bits.json"] = scene(health_bar(HealthImage="Canvas/Bar:Image", Health=18446744073709551615),
                                        "An int field of 2^64 - 1, which wraps to -1 as a signed 64-bit number.")
    out["ArgumentBeyond32Bits.json"] = scene(
        health_bar(HealthImage="Canvas/Bar:Image") +
        [{"name": "Button", "components": [
            {"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Wolf:FloatingHealthBars", "method": "HitDamage",
                                            "arg": 4294967396}]}]}],
        "A button's argument of 2^32 + 100, which wraps to 100 as a 32-bit number.")
    out["LayerBeyondInt.json"] = ('{\n  // A layer number beyond any integer.\n  "objects": [\n'
                                  '    {"name": "Rock", "layer": 1e23}\n  ]\n}\n')
    out["NameTooLong.json"] = scene([{"template": "templates/" + "x" * 300 + ".json"}],
                                    "A template path with a name longer than a file system takes.")
    out["NoHealthImage.json"] = scene(health_bar(), "An animal's health bar without the image that shows it.")
    out["MaxHealthZero.json"] = scene(health_bar(HealthImage="Canvas/Bar:Image", maxhealth=0),
                                      "An animal whose health is shown as a share of 0.")
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures", "damaged")
    files = {"project.json": '{\n  // Damaged files for the tests of the loaders.\n  "buildList": []\n}\n'}
    files.update({"models/" + k: v for k, v in models().items()})
    files.update({"sounds/" + k: v for k, v in sounds().items()})
    files.update({"scenes/" + k: v for k, v in scenes().items()})
    for name, data in sorted(files.items()):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())


if __name__ == "__main__":
    main()
