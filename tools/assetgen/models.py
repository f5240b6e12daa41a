"""Writes models: a creature (skeleton, skinned body, clips) or a piece of scenery
(one or more static meshes) as a .glb."""
from .gltf import Glb
from .mesh import flatten


def creature_glb(creature, clips, body_name="Body"):
    """clips: (name, Pose) pairs. Nodes: the bones (parents first), then the body."""
    sk = creature.skeleton
    g = Glb()
    for name in sk.names:
        g.node(name, translation=sk.offset(name))
    for i, p in enumerate(sk.parent):
        if p >= 0:
            g.child(p, i)
    flat = flatten(creature.parts, sk.names)
    mat = g.material(body_name)
    mesh = g.mesh(body_name, flat, mat)
    skin = g.skin("Skeleton", list(range(len(sk.names))), sk.rest)
    body = g.node(body_name, mesh=mesh, skin=skin)
    g.scene([0, body])
    node_of = {b: i for i, b in enumerate(sk.names)}
    for name, pose in clips:
        g.clip(name, pose.channels(node_of))
    return g


def scenery_glb(meshes, double_sided=False, blend=False, color=(1, 1, 1, 1)):
    """meshes: (name, [parts]) pairs, each drawn at the model's origin."""
    g = Glb()
    mat = g.material("Surface", color, double_sided=double_sided, blend=blend)
    roots = []
    for name, parts in meshes:
        m = g.mesh(name, flatten(parts), mat)
        roots.append(g.node(name, mesh=m))
    g.scene(roots)
    return g

