"""The four lands the levels are set in, and the ground under them.

Each level stands on a 120 m square of ground the dog can walk (a terrain with a
collider), gently rolling in the middle where the animals are and rising into
hills toward its edge; beyond it lie far hills that are only seen, 720 m across,
climbing to each land's mountains, so that the world has no edge in sight. Both
come from one height function, so they meet at the square's edge. The meadow lies
at about 0 m; the square's terrain reaches down to PLAY_BASE, so that a pond sinks
below it and holds its water above its floor.

    rim       metres the ground climbs toward the square's edge
    peaks     metres the far hills climb to
    roll      metres of rolling in the middle
    ground    the terrain's colours: flat, slope, steep, high (from, to metres), patch (share), detail
    sky       RenderSettings: zenith, horizon, ground, ambient sky and ground, fog density, exposure
    sun       the sun's colour, intensity and angle above the horizon
    trees     the kinds of tree that grow there (a kind named twice grows twice as often)
    rocks, bushes, props   the models of the land's rocks, bushes and the things people left
    pond                   the water's model ("Water" or "Ice"); each level has its own pool
    ambience               the land's loop of wind and birds

A level's own ground is its land's, with the level's pools sunk into it and the
rolling of its middle shifted (tools/levels.py): two levels of one land differ
in where they dip and rise, and their far hills are the same. The time of day
(TIMES) turns and tints the sun and the sky of the land.
"""

import numpy as np

PLAY, PLAY_SAMPLES, PLAY_HEIGHT, PLAY_BASE = 120.0, 97, 16.0, -1.0
FAR, FAR_SAMPLES, FAR_HEIGHT, FAR_BASE = 720.0, 97, 140.0, -4.0

BIOMES = {
    "forest": dict(
        rim=5.0, peaks=55.0, roll=0.2,
        ground=dict(flat=(0.33, 0.52, 0.2), slope=(0.42, 0.36, 0.24), steep=(0.45, 0.44, 0.42),
                    high=(0.5, 0.5, 0.48), high_from=38.0, high_to=55.0, patch=(0.24, 0.4, 0.16), patch_amount=0.35,
                    detail=0.22),
        sky=dict(zenith=(0.3, 0.52, 0.84), horizon=(0.66, 0.78, 0.86), ground=(0.4, 0.45, 0.38),
                 ambient_sky=(0.58, 0.68, 0.8), ambient_ground=(0.34, 0.36, 0.26), fog=0.0055, exposure=1.0),
        sun=((1.0, 0.95, 0.84), 1.15, 48), trees=("Fir", "Fir", "Broadleaf"),
        rocks="Rock", bushes=("Bush", "Bush", "BerryBush"), props=("Log",), pond="Water",
        ambience="sounds/forest_ambience.ogg"),
    "snow": dict(
        rim=8.0, peaks=90.0, roll=0.2,
        ground=dict(flat=(0.9, 0.93, 0.97), slope=(0.78, 0.82, 0.9), steep=(0.45, 0.46, 0.5),
                    high=(0.97, 0.98, 1.0), high_from=20.0, high_to=40.0, patch=(0.8, 0.86, 0.94), patch_amount=0.3,
                    detail=0.12),
        sky=dict(zenith=(0.45, 0.58, 0.78), horizon=(0.82, 0.86, 0.9), ground=(0.8, 0.82, 0.86),
                 ambient_sky=(0.7, 0.76, 0.88), ambient_ground=(0.6, 0.62, 0.66), fog=0.0075, exposure=0.92),
        sun=((1.0, 0.97, 0.92), 1.0, 30), trees=("SnowyFir",),
        rocks="SnowyRock", bushes=(), props=("Log",), pond="Ice",
        ambience="sounds/snow_ambience.ogg"),
    "savanna": dict(
        rim=3.0, peaks=28.0, roll=0.15,
        ground=dict(flat=(0.78, 0.66, 0.36), slope=(0.7, 0.5, 0.3), steep=(0.62, 0.38, 0.25),
                    high=(0.6, 0.4, 0.28), high_from=14.0, high_to=22.0, patch=(0.62, 0.6, 0.3), patch_amount=0.4,
                    detail=0.2),
        sky=dict(zenith=(0.3, 0.5, 0.8), horizon=(0.9, 0.84, 0.7), ground=(0.62, 0.52, 0.36),
                 ambient_sky=(0.66, 0.68, 0.74), ambient_ground=(0.5, 0.4, 0.28), fog=0.005, exposure=1.0),
        sun=((1.0, 0.92, 0.78), 1.25, 55), trees=("Acacia",),
        rocks="RedRock", bushes=("DryBush",), props=(), pond="Water",
        ambience="sounds/savanna_ambience.ogg"),
    "farm": dict(
        rim=3.5, peaks=30.0, roll=0.18,
        ground=dict(flat=(0.42, 0.6, 0.24), slope=(0.46, 0.4, 0.26), steep=(0.46, 0.44, 0.4),
                    high=(0.38, 0.52, 0.22), high_from=18.0, high_to=30.0, patch=(0.68, 0.64, 0.3), patch_amount=0.3,
                    detail=0.2),
        sky=dict(zenith=(0.34, 0.56, 0.88), horizon=(0.76, 0.85, 0.9), ground=(0.45, 0.5, 0.38),
                 ambient_sky=(0.6, 0.7, 0.82), ambient_ground=(0.38, 0.38, 0.28), fog=0.0055, exposure=1.02),
        sun=((1.0, 0.96, 0.86), 1.15, 45), trees=("Broadleaf",),
        rocks="Rock", bushes=("Bush", "BerryBush"), props=("Fence", "Crate", "Log"), pond="Water",
        ambience="sounds/farm_ambience.ogg"),
}


class Noise:
    """Smooth value noise on a seeded lattice: fbm(x, z) is about 0..1."""

    def __init__(self, seed, size=64):
        self.lattice = np.random.default_rng(seed).random((size, size))
        self.size = size

    def value(self, x, z):
        x, z = np.asarray(x, dtype=np.float64), np.asarray(z, dtype=np.float64)
        i, j = np.floor(x).astype(int), np.floor(z).astype(int)
        fx, fz = x - i, z - j
        fx, fz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
        n = self.size
        g = self.lattice
        a, b = g[i % n, j % n], g[(i + 1) % n, j % n]
        c, d = g[i % n, (j + 1) % n], g[(i + 1) % n, (j + 1) % n]
        return (a + (b - a) * fx) * (1 - fz) + (c + (d - c) * fx) * fz

    def fbm(self, x, z, octaves=4):
        total, amp, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            total = total + amp * self.value(x * 2 ** o + 7.3 * o, z * 2 ** o - 3.1 * o)
            norm += amp
            amp *= 0.5
        return total / norm


def _noise(biome):
    return Noise(sum(map(ord, biome)))


def height(biome, x, z, ponds=(), shift=(0.0, 0.0)):
    """The ground's height (m) at level coordinates x, z, inside the square and beyond:
    the land's, with the pools `ponds` (x, z, radius) sunk into it and the rolling of
    its middle taken `shift` (x, z metres) further along its noise."""
    b = BIOMES[biome]
    n = _noise(biome)
    x, z = np.asarray(x, dtype=np.float64), np.asarray(z, dtype=np.float64)
    roll = b["roll"] * 2 * n.fbm((x + shift[0]) / 22 + 40, (z + shift[1]) / 22 + 40, 3)
    # Toward the square's edge the ground climbs to the rim, unevenly.
    edge = np.maximum(np.abs(x), np.abs(z))
    climb = np.clip((edge - 40) / 20, 0, None)
    rim = b["rim"] * (climb ** 2) * (0.7 + 0.6 * n.fbm(x / 30, z / 30, 3))
    # Beyond it, the far hills rise to the land's peaks, in ridges.
    far = np.clip((edge - 60) / 200, 0, 1)
    ridges = 1 - np.abs(2 * n.fbm(x / 140 + 11, z / 140 - 5, 4) - 1)
    peaks = b["peaks"] * far ** 0.8 * (0.35 + 0.65 * ridges ** 1.5)
    h = roll + np.minimum(rim, b["rim"] * 1.6) + peaks
    for px, pz, pr in ponds:
        d = np.hypot(x - px, z - pz) / pr
        h = h - 0.9 * np.clip(1 - d * d, 0, 1) ** 1.5
    return np.maximum(h, PLAY_BASE)


def water_level(biome, pond, shift=(0.0, 0.0)):
    """Where a pond's surface lies: a hand below the bank."""
    px, pz, pr = pond
    return float(height(biome, px + pr * 1.1, pz, (pond,), shift)) - 0.15


def _field(values, scale):
    v = np.clip(values / scale, 0, 1)
    return {"samplesX": int(v.shape[1]), "samplesZ": int(v.shape[0]),
            "heights": [float("%.4f" % h) for h in v.reshape(-1)]}


def play_field(biome, ponds, shift):
    """A level's walkable square: samples from -60 to 60 m, rows along +Z, heights from
    PLAY_BASE (where the terrain stands)."""
    s = np.linspace(-PLAY / 2, PLAY / 2, PLAY_SAMPLES)
    x, z = np.meshgrid(s, s)
    return _field(height(biome, x, z, ponds, shift) - PLAY_BASE, PLAY_HEIGHT)


def far_field(biome):
    """The far hills; inside the square they sink out of sight under the walkable ground."""
    s = np.linspace(-FAR / 2, FAR / 2, FAR_SAMPLES)
    x, z = np.meshgrid(s, s)
    h = height(biome, x, z) - 0.3
    inside = (np.abs(x) < PLAY / 2 - 1e-6) & (np.abs(z) < PLAY / 2 - 1e-6)
    h[inside] = FAR_BASE
    return _field(h - FAR_BASE, FAR_HEIGHT)


# The times of day: where the sun stands (its height above the horizon in degrees,
# the land's own at noon, and the compass bearing it shines toward), how it tints
# the land's sunlight and how bright it is, and what the sky takes of `sky` (0..1)
# at the horizon and overhead; dimmer days are hazier (`fog` times the land's).
TIMES = {
    "morning": dict(elevation=20, bearing=300, tint=(1.0, 0.82, 0.62), light=0.95, sky=(1.0, 0.78, 0.58), horizon=0.55,
                    zenith=0.15, fog=1.2, exposure=1.0),
    "noon": dict(elevation=None, bearing=-30, tint=(1.0, 1.0, 1.0), light=1.0, sky=(1.0, 1.0, 1.0), horizon=0.0,
                 zenith=0.0, fog=1.0, exposure=1.0),
    "afternoon": dict(elevation=38, bearing=40, tint=(1.0, 0.95, 0.85), light=1.0, sky=(1.0, 0.92, 0.8), horizon=0.2,
                      zenith=0.05, fog=1.0, exposure=1.0),
    "evening": dict(elevation=12, bearing=70, tint=(1.0, 0.66, 0.42), light=0.85, sky=(1.0, 0.6, 0.4), horizon=0.55,
                    zenith=0.25, fog=1.3, exposure=1.08),
    "overcast": dict(elevation=50, bearing=-30, tint=(0.82, 0.86, 0.92), light=0.62, sky=(0.72, 0.74, 0.78),
                     horizon=0.7, zenith=0.75, fog=1.9, exposure=1.1),
}


def _toward(colour, to, share):
    return tuple(round(c + (t - c) * share, 3) for c, t in zip(colour, to))


def daylight(biome, time):
    """The land's sky and sun at a time of day: the sky's RenderSettings (as in BIOMES)
    and the sun's colour, intensity and rotation."""
    b, t = BIOMES[biome], TIMES[time]
    colour, intensity, elevation = b["sun"]
    sky = dict(b["sky"])
    sky["horizon"] = _toward(sky["horizon"], t["sky"], t["horizon"])
    sky["zenith"] = _toward(sky["zenith"], tuple(c * 0.8 for c in t["sky"]), t["zenith"])
    sky["ambient_sky"] = _toward(sky["ambient_sky"], t["sky"], t["horizon"] * 0.5)
    sky["fog"] = round(sky["fog"] * t["fog"], 5)
    sky["exposure"] = round(sky["exposure"] * t["exposure"], 3)
    sun = tuple(round(c * k, 3) for c, k in zip(colour, t["tint"]))
    rotation = [t["elevation"] if t["elevation"] is not None else elevation, t["bearing"], 0]
    return sky, sun, round(intensity * t["light"], 3), rotation
