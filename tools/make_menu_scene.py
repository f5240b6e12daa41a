#!/usr/bin/python3
"""Writes the menu scene assets/scenes/Menu.json.

    /usr/bin/python3 tools/make_menu_scene.py [assets_dir]   (default assets)

The scene holds the camera and the light over a forest clearing where the dog on
show idles, the ad controller (it must exist from the menu's first frame and
lives on through every later scene), the menu and shop behaviours, and the canvas
with its eight panels and the three no-video messages. The layout is on the
1280 x 720 reference resolution.

The dogs on show are the gameplay scene's four dogs, each its own model moved by
its own animator. Needs numpy (through the gameplay scene's helpers); the output
is the same on every run. The UI and body helpers are the gameplay scene's own.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import biomes  # noqa: E402
from make_gameplay_scene import (DOGS, ROOT, button_face, creature_model, icon, image, obj, opaque, outlined,  # noqa: E402
                                 rim, shadowed, shape, text, ui, write)

MENU = "MenuManager:Menu"
SHOP = "MenuManager:CoinsStore"
LEVELS = 15
GRID_COLUMNS = 5

# Every link leads to a page of the game's own site.
SITE = "https://hound.example/"
LINKS = {"moreGamesUrl": SITE + "more-games", "socialUrl": SITE + "pack", "privacyPolicyUrl": SITE + "privacy",
         "storePageUrl": SITE + "rate"}

# The panels of the menu, in the order of the menu's panel indices.
PANELS = ["MainPanel", "SocialPanel", "SettingsPanel", "DogSelection", "LevelSelection", "LoadingScreen",
          "ExitDialog", "Shop"]
# What the player calls each dog (index = the dog's index), and its price in bones.
DOG_NAMES = ["REX", "SHADOW", "SNOW", "RUSTY"]
PRICES = [None, 500, 1000, 2000]
# Where the dog on show stands, and how it turns to the camera.
DOG_SPOT = dict(position=[1.3, 0, -1.2], rotation=[0, 215, 0])
DISPLAY_TURNS_PER_SECOND = 0.05  # 18 degrees a game second

# Buttons are opaque, so that they read as buttons over the dog and the forest.
GREEN = (0.16, 0.48, 0.22)
DARK = (0.17, 0.2, 0.18)
GOLD = (0.78, 0.57, 0.12)
RED = (0.62, 0.17, 0.12)
GREY = (0.3, 0.3, 0.3)
BOX = [0.06, 0.1, 0.07, 0.95]
TITLE = (1, 0.8, 0.3, 1)
DIM = [0, 0, 0, 0.55]
BONE = [0.96, 0.93, 0.82, 1]
LOCK = [0.85, 0.8, 0.6, 1]


def centre(name, pos, size, components=(), children=None, **keys):
    return ui(name, (0.5, 0.5), (0.5, 0.5), pos, size, components, children, **keys)


def full(name, components=(), children=None, **keys):
    return ui(name, (0, 0), (1, 1), components=components, children=children, **keys)


def caption(words, size=28, align="MiddleCenter", colour=(1, 1, 1, 1)):
    """A text that only shows: touches pass through it to what lies below."""
    t = text(words, size, align, colour)
    t["raycastTarget"] = False
    return t


def menu_button(name, amin, amax, pos, size, label, calls, colour=GREEN, target=MENU, icon_name=None, height=None,
                **keys):
    """A button with its label (and icon); `calls` are (operation, argument or None), run in order.
    `height`: the button's own in canvas units, where it stretches over its parent."""
    on_click = [dict({"target": target, "method": m}, **({} if a is None else {"arg": a})) for m, a in calls]
    return ui(name, amin, amax, pos, size, [image(opaque(colour)), {"type": "Button", "onClick": on_click}],
              button_face(height or size[1], label, icon_name), **keys)


def box_button(name, pos, size, label, method, colour=GREEN, arg=None, target=MENU, **keys):
    return menu_button(name, (0.5, 0.5), (0.5, 0.5), pos, size, label, [(method, arg)], colour, target, **keys)


def dialog(name, title, size, children, backdrop=True, **keys):
    """A box in the middle of the screen with its title, over a dimmed screen."""
    box = centre("Box", (0, 0), size, [image(BOX)], rim([1, 1, 1, 0.3], 3) + [
        ui("Title", (0, 1), (1, 1), (0, -50), (0, 70), [heading(title, 40)])] + children)
    return full(name, [image(DIM)] if backdrop else [], [box], active=False, **keys)


def heading(words, size, align="MiddleCenter"):
    """A title's words: warm, with a shadow under them."""
    return shadowed(text(words, size, align, TITLE))


def bone(pos, size=48):
    """A bone, the game's currency."""
    return icon("bone", pos=pos, size=(size, size))


def padlock(name, pos, scale=1.0, **keys):
    s = scale
    return centre(name, pos, (50 * s, 64 * s), children=[
        centre("Body", (0, -8 * s), (44 * s, 34 * s), [image(LOCK)]),
        centre("Shackle L", (-14 * s, 18 * s), (7 * s, 26 * s), [image(LOCK)]),
        centre("Shackle R", (14 * s, 18 * s), (7 * s, 26 * s), [image(LOCK)]),
        centre("Shackle Top", (0, 30 * s), (35 * s, 7 * s), [image(LOCK)]),
        centre("Keyhole", (0, -10 * s), (7 * s, 14 * s), [image([0.15, 0.12, 0.05, 1])]),
    ], **keys)


def balance(pos, anchor=(1, 1)):
    """The bones balance: a bone and the count the shop writes into "Count"."""
    return ui("Bones", anchor, anchor, pos, (200, 56), [image(opaque(DARK))], rim([0, 0, 0, 0.55]) + [
        bone((-64, 0), 50),
        ui("Count", (0, 0), (1, 1), (30, 0), (-70, 0), [caption("0", 32, "MiddleLeft")]),
    ])


def sound_toggle(path, anchor, pos):
    """One button showing how the sound stands; a press turns it the other way."""
    height = 56
    return ui("Sound", anchor, anchor, pos, (230, height), [
        {"type": "SoundSwitch", "whenOn": path + "/Sound/On", "whenOff": path + "/Sound/Off"}], [
        menu_button("On", (0, 0), (1, 1), (0, 0), (0, 0), "SOUND ON", [("soundoff", None)], GREEN, icon_name="sound_on",
                    height=height),
        menu_button("Off", (0, 0), (1, 1), (0, 0), (0, 0), "SOUND OFF", [("soundon", None)], RED, icon_name="sound_off",
                    height=height, active=False),
    ])


# --- the world: a forest clearing, and the dog on show --------------------------------------

def dog_on_show(i, model):
    """Dog i of the carousel: its model idling, and its name above it (a canvas of its
    own, so that the name comes and goes with the model, drawn under the menu's
    panels so that a dialog covers it)."""
    # The dog stands right of the middle of the view, further out on a narrower
    # screen: the name keeps to the middle's side of it, clear of the arrow beyond.
    name_tag = obj("Caption", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1}], [
        ui("Name", (0.5, 0), (0.5, 0), (265, 395), (360, 60),
           [outlined(caption(DOG_NAMES[i], 46), 2.5, (0, 0, 0, 0.75))]),
    ], layer="UI")
    model_on_show = creature_model(model, {"type": "Animator", "controller": "anim/%s.controller.json" % model})
    # The dog turns slowly on its spot, so the player sees it from every side.
    model_on_show["components"].append({"type": "Rotateee", "rotationsPerSecond": DISPLAY_TURNS_PER_SECOND})
    return obj("Dog %d" % i, [], [model_on_show, name_tag], active=False, **DOG_SPOT)


def world():
    """A forest clearing: the forest's sky, its far hills on the horizon, trees, rocks
    and grass round a patch of meadow."""
    b = biomes.BIOMES["forest"]
    g, sky = b["ground"], b["sky"]
    colour, intensity, _ = b["sun"]
    place = lambda name, v, x, z, yaw=0, size=1.0: obj("%s %d" % (name, v), [
        {"type": "MeshRenderer", "model": "models/scenery/%s%d.glb" % (name, v)}], position=[x, 0, z],
        rotation=[0, yaw, 0], scale=[size, size, size])
    scenery = [place("Rock", 1 + i % 3, x, z, 25 * i, s) for i, (x, z, s) in
               enumerate([(-3.5, 6, 1.2), (5.5, 8, 1.3), (3.0, 1.5, 0.45)])]
    scenery += [place("Bush" if i % 3 else "BerryBush", 1 + i % 2 if i % 3 else 1, x, z, 40 * i, s) for i, (x, z, s) in
                enumerate([(-1.5, 8, 1.4), (2.4, 9, 1.6), (7, 4, 1.3), (-6, 3, 1.2), (0.6, 5, 0.8)])]
    scenery += [place("Fir" if i % 2 == 0 else "Broadleaf", 1 + i % 3, x, z, 33 * i) for i, (x, z) in
                enumerate([(-7, 12), (-3, 14), (4, 15), (9, 11), (12, 16), (-11, 9), (-15, 18), (16, 21)])]
    scenery += [place("GrassForest", 1 + i % 2, x, z, 50 * i) for i, (x, z) in
                enumerate([(-2, 2), (2, 3), (-4, 5), (4.5, 1), (0, 7), (-6, -1), (6, 6), (-1, -2)])]
    # The dogs' stage comes on with the first dog display.
    stage = obj("Dogs", children=[dog_on_show(i, model) for i, (_, model) in enumerate(DOGS)], active=False)
    return [
        obj("Main Camera", [{"type": "Camera", "fieldOfView": 50, "depth": 0}, {"type": "AudioListener"}],
            tag="MainCamera", position=[0, 1.7, -4.8], rotation=[9, 0, 0]),
        obj("Sun", [{"type": "Light", "lightType": "Directional", "color": list(colour) + [1], "intensity": intensity,
                     "shadows": "Soft"}], rotation=[50, -30, 0]),
        obj("Sky", [{"type": "RenderSettings", "skyZenith": list(sky["zenith"]), "skyHorizon": list(sky["horizon"]),
                     "skyGround": list(sky["ground"]), "ambientSky": list(sky["ambient_sky"]),
                     "ambientGround": list(sky["ambient_ground"]), "fogDensity": sky["fog"], "exposure": sky["exposure"]}]),
        obj("Ground", [shape("Plane", list(g["flat"]) + [1], castShadows=False)], scale=[12, 1, 12]),
        obj("Far Hills", [{"type": "TerrainRenderer", "heightField": "terrain/forest_far.json",
                           "size": [biomes.FAR, biomes.FAR_HEIGHT, biomes.FAR], "flatColor": list(g["flat"]),
                           "slopeColor": list(g["slope"]), "steepColor": list(g["steep"]), "highColor": list(g["high"]),
                           "highFrom": g["high_from"] - biomes.FAR_BASE, "highTo": g["high_to"] - biomes.FAR_BASE,
                           "patchColor": list(g["patch"]), "patchAmount": g["patch_amount"], "detail": g["detail"]}],
            position=[-biomes.FAR / 2, biomes.FAR_BASE - 0.05, -biomes.FAR / 2]),
        obj("Scenery", children=scenery),
        stage,
    ]


def dog_display():
    return {"type": "dogexit", "players": "Dogs"}


# --- the panels ------------------------------------------------------------------------------

def main_panel():
    column = [("Play", "PLAY", [("StartPlayButton", None), ("dogdisable", None)], GREEN, 84),
              ("Shop", "SHOP", [("openshop", None)], GOLD, 60),
              ("Settings", "SETTINGS", [("SettingOnClick", None)], DARK, 60),
              ("Social", "SOCIAL", [("SocialkitOnClick", None)], DARK, 60),
              ("Exit", "EXIT", [("ExitOnClick", None)], RED, 60)]
    buttons, y = [], 110
    for name, label, calls, colour, height in column:
        buttons.append(menu_button(name, (0, 0.5), (0, 0.5), (230, y - height / 2), (340, height), label, calls,
                                   colour))
        y -= height + 14
    # The panel comes on at the menu's first frame, once the menu can show the dog.
    return full("MainPanel", [dog_display()], [
        ui("Title", (0, 1), (0, 1), (330, -92), (560, 120),
           [shadowed(outlined(text("HOUND", 104, "MiddleLeft", TITLE), 4, (0.24, 0.12, 0.03, 1)), 6, 0.55)]),
        ui("Subtitle", (0, 1), (0, 1), (334, -168), (560, 40),
           [outlined(text("Hunt. Eat. Survive.", 30, "MiddleLeft", (1, 0.97, 0.85, 1)), 1.5, (0, 0, 0, 0.6))]),
        balance((-120, -45)),
    ] + buttons + [sound_toggle("Canvas/MainPanel", (1, 0), (-135, 60))], active=False)


def social_panel():
    links = [("MoreGames", "MORE GAMES", "Moregames"), ("FollowUs", "FOLLOW US", "Twitter"),
             ("PrivacyPolicy", "PRIVACY POLICY", "Privacypolicy"), ("RateUs", "RATE US", "RateUS")]
    buttons = [box_button(name, (0, 90 - 70 * i), (380, 56), label, method) for i, (name, label, method) in
               enumerate(links)]
    return dialog("SocialPanel", "THE PACK", (520, 480),
                  buttons + [box_button("Close", (0, -200), (200, 50), "CLOSE", "CloseSocialkitOnClick", DARK)])


def settings_panel():
    about = dialog("AboutPanel", "ABOUT HOUND", (560, 340), [
        centre("Words", (0, 20), (480, 120), [text("Hound: a dog's hunt in fifteen levels.\nMade by the Hound studio.",
                                                   26)]),
        box_button("Close", (0, -120), (200, 50), "CLOSE", "CloseSetting", DARK),
    ], backdrop=False)
    ads = "AdsManager:GoogleAdMobControllerM"
    return dialog("SettingsPanel", "SETTINGS", (560, 480), [
        sound_toggle("Canvas/SettingsPanel/Box", (0.5, 0.5), (0, 70)),
        box_button("About", (0, -5), (320, 56), "ABOUT", "openSetting", DARK),
        box_button("Privacy", (-115, -75), (210, 56), "PRIVACY", "ShowPrivacyOptions", DARK, target=ads),
        box_button("Inspector", (115, -75), (210, 56), "AD INSPECTOR", "OpenAdInspector", DARK, target=ads),
        box_button("Close", (0, -170), (200, 50), "CLOSE", "CloseSettingOnClick", DARK),
        about,
    ])


def dog_selection():
    """The carousel and the shop of the dog on display: for a dog of the pack the
    way on with it, for one not yet bought its lock, its price and its buy button."""
    offer = []
    for i in range(1, len(DOG_NAMES)):
        offer.append(padlock("Lock %d" % i, (-120, 55), active=False))
        offer.append(centre("Price %d" % i, (40, 55), (220, 60), children=[
            bone((-80, 0), 60),
            ui("Amount", (0, 0), (1, 1), (45, 0), (-90, 0), [caption("%d" % PRICES[i], 40, "MiddleLeft", BONE)]),
        ], active=False))
        offer.append(box_button("Buy %d" % i, (0, -45), (330, 72), "BUY FOR %d BONES" % PRICES[i], "BuyDog%d" % (i + 1),
                                GOLD, target=SHOP, active=False))
    offer += [
        centre("Next", (0, 0), (380, 240), children=[
            centre("Owned", (0, 55), (330, 50), [caption("IN YOUR PACK", 30, colour=(0.7, 0.95, 0.6, 1))]),
            box_button("Button", (0, -45), (330, 72), "PLAY WITH THIS DOG", "GoToLevelSelection"),
        ]),
        centre("Locked", (0, -45), (330, 72), [image(list(GREY))], [
            ui("Label", (0, 0), (1, 1), components=[caption("LOCKED", 26)])]),
        centre("NotEnoughBones", (0, 55), (400, 90), [image([0.55, 0.1, 0.08, 1])], [
            ui("Label", (0, 0.45), (1, 1), components=[caption("NOT ENOUGH BONES!", 32)]),
            ui("Words", (0, 0), (1, 0.5), components=[caption("This dog costs more than you have.", 20)]),
        ], active=False),
    ]
    path = "Canvas/DogSelection/Offer"
    shop = {"NoenoughCoins": path + "/NotEnoughBones", "Nextbutton": path + "/Next",
            "hideenoughcoines": "Canvas/DogSelection/EarnHint", "LockButton": path + "/Locked",
            "BuysButton": [path + "/Buy %d" % i for i in range(1, 4)],
            "imagelock": [path + "/Lock %d" % i for i in range(1, 4)],
            "dogprice": [path + "/Price %d" % i for i in range(1, 4)]}
    panel = full("DogSelection", [dog_display()], [
        ui("Title", (0, 1), (0, 1), (330, -70), (560, 70), [heading("CHOOSE YOUR DOG", 48, "MiddleLeft")]),
        balance((-120, -45)),
        ui("Offer", (0, 0.5), (0, 0.5), (250, -10), (400, 250), [image(BOX)], offer),
        ui("EarnHint", (0, 0.5), (0, 0.5), (250, -160), (440, 40),
           [caption("Clear levels or watch a video to earn bones.", 21, colour=(0.95, 0.9, 0.7, 1))], active=False),
        menu_button("Previous", (0.5, 0.5), (0.5, 0.5), (50, 0), (80, 110), "<", [("SkinLeftBtn", None)], DARK),
        menu_button("Following", (1, 0.5), (1, 0.5), (-100, 0), (80, 110), ">", [("SkinRightBtn", None)], DARK),
        menu_button("Back", (0, 0), (0, 0), (140, 70), (200, 64), "BACK", [("BackToMenu", None), ("dogdisable", None)],
                    DARK),
        menu_button("FreeBones", (0.5, 0), (0.5, 0), (0, 70), (360, 64), "+50 BONES (VIDEO)", [("RewardVideoPlay", 1)],
                    GOLD),
    ], active=False)
    return panel, shop


def level_button(n):
    """A level's entry: its button, and over it the lock that hides a locked level
    and catches its touches (a sibling, so that a touch on it never reaches the
    button) and, as child 4, the marker of the newest unlocked level."""
    col, row = (n - 1) % GRID_COLUMNS, (n - 1) // GRID_COLUMNS
    x, y = (col - (GRID_COLUMNS - 1) / 2) * 190, 150 - row * 150
    lock = full("Lock", [image([0.2, 0.22, 0.2, 1])], [
        ui("Caption", (0, 1), (1, 1), (0, -18), (0, 26), [caption("LEVEL %d" % n, 18, colour=(0.6, 0.6, 0.55, 1))]),
        padlock("Padlock", (0, -12), 0.9),
    ])
    return centre("Level %d" % n, (x, y), (170, 130), children=[
        ui("Shadow", (0, 0), (1, 1), (6, -6), (0, 0), [image([0, 0, 0, 0.45])]),                          # 0
        full("Button", [image([0.16, 0.36, 0.18, 1]),                                                       # 1
                        {"type": "Button", "onClick": [{"target": MENU, "method": "LevelSelected", "arg": n}]}],
             button_face(130, None) + [
            ui("Caption", (0, 1), (1, 1), (0, -20), (0, 30), [text("LEVEL", 20, colour=(0.9, 0.9, 0.8, 1))]),
            ui("Number", (0, 0), (1, 1), (0, -8), (0, -40), [text(str(n), 56)]),
        ]),
        ui("Stripe", (0, 0), (1, 0), (0, 5), (0, 10), [image([0.55, 0.75, 0.3, 1])]),                      # 2
        lock,                                                                                                  # 3
        ui("New", (0.5, 0), (0.5, 0), (0, 0), (76, 26), [image([0.95, 0.75, 0.1, 1])],                     # 4
           [ui("Label", (0, 0), (1, 1), components=[text("NEW", 20, colour=(0.15, 0.1, 0, 1))])], active=False),
    ])


def level_selection():
    return full("LevelSelection", [image(DIM)], [
        ui("Title", (0.5, 1), (0.5, 1), (0, -60), (800, 70), [heading("SELECT LEVEL", 52)]),
        balance((-120, -45)),
        centre("Grid", (0, -10), (960, 450), children=[level_button(n) for n in range(1, LEVELS + 1)]),
        menu_button("Back", (0, 0), (0, 0), (140, 60), (200, 64), "BACK", [("BackToSkinSelection", None)], DARK),
    ], active=False)


def loading_screen():
    return full("LoadingScreen", [image([0.05, 0.12, 0.07, 1])], [
        centre("Title", (0, 80), (800, 90), [heading("LOADING...", 64)]),
        centre("Tip", (0, 0), (900, 50), [text("Tip: eat when your energy runs low.", 28, colour=(0.9, 0.9, 0.75, 1))]),
        centre("Bar", (0, -110), (720, 36), [image([0, 0, 0, 0.6])], [
            ui("Fill", (0, 0), (1, 1), (0, 0), (-8, -8),
               [image([0.95, 0.75, 0.2, 1], imageType="Filled", fillMethod="Horizontal", fillAmount=0.0)])]),
    ], active=False)


def exit_dialog():
    return dialog("ExitDialog", "LEAVE THE HUNT?", (560, 300), [
        centre("Words", (0, 20), (480, 50), [text("Do you really want to quit?", 28)]),
        box_button("Yes", (-120, -80), (200, 60), "YES", "YesExitOnClick", RED),
        box_button("No", (120, -80), (200, 60), "NO", "NoExitOnClick"),
    ])


def shop():
    """The bones shop: the balance, the pack's prices, a video for bones and the way
    to the dogs, where they are bought."""
    rows = []
    for i, name in enumerate(DOG_NAMES):
        y = 95 - 44 * i
        price = [ui("Price", (0.5, 0), (1, 1), (-10, 0), (-20, 0), [caption("FREE", 26, "MiddleRight", BONE)])] \
            if PRICES[i] is None else [
            ui("Price", (0.5, 0), (1, 1), (-30, 0), (-60, 0), [caption("%d" % PRICES[i], 26, "MiddleRight", BONE)]),
            icon("bone", (1, 0.5), (1, 0.5), (-18, 0), (36, 36))]
        rows.append(centre("Dog %d" % i, (0, y), (420, 40), children=[
            ui("Name", (0, 0), (0.5, 1), components=[caption(name, 28, "MiddleLeft")])] + price))
    box = centre("Box", (0, 0), (620, 540), [image(BOX)], rim([1, 1, 1, 0.3], 3) + [
        ui("Title", (0, 1), (1, 1), (0, -50), (0, 70), [heading("BONES SHOP", 40)]),
        balance((0, -110), (0.5, 1)),
    ] + rows + [
        box_button("FreeBones", (0, -110), (380, 56), "+50 BONES (VIDEO)", "RewardVideoPlay", GOLD, 0),
        box_button("ChooseDog", (0, -175), (380, 56), "CHOOSE YOUR DOG", "GOToSkinSelection"),
        box_button("Back", (0, -235), (200, 46), "BACK", "BackToMenufromshop", DARK),
    ])
    return full("Shop", [image(DIM)], [box], active=False)


def video_messages():
    box = [0.35, 0.08, 0.06, 0.92]
    return [
        centre("VideoNotAvailable", (0, 0), (620, 90), [image(box)], [
            ui("Label", (0, 0), (1, 1), components=[text("No video available right now", 32)])], active=False),
        ui("VideoNotAvailable2", (0.5, 1), (0.5, 1), (0, -40), (520, 56), [image(box)], [
            ui("Label", (0, 0), (1, 1), components=[text("You are offline", 28)])], active=False),
        ui("VideoNotAvailable3", (0.5, 0), (0.5, 0), (0, 170), (720, 50), [image([0, 0, 0, 0.7])], [
            ui("Label", (0, 0), (1, 1), components=[text("Connect to the internet to earn bones with a video", 24)])],
           active=False),
    ]


def canvas(dogs):
    panels = [main_panel(), social_panel(), settings_panel(), dogs, level_selection(), loading_screen(),
              exit_dialog(), shop()]
    assert [p["name"] for p in panels] == PANELS
    return obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720]}],
               panels + video_messages() + [consent_form()], layer="UI")


def managers(shop_fields):
    levels = ["Canvas/LevelSelection/Grid/Level %d" % n for n in range(1, LEVELS + 1)]
    menu = {
        "type": "Menu",
        "MenuComponents": ["Canvas/" + p for p in PANELS],
        "Levels": levels,
        "LevelPlayButton": None,  # one page holds every level: no arrows, no separate play button
        "Dogs": ["Dogs/Dog %d" % i for i in range(len(DOGS))],
        "VideoNotAvailable": "Canvas/VideoNotAvailable",
        "VideoNotAvailable2": "Canvas/VideoNotAvailable2",
        "VideoNotAvailable3": "Canvas/VideoNotAvailable3",
        "settingpanel": "Canvas/SettingsPanel/Box/AboutPanel",
        "loadimage": "Canvas/LoadingScreen/Bar/Fill:Image",
        "LockLevels": [path + "/Lock" for path in levels],
    }
    menu.update(LINKS)
    balances = ["Canvas/%s/Bones/Count:Text" % p for p in ("MainPanel", "DogSelection", "LevelSelection")]
    balances.append("Canvas/Shop/Box/Bones/Count:Text")
    store = dict({"type": "CoinsStore", "coinstext": balances}, **shop_fields)
    return obj("MenuManager", [menu, store, {"type": "ConsentForm", "form": "Canvas/ConsentForm"}])


# The house-ad network's promotions: the pictures of tools/make_house_ads.py and the words over them.
HOUSE_ADS = [("dog%d" % i, "Hunt as %s!" % name) for i, name in enumerate(DOG_NAMES)] + \
    [("level5", "Level 5: the wolves' wood"), ("level12", "Level 12: can you clear it?")]
ADS = "AdsManager/Ad Screen"


def ad_screen():
    """What the player sees of the ads, over everything else: the two banners at the
    places the ad client gives them, the full-screen ad with its close button and a
    rewarded video's countdown, and the ad inspector."""
    def slot(name, method, size):
        return ui(name, (0.5, 1), (0.5, 1), (0, 0), size, [image([1, 1, 1, 1]),
                                                           {"type": "Button", "onClick": [{"target": ADS + ":AdScreen",
                                                                                           "method": method}]}], [
            ui("Caption", (0, 0), (1, 0.4 if size[1] > 100 else 1), (0, 0), (0, 0),
               [image([0, 0, 0, 0.45]), caption("", 18 if size[1] < 100 else 24, "MiddleRight" if size[1] < 100
                                                else "MiddleCenter")]),
        ], active=False)
    full_screen = full("FullScreen", [image([0.02, 0.03, 0.02, 0.96])], [
        centre("Poster", (0, 20), (600, 500), [image([1, 1, 1, 1]),
                                               {"type": "Button", "onClick": [{"target": ADS + ":AdScreen",
                                                                               "method": "ClickAd"}]}]),
        ui("Caption", (0.5, 0), (0.5, 0), (0, 60), (900, 60), [caption("", 40)]),
        ui("Countdown", (0, 1), (0, 1), (170, -45), (300, 50), [caption("", 26, "MiddleLeft")]),
        ui("Sponsor", (0.5, 1), (0.5, 1), (0, -40), (300, 40), [caption("AD", 24, colour=(1, 0.85, 0.3, 1))]),
        menu_button("Close", (1, 1), (1, 1), (-60, -50), (80, 70), "X", [("Close", None)], DARK,
                    target=ADS + ":AdScreen"),
    ], active=False)
    inspector = centre("Inspector", (0, 0), (760, 460), [image(BOX)], [
        ui("Title", (0, 1), (1, 1), (0, -40), (0, 60), [text("AD INSPECTOR", 36)]),
        ui("List", (0, 0), (1, 1), (30, -10), (-60, -160), [caption("", 22, "UpperLeft")]),
        menu_button("Close", (0.5, 0), (0.5, 0), (0, 50), (200, 56), "CLOSE", [("CloseInspector", None)], DARK,
                    target=ADS + ":AdScreen"),
    ], active=False)
    screen = {
        "type": "AdScreen",
        "creatives": [{"name": name, "caption": words, "banner": "ads/%s-banner.png" % name,
                       "poster": "ads/%s-poster.png" % name} for name, words in HOUSE_ADS],
        "banner": ADS + "/Banner:RectTransform", "bannerImage": ADS + "/Banner:Image",
        "bannerCaption": ADS + "/Banner/Caption:Text",
        "rectangle": ADS + "/Rectangle:RectTransform", "rectangleImage": ADS + "/Rectangle:Image",
        "rectangleCaption": ADS + "/Rectangle/Caption:Text",
        "fullScreen": ADS + "/FullScreen", "fullScreenImage": ADS + "/FullScreen/Poster:Image",
        "fullScreenCaption": ADS + "/FullScreen/Caption:Text", "countdown": ADS + "/FullScreen/Countdown:Text",
        "inspector": ADS + "/Inspector", "inspectorList": ADS + "/Inspector/List:Text",
    }
    return obj("Ad Screen", [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 100}, screen], [
        slot("Banner", "ClickBanner", (320, 50)), slot("Rectangle", "ClickRectangle", (300, 250)), full_screen,
        inspector], layer="UI")


def ads_manager():
    return obj("AdsManager", [{
        "type": "GoogleAdMobControllerM",
        "AndroidIds": {"AppId": "hound-app", "BannerId": "hound-banner", "InterstitialId": "hound-interstitial",
                       "RewardedId": "hound-rewarded", "AppOpenId": "hound-app-open"},
        # The exit dialog stands in the middle: the rectangle goes in a corner beside it.
        "RecBannerAdPosition": "TopLeft",
    }], [ad_screen()])


def consent_form():
    """Asked on the first launch, and again from the settings' privacy entry."""
    return dialog("ConsentForm", "YOUR PRIVACY", (700, 400), [
        centre("Words", (0, 30), (620, 150), [text("Hound shows ads for its own dogs and levels.\n"
                                                   "May we show them to you? You can change\n"
                                                   "your answer in the settings at any time.", 26)]),
        box_button("Accept", (-150, -120), (260, 64), "ACCEPT", "Accept", GREEN, target="MenuManager:ConsentForm"),
        box_button("Decline", (150, -120), (260, 64), "DECLINE", "Decline", RED, target="MenuManager:ConsentForm"),
    ])


def scene():
    dogs, shop_fields = dog_selection()
    # The ad controller comes first: the menu's first frame already asks it for ads.
    return {"objects": [ads_manager(), obj("DisplayOptions", [{"type": "FullScreenOption"}])]
            + world() + [managers(shop_fields), canvas(dogs)]}


def main():
    write(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ROOT, "scenes", "Menu.json"), scene())


if __name__ == "__main__":
    main()
