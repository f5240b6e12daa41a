"""The game's four dogs and twelve wild animals, described by what sets them apart.

Every creature starts from BASE (a medium dog) and changes what makes it itself:
build, colours, ears, tail, horns, mane, stripes. Lengths are metres, angles
degrees, colours sRGB as a colour picker shows them. The body generator
(creatures.py) and the clips (motion.py) read nothing else, and the gameplay scene
takes each kind's running speed from here, so a clip's stride always matches the
speed it is played at.

    height      withers (top of the shoulders) above the ground
    length      the torso, rump to chest
    girth       the torso's half-width and half-depth at the chest
    rump        the rump's size against the chest; belly: the waist's depth against the chest's
    neck        length, rise above the horizontal, radius
    head        length, half-width, half-height; tilt: degrees the face points down
    snout       share of the head's length, its size against the skull
    leg         leg radius at the top; paw: "paw", "hoof" or "pad" (bears, elephants)
    ears        kind ("pointed", "floppy", "round", "side", "big"), length
    tail        kind ("bushy", "thin", "tuft", "curly", "stub"), length, droop in degrees
    speed       running speed in m/s (the move clip's stride covers it exactly)
    walk        walking speed in m/s
    attack      "bite" (a lunge with the jaw open), "butt" (head down, a thrust) or "rear"
    features    horns and the like: "antlers", "goat horns", "rhino horns", "tusks",
                "boar tusks", "trunk", "mane", "crest", "bristles", "wool", "hump",
                "beard", "fangs", "snout disc"
    patterns    painted on: "belly", "saddle", "stripes", "spots", "points", "socks",
                "mask", "tail tip", "rump patch", "blaze", "muzzle", "wrinkles"
"""

BASE = dict(
    height=0.72, length=0.74, girth=(0.16, 0.22), rump=0.88, belly=0.7, back=0.0,
    neck=(0.3, 45, 0.1), head=(0.3, 0.11, 0.11), tilt=12, snout=(0.45, 0.58),
    leg=0.052, paw="paw", ears=("pointed", 0.12), tail=("bushy", 0.42, 35),
    speed=5.0, walk=1.4, attack="bite", features=(), patterns=("belly",),
    colors=dict(coat=(0.62, 0.5, 0.38), belly=(0.85, 0.8, 0.7), dark=(0.18, 0.15, 0.13),
                nose=(0.06, 0.05, 0.05), eye=(0.08, 0.05, 0.03), mouth=(0.5, 0.12, 0.12),
                hoof=(0.2, 0.17, 0.15), horn=(0.55, 0.45, 0.32), ivory=(0.92, 0.88, 0.76),
                inner_ear=(0.75, 0.55, 0.5), accent=(0.3, 0.2, 0.12)),
)

# The player's dogs, in the shop's order. Dogs run at the dog controller's run speed.
DOGS = {
    # A black-saddled shepherd: the first dog, the all-rounder.
    "Shepherd": dict(speed=8.0, walk=2.4, features=("fangs",), patterns=("belly", "saddle", "muzzle"),
                     ears=("pointed", 0.13), tail=("bushy", 0.44, 40),
                     colors=dict(coat=(0.74, 0.52, 0.3), belly=(0.85, 0.7, 0.5), accent=(0.12, 0.1, 0.09))),
    # A sleek black-and-tan runner: long legs, a long narrow snout, tall ears.
    "Doberman": dict(height=0.78, length=0.7, girth=(0.135, 0.21), rump=0.85, belly=0.58, leg=0.045,
                     neck=(0.3, 48, 0.075), head=(0.3, 0.08, 0.085), snout=(0.5, 0.55), speed=8.0, walk=2.4,
                     ears=("pointed", 0.15), tail=("thin", 0.16, 10), features=("fangs",),
                     patterns=("points",),
                     colors=dict(coat=(0.1, 0.09, 0.09), belly=(0.1, 0.09, 0.09), accent=(0.62, 0.36, 0.16),
                                 inner_ear=(0.35, 0.22, 0.2))),
    # A spotted dalmatian: white with black spots, soft ears, a long whip tail.
    "Dalmatian": dict(height=0.68, length=0.72, girth=(0.15, 0.2), leg=0.048, speed=8.0, walk=2.4,
                      ears=("floppy", 0.13), tail=("thin", 0.42, 30), features=("fangs",),
                      patterns=("spots",),
                      colors=dict(coat=(0.95, 0.94, 0.9), belly=(0.95, 0.94, 0.9), accent=(0.08, 0.08, 0.08),
                                  nose=(0.1, 0.08, 0.08))),
    # A heavy fawn boxer: broad chest, short square muzzle, black mask, white blaze.
    "Boxer": dict(height=0.7, length=0.6, girth=(0.18, 0.25), rump=0.8, belly=0.68, leg=0.058,
                  neck=(0.34, 62, 0.1), head=(0.27, 0.13, 0.13), snout=(0.3, 0.75), tilt=4, speed=8.0,
                  walk=2.4, ears=("floppy", 0.13), tail=("stub", 0.1, -20), features=("fangs",),
                  patterns=("muzzle", "blaze", "socks"),
                  colors=dict(coat=(0.7, 0.42, 0.22), belly=(0.93, 0.9, 0.85), accent=(0.1, 0.08, 0.07),
                              dark=(0.93, 0.9, 0.85))),
}

# The wild animals, in the order the game tests their tags.
ANIMALS = {
    "Wolf": dict(height=0.82, length=0.8, belly=0.72, girth=(0.15, 0.22), neck=(0.3, 32, 0.095), head=(0.32, 0.1, 0.1),
                 snout=(0.5, 0.52), speed=5.5, walk=1.5, ears=("pointed", 0.13), tail=("bushy", 0.48, 55),
                 features=("fangs",), patterns=("belly", "saddle", "mask"),
                 colors=dict(coat=(0.55, 0.55, 0.56), belly=(0.86, 0.85, 0.82), accent=(0.3, 0.3, 0.32),
                             dark=(0.3, 0.3, 0.32))),
    "Stag": dict(height=1.3, length=0.95, girth=(0.17, 0.28), rump=0.95, belly=0.85, back=0.06,
                 neck=(0.52, 58, 0.1), head=(0.4, 0.095, 0.1), tilt=30, snout=(0.55, 0.55), leg=0.05,
                 paw="hoof", speed=5.0, walk=1.4, attack="butt", ears=("side", 0.17), tail=("stub", 0.12, 10),
                 features=("antlers",), patterns=("belly", "rump patch", "muzzle"),
                 colors=dict(coat=(0.56, 0.36, 0.2), belly=(0.85, 0.76, 0.62), accent=(0.3, 0.18, 0.1),
                             horn=(0.86, 0.8, 0.68))),
    "Fox": dict(height=0.44, length=0.5, belly=0.78, girth=(0.1, 0.13), neck=(0.17, 38, 0.06), head=(0.2, 0.075, 0.07),
                snout=(0.55, 0.45), leg=0.03, speed=5.0, walk=1.3, ears=("pointed", 0.11),
                tail=("bushy", 0.5, 30), features=("fangs",), patterns=("belly", "socks", "tail tip", "muzzle"),
                colors=dict(coat=(0.88, 0.42, 0.1), belly=(0.96, 0.94, 0.9), dark=(0.12, 0.09, 0.08),
                            accent=(0.96, 0.94, 0.9))),
    "Boar": dict(height=0.8, length=0.9, girth=(0.2, 0.3), rump=0.88, belly=0.95, back=0.05,
                 neck=(0.14, -8, 0.17), head=(0.44, 0.13, 0.14), tilt=28, snout=(0.55, 0.5), leg=0.055,
                 paw="hoof", speed=4.5, walk=1.2, attack="butt", ears=("pointed", 0.1), tail=("tuft", 0.22, 70),
                 features=("boar tusks", "bristles", "snout disc"), patterns=("belly",),
                 colors=dict(coat=(0.36, 0.27, 0.2), belly=(0.52, 0.42, 0.33), accent=(0.16, 0.12, 0.09),
                             nose=(0.45, 0.32, 0.3))),
    "Bear": dict(height=1.15, length=1.15, girth=(0.32, 0.38), rump=1.0, belly=0.95, back=-0.04,
                 neck=(0.22, 22, 0.2), head=(0.42, 0.17, 0.16), tilt=14, snout=(0.4, 0.55), leg=0.11,
                 paw="pad", speed=4.0, walk=1.1, attack="rear", ears=("round", 0.08), tail=("stub", 0.1, 30),
                 features=("hump", "fangs"), patterns=("belly", "muzzle"),
                 colors=dict(coat=(0.36, 0.24, 0.15), belly=(0.5, 0.37, 0.25), accent=(0.64, 0.5, 0.35),
                             dark=(0.2, 0.13, 0.08))),
    "Goat": dict(height=0.76, length=0.72, belly=0.85, girth=(0.15, 0.22), neck=(0.3, 52, 0.075), head=(0.3, 0.08, 0.09),
                 tilt=35, snout=(0.5, 0.6), leg=0.04, paw="hoof", speed=4.5, walk=1.2, attack="butt",
                 ears=("side", 0.12), tail=("stub", 0.1, -40), features=("goat horns", "beard"),
                 patterns=("belly", "saddle", "socks"),
                 colors=dict(coat=(0.9, 0.88, 0.82), belly=(0.95, 0.94, 0.9), accent=(0.5, 0.36, 0.24),
                             dark=(0.5, 0.36, 0.24), horn=(0.42, 0.38, 0.32))),
    "Sheep": dict(height=0.76, length=0.75, girth=(0.22, 0.27), rump=1.0, belly=1.0, neck=(0.2, 35, 0.09),
                  head=(0.26, 0.075, 0.085), tilt=40, snout=(0.5, 0.72), leg=0.035, paw="hoof", speed=3.5,
                  walk=1.0, attack="butt", ears=("side", 0.1), tail=("stub", 0.12, 60), features=("wool",),
                  patterns=(),
                  colors=dict(coat=(0.15, 0.13, 0.12), belly=(0.15, 0.13, 0.12), accent=(0.94, 0.92, 0.85),
                              inner_ear=(0.3, 0.25, 0.25))),
    "Pig": dict(height=0.7, length=0.9, girth=(0.24, 0.28), rump=1.0, belly=1.02, neck=(0.12, 10, 0.18),
                head=(0.34, 0.14, 0.14), tilt=8, snout=(0.4, 0.62), leg=0.055, paw="hoof", speed=3.5, walk=1.0,
                attack="butt", ears=("floppy", 0.14), tail=("curly", 0.2, 0), features=("snout disc",),
                patterns=(),
                colors=dict(coat=(0.96, 0.7, 0.68), belly=(0.96, 0.75, 0.72), nose=(0.9, 0.52, 0.55),
                            hoof=(0.55, 0.4, 0.38), inner_ear=(0.9, 0.55, 0.58))),
    "Zebra": dict(height=1.38, length=1.12, girth=(0.22, 0.33), rump=1.0, belly=0.92, back=0.0,
                  neck=(0.56, 52, 0.13), head=(0.56, 0.1, 0.13), tilt=40, snout=(0.55, 0.7), leg=0.06,
                  paw="hoof", speed=5.5, walk=1.5, attack="rear", ears=("pointed", 0.17), tail=("tuft", 0.5, 70),
                  features=("crest",), patterns=("stripes", "muzzle"),
                  colors=dict(coat=(0.96, 0.95, 0.92), belly=(0.96, 0.95, 0.92), accent=(0.07, 0.07, 0.07),
                              hoof=(0.1, 0.1, 0.1))),
    "Rhino": dict(height=1.6, length=1.7, girth=(0.45, 0.56), rump=1.0, belly=0.98, back=0.06,
                  neck=(0.28, -6, 0.38), head=(0.72, 0.22, 0.24), tilt=22, snout=(0.5, 0.7), leg=0.17,
                  paw="pad", speed=4.0, walk=1.0, attack="butt", ears=("pointed", 0.14), tail=("tuft", 0.35, 80),
                  features=("rhino horns",), patterns=("wrinkles",),
                  colors=dict(coat=(0.52, 0.5, 0.48), belly=(0.45, 0.43, 0.41), accent=(0.42, 0.4, 0.38),
                              horn=(0.78, 0.72, 0.6), inner_ear=(0.45, 0.4, 0.38))),
    "Lion": dict(height=1.12, length=1.15, girth=(0.25, 0.32), rump=0.88, belly=0.72, neck=(0.3, 30, 0.14),
                 head=(0.4, 0.14, 0.14), tilt=10, snout=(0.42, 0.62), leg=0.08, speed=6.0, walk=1.4,
                 ears=("round", 0.08), tail=("tuft", 0.8, 55), features=("mane", "fangs"),
                 patterns=("belly", "muzzle"),
                 colors=dict(coat=(0.82, 0.62, 0.34), belly=(0.92, 0.8, 0.6), accent=(0.96, 0.9, 0.8),
                             dark=(0.3, 0.16, 0.08), nose=(0.35, 0.2, 0.18))),
    "Elephant": dict(height=2.8, length=2.0, girth=(0.62, 0.82), rump=0.95, belly=0.98, back=0.1,
                     neck=(0.25, 10, 0.55), head=(0.85, 0.42, 0.5), tilt=55, snout=(0.25, 0.6), leg=0.27,
                     paw="pad", speed=3.5, walk=1.0, attack="rear", ears=("big", 0.9), tail=("tuft", 0.7, 80),
                     features=("trunk", "tusks"), patterns=("wrinkles",),
                     colors=dict(coat=(0.55, 0.55, 0.56), belly=(0.5, 0.5, 0.51), accent=(0.47, 0.47, 0.48),
                                 inner_ear=(0.62, 0.52, 0.52), nose=(0.5, 0.5, 0.51))),
}


def describe(name, table):
    """The full description of a creature: BASE with its own changes (colours merged)."""
    d = dict(BASE)
    own = table[name]
    d.update({k: v for k, v in own.items() if k != "colors"})
    d["colors"] = dict(BASE["colors"], **own.get("colors", {}))
    d["name"] = name
    return d
