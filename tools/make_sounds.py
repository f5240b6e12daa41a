#!/usr/bin/python3
"""Writes the game's placeholder sound effects (assets/sounds/*.wav): short
synthesised barks, bites, steps and jingles, 22050 Hz mono 16-bit.

    /usr/bin/python3 tools/make_sounds.py [assets_dir]   (default assets)

Standard library only; the noise comes from a fixed-seed generator, so the output
is the same on every run. Every sound ends in a short fade, so none clicks.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(t, length, attack=0.01, release=0.05):
    if t < attack:
        return t / attack
    return max(0.0, min(1.0, (length - t) / release))


def render(length, f):
    return [f(i / RATE) * envelope(i / RATE, length) for i in range(int(length * RATE))]


def write(path, samples, gain=0.8):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * gain)) * 32767)) for s in samples))


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    noise = random.Random(7)

    def bark(t):  # a falling formant with a little growl
        f = 520 - 900 * t
        return 0.6 * math.sin(2 * math.pi * f * t) * (1 + 0.4 * math.sin(2 * math.pi * 35 * t)) + 0.15 * (noise.random() - 0.5)

    sounds = {
        "bark": render(0.25, bark),
        "bite": render(0.12, lambda t: (noise.random() - 0.5) * (1 - t / 0.12) + 0.3 * math.sin(2 * math.pi * 180 * t)),
        "hit": render(0.2, lambda t: 0.7 * math.sin(2 * math.pi * (220 - 400 * t) * t) + 0.3 * (noise.random() - 0.5)),
        "death": render(0.6, lambda t: 0.6 * math.sin(2 * math.pi * (300 - 300 * t) * t)),
        "step": render(0.06, lambda t: (noise.random() - 0.5) * math.exp(-t * 60)),
        "eat": render(0.3, lambda t: (noise.random() - 0.5) * (0.5 + 0.5 * math.sin(2 * math.pi * 18 * t))),
        "click": render(0.04, lambda t: math.sin(2 * math.pi * 1200 * t)),
        # Wood giving way: a sharp crack over a short hollow knock.
        "break": render(0.35, lambda t: (noise.random() - 0.5) * math.exp(-t * 18) +
                        0.5 * math.sin(2 * math.pi * (140 - 120 * t) * t) * math.exp(-t * 9)),
        "win": render(1.2, lambda t: 0.5 * sum(math.sin(2 * math.pi * f * t) for f in
                                                 ([523.25], [659.25], [783.99], [1046.5])[min(3, int(t / 0.3))])),
    }
    for name, samples in sounds.items():
        write(os.path.join(out, name + ".wav"), samples)


if __name__ == "__main__":
    main()
