#!/usr/bin/python3
"""Writes the game's sounds (assets/sounds/*.ogg), all synthesised: voices from a
few formants over a pitch contour (barks, growls, roars, bleats), noise shaped in
the frequency domain (bites, steps, wind), little sine sweeps (birds, jingles).

    /usr/bin/python3 tools/make_sounds.py [assets_dir]   (default assets)

Needs numpy (Debian: python3-numpy) and oggenc (Debian: vorbis-tools). 22050 Hz
mono, Ogg Vorbis at quality 3. The output is byte-identical on every run: the
noise comes from generators seeded by each sound's name and oggenc is given a
fixed stream serial. Every effect ends in a fade, so none clicks; the ambient
loops are built periodic (their noise is filtered round the loop and every
gust or call that runs past the end comes back in at the start), so they loop
without a seam.
"""
import math
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

RATE = 22050


def seconds(n):
    return np.arange(int(round(n * RATE))) / RATE


def rng_for(name):
    return np.random.default_rng(zlib.crc32(name.encode()))


def envelope(t, attack=0.005, release=0.05, length=None):
    length = t[-1] if length is None else length
    return np.clip(t / attack, 0, 1) * np.clip((length - t) / release, 0, 1)


def shaped(x, gain):
    """Filters a signal by a gain per frequency: gain(f in Hz, array) -> array. The
    filter is circular: a signal that loops stays a loop."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    return np.fft.irfft(spectrum * gain(f), len(x))


def band(low, high, slope=2):
    return lambda f: 1 / (1 + (low / np.maximum(f, 1)) ** (2 * slope)) / (1 + (f / high) ** (2 * slope))


def noise(rng, n):
    return rng.standard_normal(n)


def voice(t, pitch, formants, rng, rough=0.0, breath=0.0, harmonics=40):
    """A voiced sound: harmonics of the pitch contour (Hz per sample), each weighed by
    the formants (centre Hz, width Hz, gain) it falls near; `rough` growls (an
    uneven amplitude), `breath` adds the formants' noise."""
    phase = 2 * math.pi * np.cumsum(pitch) / RATE
    out = np.zeros_like(t)
    for k in range(1, harmonics + 1):
        f = k * pitch
        weight = sum(g / (1 + ((f - c) / w) ** 2) for c, w, g in formants) * (f < RATE / 2 - 500)
        out += weight * np.sin(k * phase) / k ** 0.3
    if rough:
        wobble = shaped(noise(rng, len(t)), band(20, 70))
        out *= 1 + rough * wobble / (np.abs(wobble).max() + 1e-9)
    if breath:
        hiss = shaped(noise(rng, len(t)), lambda f: sum(g / (1 + ((f - c) / (2 * w)) ** 2) for c, w, g in formants))
        out += breath * hiss / (np.abs(hiss).max() + 1e-9) * np.abs(out).max()
    return out


def glide(t, start, end, curve=1.0):
    u = t / t[-1]
    return start + (end - start) * u ** curve


def normalised(x, peak=0.9):
    return x / (np.abs(x).max() + 1e-12) * peak


def place(out, sound, at):
    """Adds a sound into `out` starting at sample `at`, wrapping round the end."""
    idx = (np.arange(len(sound)) + at) % len(out)
    np.add.at(out, idx, sound)


# --- the dog ---------------------------------------------------------------------------------

def bark(rng):
    t = seconds(0.42)
    out = np.zeros_like(t)
    for start, length, top in ((0.0, 0.17, 560), (0.21, 0.2, 520)):
        tt = seconds(length)
        pitch = top * (1 - 0.35 * (tt / length)) * (1 + 0.12 * np.exp(-tt / 0.02))
        v = voice(tt, pitch, [(700, 250, 1.0), (1300, 300, 0.7), (2600, 500, 0.25)], rng, rough=0.3, breath=0.2)
        place(out, v * envelope(tt, 0.004, 0.06) * np.exp(-tt / 0.12), int(start * RATE))
    return normalised(out)


def step(rng):
    t = seconds(0.09)
    thud = shaped(noise(rng, len(t)), band(60, 700)) * np.exp(-t / 0.018)
    rustle = shaped(noise(rng, len(t)), band(1500, 6000)) * np.exp(-t / 0.03) * 0.25
    return normalised((thud + rustle) * envelope(t, 0.002, 0.03), 0.8)


def bite(rng):
    t = seconds(0.2)
    snap = shaped(noise(rng, len(t)), band(800, 5000)) * np.exp(-t / 0.012)
    thump = np.sin(2 * math.pi * 110 * t) * np.exp(-t / 0.05)
    growl = voice(t, glide(t, 180, 120), [(400, 150, 1.0), (900, 200, 0.5)], rng, rough=0.8) * np.exp(-t / 0.08) * 0.5
    return normalised((snap * 1.4 + thump + growl) * envelope(t, 0.001, 0.05))


def special_hit(rng):
    t = seconds(0.6)
    whoosh = shaped(noise(rng, len(t)), band(300, 2500)) * np.clip(t / 0.12, 0, 1) * np.exp(-np.maximum(t - 0.12, 0) / 0.05)
    impact = np.sin(2 * math.pi * glide(t, 90, 45) * t) * np.exp(-np.maximum(t - 0.12, 0) / 0.15) * (t > 0.12)
    crunch = shaped(noise(rng, len(t)), band(1000, 7000)) * np.exp(-np.maximum(t - 0.12, 0) / 0.04) * (t > 0.12)
    return normalised((whoosh * 0.6 + impact * 1.2 + crunch * 0.8) * envelope(t, 0.01, 0.15))


def eat(rng):
    t = seconds(0.75)
    out = np.zeros_like(t)
    for k in range(4):
        tt = seconds(0.12)
        chew = shaped(noise(rng, len(tt)), band(600, 4500)) * np.exp(-tt / 0.03)
        crack = (rng.random(len(tt)) < 0.01) * rng.standard_normal(len(tt)) * 3
        place(out, (chew + shaped(crack, band(2000, 8000))) * envelope(tt, 0.003, 0.03), int((0.04 + 0.18 * k) * RATE))
    return normalised(out * envelope(t, 0.005, 0.05), 0.8)


# --- the animals -----------------------------------------------------------------------------

def animal_call(kind, rng):
    """Each animal's attack: what it sounds like as it goes for the dog."""
    if kind == "Wolf":  # a snarl
        t = seconds(0.7)
        p = 150 + 25 * np.sin(2 * math.pi * 7 * t)
        v = voice(t, p, [(500, 180, 1.0), (1100, 250, 0.6), (2400, 400, 0.2)], rng, rough=1.5, breath=0.4)
        return v * envelope(t, 0.04, 0.15)
    if kind == "Stag":  # a bellow
        t = seconds(0.9)
        v = voice(t, glide(t, 190, 120), [(350, 120, 1.0), (800, 200, 0.6), (1700, 300, 0.2)], rng, rough=0.5, breath=0.3)
        return v * envelope(t, 0.08, 0.3)
    if kind == "Fox":  # a sharp yelp
        t = seconds(0.35)
        v = voice(t, glide(t, 1100, 700, 0.5), [(1200, 300, 1.0), (2600, 500, 0.5)], rng, rough=0.2, breath=0.3, harmonics=12)
        return v * envelope(t, 0.01, 0.12)
    if kind == "Boar":  # grunts rising to a squeal
        t = seconds(0.8)
        p = np.where(t < 0.45, 140 + 40 * (np.sin(2 * math.pi * 6 * t) > 0), glide(t, 300, 700, 2))
        v = voice(t, p, [(500, 200, 1.0), (1400, 300, 0.5)], rng, rough=1.2, breath=0.5)
        return v * envelope(t, 0.02, 0.15)
    if kind == "Bear":  # a roar
        t = seconds(1.1)
        p = 95 + 30 * np.sin(math.pi * t / t[-1])
        v = voice(t, p, [(450, 200, 1.0), (900, 250, 0.8), (2000, 400, 0.3)], rng, rough=2.0, breath=0.6)
        return v * envelope(t, 0.1, 0.35)
    if kind == "Goat":  # a bleat
        t = seconds(0.65)
        p = 420 * (1 + 0.06 * np.sin(2 * math.pi * 9 * t))
        v = voice(t, p, [(600, 200, 1.0), (1700, 300, 0.7), (2600, 400, 0.3)], rng, rough=0.3, breath=0.2)
        return v * envelope(t, 0.03, 0.2)
    if kind == "Sheep":  # baa
        t = seconds(0.8)
        p = 300 * (1 + 0.05 * np.sin(2 * math.pi * 7 * t)) * (1 - 0.1 * t)
        v = voice(t, p, [(700, 180, 1.0), (1200, 250, 0.8), (2500, 400, 0.3)], rng, rough=0.3, breath=0.2)
        return v * envelope(t, 0.05, 0.25)
    if kind == "Pig":  # two oinks
        t = seconds(0.55)
        out = np.zeros_like(t)
        for start in (0.0, 0.27):
            tt = seconds(0.2)
            v = voice(tt, glide(tt, 260, 200), [(450, 150, 1.0), (1000, 200, 0.6)], rng, rough=1.0, breath=0.5)
            place(out, v * envelope(tt, 0.01, 0.06), int(start * RATE))
        return out
    if kind == "Zebra":  # a barking whinny
        t = seconds(0.7)
        out = np.zeros_like(t)
        for k in range(3):
            tt = seconds(0.16)
            v = voice(tt, glide(tt, 750, 520), [(900, 250, 1.0), (2000, 400, 0.5)], rng, rough=0.5, breath=0.4, harmonics=20)
            place(out, v * envelope(tt, 0.005, 0.05), int(0.2 * k * RATE))
        return out
    if kind == "Rhino":  # a snort and a grunt
        t = seconds(0.7)
        snort = shaped(noise(rng, len(t)), band(200, 1500)) * np.exp(-t / 0.12)
        grunt = voice(t, glide(t, 110, 80), [(300, 120, 1.0), (700, 200, 0.5)], rng, rough=1.5) * (t > 0.25)
        return (snort + grunt * 0.8) * envelope(t, 0.01, 0.2)
    if kind == "Lion":  # a roar
        t = seconds(1.3)
        p = 120 + 60 * np.sin(math.pi * np.clip(t / 0.8, 0, 1)) - 30 * np.clip(t - 0.8, 0, 1)
        v = voice(t, p, [(500, 200, 1.0), (1000, 250, 0.8), (2200, 400, 0.3)], rng, rough=1.6, breath=0.5)
        return v * envelope(t, 0.12, 0.4)
    if kind == "Elephant":  # a trumpet
        t = seconds(1.0)
        p = glide(t, 420, 620, 0.5) * (1 + 0.02 * np.sin(2 * math.pi * 12 * t))
        v = voice(t, p, [(900, 300, 1.0), (1800, 400, 0.9), (3200, 600, 0.5)], rng, rough=0.4, breath=0.3)
        return v * envelope(t, 0.06, 0.25)
    raise ValueError(kind)


def death(rng):
    t = seconds(0.9)
    v = voice(t, glide(t, 260, 110, 1.5), [(500, 200, 1.0), (1000, 250, 0.5)], rng, rough=0.6, breath=0.3)
    return normalised(v * envelope(t, 0.02, 0.4))


# --- the game ---------------------------------------------------------------------------------

def bell(t, f):
    return (np.sin(2 * math.pi * f * t) + 0.4 * np.sin(2 * math.pi * 2.01 * f * t) + 0.2 * np.sin(2 * math.pi * 3.0 * f * t)) * np.exp(-t / 0.35)


def win(rng):
    t = seconds(1.6)
    out = np.zeros_like(t)
    for k, f in enumerate((523.25, 659.25, 783.99, 1046.5)):
        tt = seconds(1.6 - 0.16 * k)
        place(out, bell(tt, f) * envelope(tt, 0.005, 0.2), int(0.16 * k * RATE))
    return normalised(out * envelope(t, 0.005, 0.3))


def fail(rng):
    t = seconds(1.5)
    out = np.zeros_like(t)
    for k, f in enumerate((392.0, 369.99, 349.23, 311.13)):
        length = 0.35 if k < 3 else 0.6
        tt = seconds(length)
        wah = voice(tt, f * (1 - 0.03 * tt / length), [(700 + 500 * np.mean(tt), 300, 1.0), (1500, 400, 0.4)], rng,
                    harmonics=14)
        place(out, wah * envelope(tt, 0.02, 0.12), int(0.32 * k * RATE))
    return normalised(out * envelope(t, 0.005, 0.2), 0.8)


def click(rng):
    t = seconds(0.05)
    tick = np.sin(2 * math.pi * 1400 * t) * np.exp(-t / 0.008)
    return normalised((tick + 0.3 * shaped(noise(rng, len(t)), band(2000, 8000)) * np.exp(-t / 0.004)) * envelope(t, 0.001, 0.02), 0.7)


def prop_break(rng):
    """A crate giving way: a crack, splinters, planks knocking."""
    t = seconds(0.8)
    crack = shaped(noise(rng, len(t)), band(500, 6000)) * np.exp(-t / 0.03)
    wood = np.zeros_like(t)
    for k in range(7):
        at = rng.uniform(0.03, 0.55)
        f = rng.uniform(180, 520)
        tt = seconds(0.15)
        knock = np.sin(2 * math.pi * f * tt) * np.exp(-tt / 0.03) + 0.5 * np.sin(2 * math.pi * 2.7 * f * tt) * np.exp(-tt / 0.015)
        place(wood, knock * rng.uniform(0.3, 0.8), int(at * RATE))
    return normalised((crack * 1.3 + wood) * envelope(t, 0.001, 0.15))


# --- ambience -----------------------------------------------------------------------------------

LOOP = 12.0  # seconds


def wind(rng, n, low, high, gust):
    """Wind round the loop: noise whose strength swells with slow gusts."""
    t = np.arange(n) / RATE
    w = shaped(noise(rng, n), band(low, high, 1))
    swell = 1 + gust * (0.6 * np.sin(2 * math.pi * t / LOOP * 2 + rng.uniform(0, 6)) +
                        0.4 * np.sin(2 * math.pi * t / LOOP * 5 + rng.uniform(0, 6)))
    return w / np.abs(w).max() * np.maximum(swell, 0.1)


def bird(rng, kind):
    if kind == "trill":
        tt = seconds(rng.uniform(0.4, 0.8))
        f = rng.uniform(3000, 4500) + 600 * np.sin(2 * math.pi * rng.uniform(18, 30) * tt)
    elif kind == "chirp":
        tt = seconds(0.12)
        f = glide(tt, rng.uniform(3500, 5000), rng.uniform(2200, 3000))
    else:  # a two-note call
        tt = seconds(0.45)
        f = np.where(tt < 0.2, rng.uniform(2000, 2600), rng.uniform(1500, 1900))
    s = np.sin(2 * math.pi * np.cumsum(f) / RATE)
    return s * envelope(tt, 0.01, 0.06) * (np.sin(math.pi * tt / tt[-1]) ** 0.5)


def insects(rng, n):
    t = np.arange(n) / RATE
    buzz = shaped(noise(rng, n), band(4000, 7000)) * (0.6 + 0.4 * np.sin(2 * math.pi * 36 * t) ** 2)
    return buzz / np.abs(buzz).max()


def ambience(biome, rng):
    n = int(LOOP * RATE)
    if biome == "snow":
        out = wind(rng, n, 150, 900, 0.7) * 0.9 + wind(rng, n, 600, 2500, 0.9) * 0.25
        calls = []
    elif biome == "savanna":
        out = wind(rng, n, 100, 700, 0.4) * 0.45 + insects(rng, n) * 0.12
        calls = [("two-note", 3)]
    elif biome == "farm":
        out = wind(rng, n, 100, 800, 0.4) * 0.4
        calls = [("chirp", 10), ("two-note", 3)]
    else:  # forest
        out = wind(rng, n, 120, 900, 0.5) * 0.45
        calls = [("trill", 5), ("chirp", 9), ("two-note", 2)]
    for kind, count in calls:
        for _ in range(count):
            place(out, bird(rng, kind) * rng.uniform(0.15, 0.35), int(rng.uniform(0, n)))
    return normalised(out, 0.5)


# --- the files ---------------------------------------------------------------------------------

ANIMALS = ["Wolf", "Stag", "Fox", "Boar", "Bear", "Goat", "Sheep", "Pig", "Zebra", "Rhino", "Lion", "Elephant"]
BIOMES = ["forest", "snow", "savanna", "farm"]


def sounds():
    made = {"bark": bark, "step": step, "bite": bite, "hit": special_hit, "eat": eat, "death": death, "win": win,
            "fail": fail, "click": click, "break": prop_break}
    out = [(name, f) for name, f in made.items()]
    out += [(kind.lower() + "_attack", (lambda k: lambda rng: normalised(animal_call(k, rng)))(kind)) for kind in ANIMALS]
    out += [(biome + "_ambience", (lambda b: lambda rng: ambience(b, rng))(biome)) for biome in BIOMES]
    return out


def encode(samples, path, serial):
    pcm = (np.clip(samples, -1, 1) * 32767).round().astype("<i2").tobytes()
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm)
        subprocess.run(["oggenc", "-Q", "-q", "3", "-s", str(serial), "-o", path, wav], check=True)


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"), "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in sounds():
        encode(make(rng_for(name)), os.path.join(out, name + ".ogg"), zlib.crc32(name.encode()) & 0x7FFFFFFF)


if __name__ == "__main__":
    main()
