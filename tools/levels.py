"""The fifteen levels of the gameplay scene, as a designer's sheet: what each level
is made of. tools/make_gameplay_scene.py builds the levels from it (and checks
it), tools/make_models.py turns each cut-scene into a clip of models/intro.glb.
The game itself never reads this file.

Coordinates are metres on the level's ground: x to the east, z to the north, the
ground's middle at (0, 0). The walls stand 59 m out; animals, food and the start
keep within 44 m, where the ground is still gentle.

    biome       "forest", "farm", "snow" or "savanna" (tools/assetgen/biomes.py)
    time        the time of day: "morning", "noon", "afternoon", "evening", "overcast"
    start       where the dog starts: x, z and the way it faces (degrees, 0 = north,
                90 = east)
    pond        x, z and radius of the level's pool (ice in the snow)
    animals     kind: how many (the generator places them), or kind: [(x, z), ...]
                Counted kinds decide the level: Wolf, Boar, Bear, Sheep, Pig, Zebra,
                Lion, Elephant. Stag, Fox, Goat and Rhino only get in the way.
    food        how many legs of meat (the generator places them), or [(x, z), ...]
    trees       how many trees stand about the middle; rocks: how many rocks
    props       breakable crates and fence sections: (kind, x, z); a place that is
                taken gives way to the nearest free one
    patrollers  the life that goes round its loop: "birds" (between treetops),
                "butterflies" (round a flower bed), "fish" (in the pond; not on ice)
    end_cam     the camera that circles the level once it is cleared: the point it
                circles (x, z), its height and distance from it, where on the circle
                it starts (degrees, as for start) and its speed (degrees a second;
                below 0 it circles the other way)
    cut_scene   the camera's flight before play: (second, camera (x, y, z), looked
                at (x, y, z)), from 0 s on; at 4 s it lands behind the dog, where the
                dog's own camera takes over
    text        the instruction shown before play
"""

LEVELS = [
    # 1. A clearing in the woods on a spring morning. Teaches the bite: two easy kills
    # and two bystanders, the food close by.
    dict(biome="forest", time="morning", start=(-7, -6, 3), pond=(-34, 14, 6),
         animals={"Wolf": [(18, 22)], "Boar": [(-22, 26)], "Fox": [(4, 34)], "Stag": [(30, -10)]},
         food=[(-8, 10), (12, -6)], trees=16, rocks=6,
         props=[("Crate", -3, 0), ("Crate", -11, 3), ("Fence", -6, 9)], patrollers=["birds"],
         end_cam=dict(focus=(0, 10), height=14, distance=26, bearing=180, speed=8),
         cut_scene=[(0, (14, 24, -44), (0, 0, 10)), (2, (6, 14, -28), (2, 0, 16))],
         text="Hunt 1 wolf and 1 boar. Get close and BITE them. Eat meat to keep your energy up."),

    # 2. The farm at noon: the wolf is at the sheep. Teaches the special attack.
    dict(biome="farm", time="noon", start=(-6, -6, 6), pond=(32, -26, 6),
         animals={"Wolf": [(16, 28)], "Pig": [(-20, 24)], "Sheep": [(0, 36)]},
         food=[(-6, 12), (10, -8)], trees=12, rocks=3,
         props=[("Crate", -2, 0), ("Crate", -10, 3), ("Fence", -5, 9), ("Fence", -14, 16)],
         patrollers=["butterflies"],
         end_cam=dict(focus=(0, 14), height=12, distance=24, bearing=135, speed=-8),
         cut_scene=[(0, (-30, 18, 40), (0, 0, 26)), (2, (-20, 12, -2), (0, 0, 20))],
         text="Hunt 1 wolf, 1 sheep and 1 pig. Leap at them with your SPECIAL attack. "
              "Eat meat to keep your energy up."),

    # 3. Deeper in the woods, late in the day: the first bear.
    dict(biome="forest", time="afternoon", start=(-5, -6, 9), pond=(30, -28, 6),
         animals={"Wolf": [(20, 20)], "Boar": [(-18, 26)], "Bear": [(4, 38)], "Fox": [(28, 4)]},
         food=[(-8, 10), (14, -4)], trees=20, rocks=8,
         props=[("Crate", -1, 0), ("Crate", -9, 3), ("Fence", -4, 9)], patrollers=["fish"],
         end_cam=dict(focus=(4, 16), height=16, distance=30, bearing=90, speed=8),
         cut_scene=[(0, (36, 20, 44), (4, 0, 30)), (2, (24, 12, 6), (0, 0, 18))],
         text="Hunt 1 wolf, 1 boar and 1 bear. Bears hit hard: bite and step back. "
              "Eat meat to keep your energy up."),

    # 4. First snow: a pack of wolves on the frozen lake's shore.
    dict(biome="snow", time="morning", start=(-28, -30, 0), pond=(22, -28, 7),
         animals={"Wolf": 3, "Fox": 1}, food=[(-34, -35), (-36, -18)], trees=14, rocks=7,
         props=[("Crate", -24, -36), ("Fence", -34, -26)], patrollers=["birds"],
         end_cam=dict(focus=(0, 0), height=18, distance=32, bearing=225, speed=8),
         cut_scene=[(0, (30, 22, 36), (0, 0, 0)), (2, (-4, 14, 4), (-24, 0, -26))],
         text="Hunt 3 wolves. The pack will come for you together. Eat meat to keep your energy up."),

    # 5. The savanna at midday: zebras at the waterhole, a rhino that guards it.
    dict(biome="savanna", time="noon", start=(30, -32, 320), pond=(-26, 20, 7),
         animals={"Zebra": 3, "Rhino": 1}, food=2, trees=9, rocks=6,
         props=[("Crate", 36, -28), ("Fence", 24, -38)], patrollers=["butterflies"],
         end_cam=dict(focus=(-6, 8), height=15, distance=30, bearing=300, speed=-8),
         cut_scene=[(0, (-40, 26, 40), (-26, 0, 20)), (2, (0, 16, 0), (24, 0, -24))],
         text="Hunt 3 zebras. Keep clear of the rhino. Eat meat to keep your energy up."),

    # 6. Muddy farmyard on a grey day: the flock and the sty, a billy goat in the way.
    dict(biome="farm", time="overcast", start=(0, -34, 0), pond=(-30, -10, 6),
         animals={"Sheep": 3, "Pig": 2, "Goat": 2}, food=3, trees=10, rocks=2,
         props=[("Fence", -6, -26), ("Fence", 6, -26), ("Crate", 10, -34), ("Crate", -10, -36)],
         patrollers=["fish"],
         end_cam=dict(focus=(0, 6), height=12, distance=28, bearing=0, speed=8),
         cut_scene=[(0, (0, 30, 44), (0, 0, 10)), (2, (-18, 14, -10), (0, 0, -24))],
         text="Hunt 3 sheep and 2 pigs. Mind the goats. Eat meat to keep your energy up."),

    # 7. The old forest at dusk: wolves, boars and a bear share it.
    dict(biome="forest", time="evening", start=(32, 28, 225), pond=(-10, -30, 6),
         animals={"Wolf": 2, "Boar": 2, "Bear": 1, "Fox": 1, "Stag": 1}, food=3, trees=22, rocks=9,
         props=[("Crate", 36, 34), ("Crate", 26, 36), ("Fence", 38, 20)], patrollers=["birds"],
         end_cam=dict(focus=(0, 0), height=20, distance=34, bearing=45, speed=-8),
         cut_scene=[(0, (-40, 24, -40), (0, 0, 0)), (2, (0, 16, 10), (28, 0, 24))],
         text="Hunt 2 wolves, 2 boars and 1 bear. Eat meat to keep your energy up."),

    # 8. A snowfield in the afternoon: the bear has woken.
    dict(biome="snow", time="afternoon", start=(-32, 30, 135), pond=(10, 10, 6.5),
         animals={"Wolf": 3, "Bear": 1, "Fox": 1}, food=3, trees=16, rocks=8,
         props=[("Crate", -38, 24), ("Fence", -26, 38)], patrollers=["birds"],
         end_cam=dict(focus=(4, 4), height=16, distance=30, bearing=315, speed=8),
         cut_scene=[(0, (40, 26, -40), (10, 0, 10)), (2, (4, 14, 4), (-28, 0, 26))],
         text="Hunt 3 wolves and 1 bear. Eat meat to keep your energy up."),

    # 9. Savanna morning: the first lion stalks the herd.
    dict(biome="savanna", time="morning", start=(-30, -30, 45), pond=(28, -6, 7),
         animals={"Zebra": 3, "Lion": 1, "Rhino": 1}, food=3, trees=10, rocks=7,
         props=[("Crate", -36, -24), ("Fence", -24, -38)], patrollers=["fish", "birds"],
         end_cam=dict(focus=(4, 4), height=18, distance=32, bearing=225, speed=-8),
         cut_scene=[(0, (40, 24, 40), (28, 0, -6)), (2, (2, 14, 2), (-26, 0, -26))],
         text="Hunt 3 zebras and 1 lion. The lion is fast: turn and face it. "
              "Eat meat to keep your energy up."),

    # 10. Harvest evening on the farm: a boar has come out of the woods among the stock.
    dict(biome="farm", time="evening", start=(32, 0, 270), pond=(-8, 30, 6), trees=12, rocks=4,
         animals={"Pig": 3, "Sheep": 3, "Goat": 1, "Boar": 1}, food=3,
         props=[("Fence", 36, 8), ("Fence", 36, -8), ("Crate", 26, -6), ("Crate", 38, 12)],
         patrollers=["butterflies"],
         end_cam=dict(focus=(-2, 4), height=14, distance=30, bearing=90, speed=8),
         cut_scene=[(0, (-40, 22, -30), (-8, 0, 30)), (2, (0, 14, -18), (30, 0, 0))],
         text="Hunt 3 pigs, 3 sheep and 1 boar. Eat meat to keep your energy up."),

    # 11. Deep winter under a grey sky: two bears and their wolves.
    dict(biome="snow", time="overcast", start=(0, 32, 180), pond=(-28, -20, 6.5),
         animals={"Wolf": 3, "Bear": 2, "Stag": 1}, food=4, trees=18, rocks=10,
         props=[("Crate", 6, 38), ("Crate", -6, 38), ("Fence", 12, 28)], patrollers=["birds"],
         end_cam=dict(focus=(0, 0), height=20, distance=36, bearing=180, speed=-8),
         cut_scene=[(0, (0, 30, -44), (-28, 0, -20)), (2, (20, 14, 0), (0, 0, 30))],
         text="Hunt 3 wolves and 2 bears. Eat meat to keep your energy up."),

    # 12. The plains under a dust-grey sky: lions, the herd and an elephant.
    dict(biome="savanna", time="overcast", start=(-34, 0, 90), pond=(20, 28, 7),
         animals={"Zebra": 3, "Lion": 2, "Elephant": 1, "Rhino": 1}, food=4, trees=12, rocks=8,
         props=[("Crate", -38, 8), ("Fence", -38, -8)], patrollers=["butterflies"],
         end_cam=dict(focus=(4, 4), height=20, distance=36, bearing=0, speed=8),
         cut_scene=[(0, (40, 28, 40), (20, 0, 28)), (2, (0, 16, 20), (-30, 0, 0))],
         text="Hunt 3 zebras, 2 lions and 1 elephant. Eat meat to keep your energy up."),

    # 13. The forest on a dark, grey day: the bears' own wood.
    dict(biome="forest", time="overcast", start=(-30, 34, 150), pond=(26, 24, 6),
         animals={"Wolf": 3, "Boar": 2, "Bear": 2, "Stag": 1}, food=4, trees=24, rocks=10,
         props=[("Crate", -36, 38), ("Crate", -24, 40), ("Fence", -38, 26)], patrollers=["fish"],
         end_cam=dict(focus=(0, 0), height=22, distance=36, bearing=270, speed=-8),
         cut_scene=[(0, (40, 24, -40), (0, 0, 0)), (2, (0, 16, 10), (-26, 0, 30))],
         text="Hunt 3 wolves, 2 boars and 2 bears. Eat meat to keep your energy up."),

    # 14. A blizzard's end in the evening: three bears.
    dict(biome="snow", time="evening", start=(32, -32, 315), pond=(-20, 16, 7),
         animals={"Wolf": 2, "Bear": 3, "Fox": 1}, food=4, trees=20, rocks=10,
         props=[("Crate", 38, -26), ("Fence", 26, -38)], patrollers=["birds"],
         end_cam=dict(focus=(0, 0), height=22, distance=38, bearing=135, speed=8),
         cut_scene=[(0, (-40, 28, 40), (-20, 0, 16)), (2, (0, 16, 0), (28, 0, -28))],
         text="Hunt 2 wolves and 3 bears. Eat meat to keep your energy up."),

    # 15. The last hunt, at sunset on the open plain: the strongest of every land.
    dict(biome="savanna", time="evening", start=(0, -36, 0), pond=(-28, 6, 7),
         animals={"Bear": 2, "Zebra": 2, "Lion": 2, "Elephant": 2}, food=5, trees=12, rocks=9,
         props=[("Crate", 6, -40), ("Crate", -6, -40), ("Fence", 12, -30)], patrollers=["fish", "birds"],
         end_cam=dict(focus=(0, 4), height=24, distance=40, bearing=0, speed=-8),
         cut_scene=[(0, (0, 34, 44), (0, 0, 0)), (2, (24, 16, -6), (0, 0, -30))],
         text="Hunt 2 bears, 2 zebras, 2 lions and 2 elephants. Eat meat to keep your energy up."),
]
