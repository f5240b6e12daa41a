"""What the scenes need to know of each creature's body: colliders that fit it,
the points its rays start from, how close it must come to bite. Measured on the
built body, so a change to species.py moves them along."""
import functools

from . import creatures, species


@functools.lru_cache(maxsize=None)
def _built(name):
    table = species.DOGS if name in species.DOGS else species.ANIMALS
    return creatures.Creature(species.describe(name, table))


def _r(x):
    return round(float(x), 3)


@functools.lru_cache(maxsize=None)
def animal(kind):
    """An animal's colliders (a capsule round the body and head, and one lying along
    its legs, so that it stands on its feet and its rounded underside runs over the
    ground, where a box's edges would catch on the edges of the ground's triangles and
    throw it up), its navigation agent's size, its bite ray's origin and the distance
    at which it bites."""
    c = _built(kind)
    f = c.fit()
    d = c.d
    length = f["front"] - f["back"]
    radius = min(f["body_radius"], length / 2)
    _, legs_h, span = f["legs"]
    # The bite ray leaves from in front of the muzzle at the height of the dog's chest, so
    # that a tall animal's bite still meets the dog.
    ray_y = min(max(f["mouth"][1], 0.3), 0.5)
    return {
        "mass": _r(60 * (d["height"] / 0.8) ** 3),
        "capsule": {"center": [0, _r(f["body_y"]), _r((f["front"] + f["back"]) / 2)], "radius": _r(radius),
                    "height": _r(length), "direction": "Z"},
        "legs": {"center": [0, _r(legs_h / 2), _r(f["legs_z"])], "radius": _r(legs_h / 2),
                 "height": _r(max(span, legs_h)), "direction": "Z"},
        "agent": {"radius": _r(min(max(f["width"] / 2, 0.3), 1.2)), "height": _r(f["top"])},
        "ray": [0, _r(ray_y), _r(f["front"] + 0.05)],
        # It stops to bite a lunge short of the dog's body (half a dog's length past its muzzle).
        "attackDist": _r(f["front"] + 1.7),
        "speed": d["speed"], "walk": d["walk"],
    }


@functools.lru_cache(maxsize=None)
def dog(name):
    """A dog's capsule (its feet on the ground), the origins of its attack rays (inside
    its muzzle, at the height of the middle of the smallest animal's body, so that a
    ray meets a fox's body and an elephant's legs alike, even from the special attack's
    10 m), its ground ray and the two foot-placement rays over its paws."""
    c = _built(name)
    f = c.fit()
    d = c.d
    radius = _r(f["body_y"] * 0.68)
    front, back = f["front"], f["back"]
    smallest = min(animal(kind)["capsule"]["center"][1] for kind in species.ANIMALS)
    attack_y = _r(min(smallest, f["body_y"] * 0.9))
    return {
        "capsule": {"center": [0, radius, _r((front + back) / 2)], "radius": radius, "height": _r(front - back),
                    "direction": "Z"},
        "rays": {"Front": [0, attack_y, _r(front - 0.1)], "Left": [-0.12, attack_y, _r(front - 0.15)],
                 "Right": [0.12, attack_y, _r(front - 0.15)]},
        "ground": [0, _r(f["body_y"]), 0], "minDistanceToGround": _r(f["body_y"] + 0.2),
        "feet": {"Front": [0, _r(f["body_y"]), _r(c.tip["fl"][2])], "Back": [0, _r(f["body_y"]), _r(c.tip["bl"][2])]},
        "paws": {"Front": [_r(-c.tip["fl"][0]), 0.05, _r(c.tip["fl"][2])], "Back": [_r(-c.tip["br"][0]), 0.05,
                                                                                  _r(c.tip["br"][2])]},
        "speed": d["speed"], "walk": d["walk"],
    }
