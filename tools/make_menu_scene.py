#!/usr/bin/python3
"""Writes the menu scene assets/scenes/Menu.json.

    /usr/bin/python3 tools/make_menu_scene.py [assets_dir]   (default assets)

The scene holds the camera and the light over the chosen dog idling in a forest
clearing, the ad controller (it must exist from the menu's first frame and lives
on through every later scene), the menu behaviour and the canvas with its eight
panels and the three no-video messages. The layout is on the 1280 x 720
reference resolution. Needs numpy (through the gameplay scene's helpers); the
output is the same on every run. The UI and body helpers are the gameplay
scene's own.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetgen import biomes  # noqa: E402
from make_gameplay_scene import DOGS, ROOT, creature_model, image, labelled_button, obj, shape, text, ui, write  # noqa: E402

MENU = "MenuManager:Menu"
LEVELS = 15
GRID_COLUMNS = 5

# The panels of the menu, in the order of the menu's panel indices.
PANELS = ["MainPanel", "SocialPanel", "SettingsPanel", "DogSelection", "LevelSelection", "LoadingScreen",
          "ExitDialog", "Shop"]

GREEN = (0.15, 0.45, 0.2, 0.92)
DARK = (0.12, 0.14, 0.12, 0.9)
GOLD = (0.75, 0.55, 0.12, 0.95)
RED = (0.6, 0.16, 0.12, 0.92)
BOX = [0.06, 0.1, 0.07, 0.9]
DIM = [0, 0, 0, 0.55]


def centre(name, pos, size, components=(), children=None, **keys):
    return ui(name, (0.5, 0.5), (0.5, 0.5), pos, size, components, children, **keys)


def full(name, components=(), children=None, **keys):
    return ui(name, (0, 0), (1, 1), components=components, children=children, **keys)


def box_button(name, pos, size, label, method, colour=GREEN, arg=None, **keys):
    return labelled_button(name, (0.5, 0.5), (0.5, 0.5), pos, size, label, MENU, method, colour, arg, **keys)


def dialog(name, title, size, children, backdrop=True, **keys):
    """A box in the middle of the screen with its title, over a dimmed screen."""
    box = centre("Box", (0, 0), size, [image(BOX)], [
        ui("Title", (0, 1), (1, 1), (0, -50), (0, 70), [text(title, 40)])] + children)
    return full(name, [image(DIM)] if backdrop else [], [box], active=False, **keys)


# --- the world: a dog in a clearing -------------------------------------------------------

def menu_dog(name, model, active):
    """The dog in the shop's order, idling where the menu's camera looks."""
    return obj(name, [], [creature_model(model, {"type": "Animator", "controller": "anim/%s.controller.json" % model})],
               position=[1.3, 0, -1.2], rotation=[0, 215, 0], active=active)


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
        obj("Dogs", children=[menu_dog(name, model, i == 0) for i, (name, model) in enumerate(DOGS)]),
    ]


# --- the panels ------------------------------------------------------------------------------

def main_panel():
    column = [("Play", "PLAY", "StartPlayButton", GREEN, 84), ("Shop", "SHOP", "openshop", GOLD, 60),
              ("Settings", "SETTINGS", "SettingOnClick", DARK, 60), ("Social", "SOCIAL", "SocialkitOnClick", DARK, 60),
              ("Exit", "EXIT", "ExitOnClick", RED, 60)]
    buttons, y = [], 110
    for name, label, method, colour, height in column:
        buttons.append(labelled_button(name, (0, 0.5), (0, 0.5), (230, y - height / 2), (340, height), label, MENU,
                                       method, colour))
        y -= height + 14
    sound = [labelled_button(name, (1, 0), (1, 0), (x, 60), (160, 56), label, MENU, method, DARK)
             for name, label, method, x in (("SoundOn", "SOUND ON", "soundon", -276),
                                            ("SoundOff", "SOUND OFF", "soundoff", -100))]
    return full("MainPanel", children=[
        ui("Title", (0, 1), (0, 1), (330, -90), (560, 110), [text("HOUND", 96, "MiddleLeft")]),
        ui("Subtitle", (0, 1), (0, 1), (330, -160), (560, 40), [text("Hunt. Eat. Survive.", 30, "MiddleLeft",
                                                                        (0.95, 0.9, 0.7, 1))]),
    ] + buttons + sound)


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
    return dialog("SettingsPanel", "SETTINGS", (560, 420), [
        centre("SoundLabel", (-170, 70), (140, 50), [text("Sound", 30, "MiddleLeft")]),
        box_button("SoundOn", (10, 70), (150, 56), "ON", "soundon"),
        box_button("SoundOff", (175, 70), (150, 56), "OFF", "soundoff", DARK),
        box_button("About", (0, -30), (320, 56), "ABOUT", "openSetting", DARK),
        box_button("Close", (0, -150), (200, 50), "CLOSE", "CloseSettingOnClick", DARK),
        about,
    ])


def dog_selection():
    return full("DogSelection", children=[
        ui("Title", (0.5, 1), (0.5, 1), (0, -60), (800, 70), [text("CHOOSE YOUR DOG", 52)]),
        ui("Name", (0, 0.5), (0, 0.5), (260, 60), (420, 50), [text("The brown hound", 34, "MiddleLeft")]),
        ui("About", (0, 0.5), (0, 0.5), (260, 0), (420, 80),
           [text("Quick on its feet and\nhungry for the hunt.", 24, "MiddleLeft", (0.9, 0.9, 0.8, 1))]),
        labelled_button("Back", (0, 0), (0, 0), (140, 70), (200, 64), "BACK", MENU, "BackToMenu", DARK),
        labelled_button("FreeBones", (0.5, 0), (0.5, 0), (0, 70), (360, 64), "+50 BONES (VIDEO)", MENU,
                        "RewardVideoPlay", GOLD, 1),
        labelled_button("Next", (1, 0), (1, 0), (-140, 70), (200, 64), "NEXT", MENU, "GoToLevelSelection"),
    ], active=False)


def level_button(n):
    """A level's entry: its button, and over it the lock that catches the touches
    of a locked level (a sibling, so that a touch on it never reaches the button)
    and, as child 4, the marker of the newest unlocked level."""
    col, row = (n - 1) % GRID_COLUMNS, (n - 1) // GRID_COLUMNS
    x, y = (col - (GRID_COLUMNS - 1) / 2) * 190, 150 - row * 150
    lock_colour = [0.85, 0.8, 0.6, 1]
    lock = full("Lock", [image([0.05, 0.05, 0.05, 0.78])], [
        centre("Body", (0, -8), (44, 34), [image(lock_colour)]),
        centre("Shackle L", (-14, 18), (7, 26), [image(lock_colour)]),
        centre("Shackle R", (14, 18), (7, 26), [image(lock_colour)]),
        centre("Shackle Top", (0, 30), (35, 7), [image(lock_colour)]),
    ])
    return centre("Level %d" % n, (x, y), (170, 130), children=[
        ui("Shadow", (0, 0), (1, 1), (6, -6), (0, 0), [image([0, 0, 0, 0.45])]),                          # 0
        full("Button", [image([0.16, 0.36, 0.18, 0.97]),                                                    # 1
                        {"type": "Button", "onClick": [{"target": MENU, "method": "LevelSelected", "arg": n}]}], [
            ui("Caption", (0, 1), (1, 1), (0, -20), (0, 30), [text("LEVEL", 20, colour=(0.9, 0.9, 0.8, 1))]),
            ui("Number", (0, 0), (1, 1), (0, -8), (0, -40), [text(str(n), 56)]),
        ]),
        ui("Stripe", (0, 0), (1, 0), (0, 5), (0, 10), [image([0.55, 0.75, 0.3, 1])]),                      # 2
        lock,                                                                                                  # 3
        ui("New", (1, 1), (1, 1), (-10, 0), (76, 30), [image([0.95, 0.75, 0.1, 1])],                       # 4
           [ui("Label", (0, 0), (1, 1), components=[text("NEW", 20, colour=(0.15, 0.1, 0, 1))])], active=False),
    ])


def level_selection():
    return full("LevelSelection", [image(DIM)], [
        ui("Title", (0.5, 1), (0.5, 1), (0, -60), (800, 70), [text("SELECT LEVEL", 52)]),
        centre("Grid", (0, -10), (960, 450), children=[level_button(n) for n in range(1, LEVELS + 1)]),
        labelled_button("Back", (0, 0), (0, 0), (140, 60), (200, 64), "BACK", MENU, "BackToSkinSelection", DARK),
    ], active=False)


def loading_screen():
    return full("LoadingScreen", [image([0.05, 0.12, 0.07, 1])], [
        centre("Title", (0, 80), (800, 90), [text("LOADING...", 64)]),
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
    return dialog("Shop", "DOG SHOP", (620, 440), [
        centre("ComingSoon", (0, 70), (540, 80), [text("Coming soon: new dogs to buy with your bones.", 26)]),
        box_button("FreeBones", (0, -10), (380, 60), "+50 BONES (VIDEO)", "RewardVideoPlay", GOLD, 0),
        box_button("ChooseDog", (0, -85), (380, 60), "CHOOSE YOUR DOG", "GOToSkinSelection"),
        box_button("Back", (0, -165), (200, 50), "BACK", "BackToMenufromshop", DARK),
    ])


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


def canvas():
    panels = [main_panel(), social_panel(), settings_panel(), dog_selection(), level_selection(), loading_screen(),
              exit_dialog(), shop()]
    assert [p["name"] for p in panels] == PANELS
    return obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720]}], panels + video_messages(), layer="UI")


def menu():
    levels = ["Canvas/LevelSelection/Grid/Level %d" % n for n in range(1, LEVELS + 1)]
    return obj("MenuManager", [{
        "type": "Menu",
        "MenuComponents": ["Canvas/" + p for p in PANELS],
        "Levels": levels,
        "LevelPlayButton": None,  # one page holds every level: no arrows, no separate play button
        "Dogs": ["Dogs/" + name for name, _ in DOGS],
        "VideoNotAvailable": "Canvas/VideoNotAvailable",
        "VideoNotAvailable2": "Canvas/VideoNotAvailable2",
        "VideoNotAvailable3": "Canvas/VideoNotAvailable3",
        "settingpanel": "Canvas/SettingsPanel/Box/AboutPanel",
        "loadimage": "Canvas/LoadingScreen/Bar/Fill:Image",
        "LockLevels": [path + "/Lock" for path in levels],
    }])


def scene():
    # The ad controller comes first: the menu's first frame already asks it for ads.
    return {"objects": [obj("AdsManager", [{"type": "GoogleAdMobControllerM"}])] + world() + [menu(), canvas()]}


def main():
    write(os.path.join(sys.argv[1] if len(sys.argv) > 1 else ROOT, "scenes", "Menu.json"), scene())


if __name__ == "__main__":
    main()
