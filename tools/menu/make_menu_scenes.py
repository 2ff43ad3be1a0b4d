#!/usr/bin/env python3
"""Writes the main menu, the colour shop and the graphics quality screens and the in-game menu and
play-button templates into the content folder given (default: the tree's content/).

The menu's play buttons are not listed here: the menu makes one per game scene of
scenes/build.json when it starts. Scenes that are screens rather than games are named in
SCREENS and get their own buttons instead."""
import json
import os
import sys

# Build-list entries that are not games: they get a button of their own on the menu.
SCREENS = ["Menu", "Settings", "ColourShop", "Quality"]
WHITE = [1, 1, 1, 1]
PANEL = [0.1, 0.12, 0.16, 0.95]
DIM = [0, 0, 0, 0.55]


def rect(anchor_min, anchor_max=None, pivot=None, position=(0, 0), size=(0, 0)):
    anchor_max = anchor_max or anchor_min
    pivot = pivot or anchor_min
    return {"type": "RectLayout", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                             "pivot": list(pivot), "position": list(position), "size": list(size)}}


def fill(inset=(0, 0)):
    return rect([0, 0], [1, 1], [0.5, 0.5], (0, 0), (-inset[0], -inset[1]))


def text(value, size=30, colour=None, alignment=None, wrap=None):
    fields = {"text": value, "fontSize": size, "raycastTarget": False}
    if colour:
        fields["colour"] = colour
    if alignment is not None:
        fields["alignment"] = alignment
    if wrap is not None:
        fields["wordWrap"] = wrap
    return {"type": "Text", "fields": fields}


def call(target, component, operation, argument=None):
    c = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        c["argument"] = argument
    return c


def label(name, value, layout, size=30, colour=WHITE, alignment=None, wrap=None):
    return {"name": name, "components": [layout, text(value, size, colour, alignment, wrap)]}


def button(name, caption, layout, calls=None, oid=None, size=28):
    fields = {"onClick": calls} if calls else {}
    o = {"name": name, "components": [layout, {"type": "Button", "fields": fields}],
         "children": [{"name": "Label", "components": [fill(), text(caption, size)]}]}
    if oid:
        o["id"] = oid
    return o


def control(name, kind, layout, fields=None, oid=None):
    o = {"name": name, "components": [layout, {"type": kind, "fields": fields or {}}]}
    if oid:
        o["id"] = oid
    return o


def image(name, layout, colour, raycast=True, children=None, oid=None, extra=None):
    o = {"name": name, "components": [layout, {"type": "Image", "fields": {"colour": colour, "raycastTarget": raycast}}]
         + (extra or [])}
    if children:
        o["children"] = children
    if oid:
        o["id"] = oid
    return o


def canvas(name, children, sort=0, enabled=True, oid=None, components=None):
    c = {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortOrder": sort}}
    if not enabled:
        c["enabled"] = False
    o = {"name": name, "layer": "UI", "components": [c] + (components or []), "children": children}
    if oid:
        o["id"] = oid
    return o


def camera(colour):
    return {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10],
            "components": [{"type": "Camera", "fields": {"backgroundColour": colour}}, {"type": "AudioListener"}]}


def button_clicks():
    """A click for every press on a control of the screen."""
    return {"name": "Button clicks", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 0}},
        {"type": "ButtonClickSound", "fields": {"clip": "sounds/click.wav"}}]}


def scene_music():
    """The game scenes' quiet loop, at the saved music volume."""
    return {"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/game_music.wav", "loop": True, "playOnAwake": False,
                                           "spatialBlend": 0}},
        {"type": "SceneMusic"}]}


def basics():
    return [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
            {"name": "Cursor", "components": [{"type": "CursorChanger", "fields": {"cursor": "textures/cursor.png"}}]},
            button_clicks()]


# A standard control is 72 reference pixels high (7 mm on the densest phones), and the canvas of
# a small dense phone can be as small as about 670 x 500 reference pixels: every screen keeps
# its controls at least that high, its lists in scroll views between a title and a button row
# anchored to the edges, and its titles left of the top-centre banner strip.
CONTROL = 72
PITCH = 84  # one list row and the gap under it


def scroll_list(name, top, bottom, width, rows, oid=None):
    """A scroll view `width` wide (0: the parent's width less 20) from `top` below the parent's
    top to `bottom` above its foot, holding `rows`."""
    if width:
        layout = rect([0.5, 0], [0.5, 1], [0.5, 0.5], (0, (bottom - top) / 2), (width, -(top + bottom)))
    else:
        layout = rect([0, 0], [1, 1], [0.5, 0.5], (0, (bottom - top) / 2), (-20, -(top + bottom)))
    o = {"name": name, "components": [layout, {"type": "ScrollView"}], "children": rows}
    if oid:
        o["id"] = oid
    return o


def list_row(i, caption, control_obj, label_width, control_width, height=CONTROL, font=24):
    """Row i of a scroll list: the caption at the left edge, the control at the right."""
    y = -6 - PITCH * i
    cap = label(caption + " label", caption, rect([0, 1], pivot=[0, 1], position=(10, y - (CONTROL - 50) / 2),
                                                  size=(label_width, 50)), font, WHITE, 5, False)
    cap["components"][0]["fields"]["pivot"] = [0, 1]
    control_obj["components"][0] = rect([1, 1], pivot=[1, 1], position=(-10, y), size=(control_width, height))
    return [cap, control_obj]


def bottom_buttons(entries, width, gap=12, y=24):
    """Buttons side by side along the foot, centred: (name, caption[, calls[, id]]) each."""
    total = width * len(entries) + gap * (len(entries) - 1)
    out = []
    for i, entry in enumerate(entries):
        name, caption, calls, oid = (list(entry) + [None, None])[:4]
        x = -total / 2 + width / 2 + i * (width + gap)
        out.append(button(name, caption, rect([0.5, 0], pivot=[0.5, 0], position=(x, y), size=(width, CONTROL)),
                          calls, oid))
    return out


def title(value, size):
    """Top left, narrow enough to stay clear of the banner strip on the narrowest canvas."""
    return label("Title", value, rect([0, 1], position=(24, -12), size=(190, 72)), size, WHITE, 3, True)


def row(y, caption, control_obj, label_width=420, control_width=380):
    """A caption right of the centre line's left and its control left of the right, at height y."""
    cap = label(caption + " label", caption, rect([0.5, 1], pivot=[1, 0.5], position=(-20, y), size=(label_width, 50)),
                24, WHITE, 5, False)
    control_obj["components"][0] = rect([0.5, 1], pivot=[0, 0.5], position=(20, y), size=(control_width, 50))
    return [cap, control_obj]


# --- the in-game menu --------------------------------------------------------------------


def in_game_menu():
    """Escape, the back key or the corner button opens it in any game scene."""
    quality_levels = ["Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"]
    rows = []
    rows += list_row(0, "Volume", control("Volume", "Slider", None, {
        "minValue": -80, "maxValue": 0, "value": 0,
        "onValueChanged": [call("menu", "Menu", "ChangeVolume")]}), 230, 360)
    rows += list_row(1, "Quality", control("Quality", "Dropdown", None, {
        "options": quality_levels, "onValueChanged": [call("menu", "Menu", "ChangeQuality")]}), 230, 360)
    rows += list_row(2, "Full screen", control("Full screen", "Toggle", None, {
        "onValueChanged": [call("menu", "Menu", "ChangeFullscreenMode")]}), 230, 96)
    rows += list_row(3, "Resolution", control("Resolution", "Dropdown", None, {
        "onValueChanged": [call("menu", "Menu", "ChangeResolution")]}, oid="menuResolution"), 230, 360)
    # The full-screen toggle keeps the column's left edge, as the lists do; the slider stops a
    # knob's radius short of the right edge, so its knob at full volume is not cut by the list.
    for o in rows:
        if o["name"] == "Full screen":
            o["components"][0]["fields"]["position"] = [-274, -6 - PITCH * 2]
        if o["name"] == "Volume":
            o["components"][0]["fields"]["position"][0] = -40
            o["components"][0]["fields"]["size"][0] = 330
    buttons = bottom_buttons([("Resume", "Resume", [call("menu", "Menu", "ShowHideMenu")]),
                              ("Apply", "Apply", [call("menu", "Menu", "SaveSettings")]),
                              ("Main menu", "Main menu", [call("menu", "Menu", "GoToMain")]),
                              ("Quit", "Quit", [call("menu", "Menu", "QuitGame")])], 150, 10, 16)
    # 500 high fits the smallest canvas; the rows scroll between the title and the buttons
    # should a screen be smaller still.
    panel = image("Panel", rect([0.5, 0.5], pivot=[0.5, 0.5], size=(660, 500)), PANEL, children=[
        # At the panel's left: on the smallest canvas the panel's top meets the banner strip.
        label("Title", "Menu", rect([0, 1], pivot=[0, 1], position=(16, -8), size=(180, 50)), 36, WHITE, 3),
        scroll_list("Settings list", 64, 16 + CONTROL + 12, 0, rows)] + buttons)
    menu = canvas("Menu panel", [image("Backdrop", fill(), DIM), panel], sort=20, enabled=False, oid="menu",
                  components=[{"type": "Menu", "fields": {"audioMixer": "sounds/Master.mixer",
                                                           "resolutionDropdown": "menuResolution"}}])
    # Inside the top-left 200 x 110 corner every game scene keeps free for it.
    opener = canvas("Menu button", [button("Menu", "Menu", rect([0, 1], position=(24, -24), size=(160, CONTROL)),
                                           [call("menu", "Menu", "ShowHideMenu")], size=30)], sort=10)
    return {"name": "In-game menu", "children": [opener, menu, button_clicks(), scene_music()]}


def scene_button():
    """One play button of the main menu: the scene's picture above its name."""
    return {"name": "Scene button", "active": False, "components": [
        rect([0, 1], size=(200, 140)),
        {"type": "Image", "fields": {"colour": [0.86, 0.88, 0.92, 1]}},
        {"type": "Button"}],
        "children": [
            image("Picture", rect([0, 0], [1, 1], [0.5, 1], (0, -6), (-12, -46)), WHITE, raycast=False),
            # Small enough for "Construction" and "PropsManual" on one line.
            {"name": "Label", "components": [rect([0, 0], [1, 0], [0.5, 0], (0, 2), (-8, 38)),
                                             text("Scene", 21, [0.08, 0.08, 0.1, 1])]}]}


# --- the main menu -------------------------------------------------------------------------


def main_menu():
    left = [("Settings", [call("menu", "loadvele", "ChangeScene", "Settings")]),
            ("Quality", [call("menu", "loadvele", "ChangeScene", "Quality")]),
            ("Colour shop", [call("menu", "loadvele", "ChangeScene", "ColourShop")]),
            ("Display", [call("display", "Settings", "Show")]),
            ("Adverts", [call("menu", "UIManager", "ShowMenu")]),
            ("Quit", [call("menu", "quit", "doquit")])]
    right = [("Share", [call("menu", "ShareAndRate", "OnAndroidTextSharingClick")], None),
             ("Rate", [call("menu", "ShareAndRate", "RateGoogle")], "rate"),
             ("Reviews", [call("menu", "ShareAndRate", "RateAmazone")], None),
             ("Web shop", [call("menu", "URLAmazon", "openurl")], None),
             ("Our site", [call("menu", "URL", "openurl")], None),
             ("More games", [call("menu", "URLGoogle", "openurl")], None),
             ("Feedback", [call("menu", "Email", "SendEmail")], None)]
    # Titles sit top left and end short of the top-centre banner strip even at 4:3.
    children = [title("Sandbox", 44)]
    # Two columns of buttons down the sides and the play buttons between them, each column a
    # scroll view from under the title to the foot, so no button leaves a small screen.
    side = 190
    screens = [button(name, name, rect([0, 1], pivot=[0, 1], position=(0, -PITCH * i), size=(side, CONTROL)), calls)
               for i, (name, calls) in enumerate(left)]
    links = [button(name, name, rect([0, 1], pivot=[0, 1], position=(0, -PITCH * i), size=(side, CONTROL)), calls, oid)
             for i, (name, calls, oid) in enumerate(right)]
    children.append({"name": "Screens", "components": [
        rect([0, 0], [0, 1], [0, 0.5], (24, -40), (side, -100)), {"type": "ScrollView"}], "children": screens})
    children.append({"name": "Links", "components": [
        rect([1, 0], [1, 1], [1, 0.5], (-24, -40), (side, -100)), {"type": "ScrollView"}], "children": links})
    # The play buttons fill the middle and scroll when they cannot all keep a finger's size.
    middle = 2 * (24 + side + 16)
    grid = {"id": "grid", "name": "Scenes", "components": [
        rect([0, 0], [1, 1], [0.5, 0.5], (0, 14), (-middle, -200)),
        {"type": "GridLayout", "fields": {"spacing": [16, 16]}}, {"type": "ScrollView"}]}
    children.append(grid)
    tip = image("Tip", rect([0, 0], [1, 0], [0.5, 0], (0, 16), (-middle, CONTROL + 8)), [0.1, 0.12, 0.16, 0.85],
                oid="tip", extra=[{"type": "HideBautton"}], children=[
                    # Small enough to wrap into the tip's few lines where the middle is narrow.
                    label("Text", "Escape or the Menu button opens the in-game menu in every scene.",
                          rect([0, 0], [1, 1], [0, 0.5], (10, 0), (-108, 0)), 15, WHITE, 3),
                    button("Hide", "Hide", rect([1, 0.5], pivot=[1, 0.5], position=(-4, 0), size=(88, CONTROL)),
                           [call("tip", "HideBautton", "whenclickbutton2")], size=24)])
    children.append(tip)

    display_rows = (
        list_row(0, "Full screen", control("Full screen", "Toggle", None, {
            "onValueChanged": [call("display", "Settings", "SetFullScreen")]}), 250, 96)
        + list_row(1, "Quality level", control("Quality level", "Dropdown", None, {
            "onValueChanged": [call("displayPanel", "GraphicSettings", "SetQulity")]}, oid="displayQuality"), 250, 330)
        + list_row(2, "Tips", button("Show tips", "Show", None, [call("tip", "HideBautton", "whenclickbutton1")]),
                   250, 180))
    for o in display_rows:
        if o["name"] in ("Full screen", "Show tips"):
            o["components"][0]["fields"]["position"][0] = -10 - 330 + o["components"][0]["fields"]["size"][0]
    display_panel = image("Panel", rect([0.5, 0.5], pivot=[0.5, 0.5], size=(640, 420)), PANEL,
                          extra=[{"type": "GraphicSettings", "fields": {"dropDown": "displayQuality"}}], children=[
        label("Title", "Display", rect([0.5, 1], pivot=[0.5, 1], position=(0, -8), size=(500, 50)), 36),
        scroll_list("Display list", 64, 24 + CONTROL + 12, 0, display_rows)]
        + bottom_buttons([("Save", "Save", None, "displaySave"), ("Cancel", "Cancel", None, "displayCancel")], 200, 20))
    display_panel["id"] = "displayPanel"
    display = canvas("Display", [image("Backdrop", fill(), DIM), display_panel], sort=10, enabled=False, oid="display",
                     components=[{"type": "Settings", "fields": {"saveButton": "displaySave",
                                                                  "cancelButton": "displayCancel"}}])

    ads = canvas("Advert settings", [image("Backdrop", fill(), DIM), image(
        "Panel", rect([0.5, 0.5], pivot=[0.5, 0.5], size=(640, 380)), PANEL, children=[
            label("Title", "Personalised adverts", rect([0.5, 1], pivot=[0.5, 1], position=(0, -8), size=(600, 50)), 34),
            label("Text", "The loading screen asks again whether our advert partners may personalise the adverts "
                  "you see.", rect([0, 0], [1, 1], [0.5, 0.5], (0, 30), (-80, -200)), 24, WHITE)]
        + bottom_buttons([("Ask again", "Ask again", [call("menu", "UIManager", "OnUserClickAdsSettings")]),
                          ("Close", "Close", [call("menu", "UIManager", "HideMenu")])], 240, 20, 30))],
        sort=10, oid="adsPanel")

    menu = {"id": "menu", "name": "Menu", "components": [
        {"type": "SceneButtons", "fields": {"screens": SCREENS, "buttonTemplate": {"template": "SceneButton"},
                                            "grid": "grid", "minCellHeight": 100}},
        {"type": "loadvele"}, {"type": "quit"}, {"type": "UIManager", "fields": {"panelMenu": "adsPanel"}},
        {"type": "URL"}, {"type": "URLAmazon"}, {"type": "URLGoogle"},
        {"type": "ShareAndRate", "fields": {
            "subject": "Sandbox",
            "body": "Knock down walls of bricks with balls, cannons and bombs in Sandbox."}},
        {"type": "Email"}, {"type": "savebutton", "fields": {"Button": "rate"}}]}
    return {"objects": [camera([0.13, 0.17, 0.25, 1])] + basics() + [menu, canvas("Canvas", children), display, ads]}


# --- the colour shop -----------------------------------------------------------------------

COLOURS = [("Red", "red", [0.86, 0.12, 0.1, 1]), ("Yellow", "yellow", [0.97, 0.83, 0.1, 1]),
           ("Green", "green", [0.15, 0.7, 0.22, 1]), ("Blue", "blue", [0.14, 0.36, 0.9, 1]),
           ("Black", "black", [0.06, 0.06, 0.07, 1]), ("Light", "light", [0.96, 0.96, 0.9, 1])]


def colour_shop():
    # Three tiles a row fit the narrowest canvas; the two rows scroll under the hint when the
    # screen is too low for both.
    tile_w, tile_h, gap = 200, 150, 16
    tiles = []
    for i, (name, key, colour) in enumerate(COLOURS):
        x = (i % 3 - 1) * (tile_w + gap)
        y = -(i // 3) * (tile_h + gap)
        place = rect([0.5, 1], pivot=[0.5, 1], position=(x, y), size=(tile_w, tile_h))
        tiles.append(image(name + " taken", place, [0.2, 0.22, 0.27, 1], raycast=False, children=[
            image("Swatch", rect([0.5, 1], pivot=[0.5, 1], position=(0, -12), size=(90, 60)), colour, raycast=False),
            label("Label", name + ": taken", rect([0, 0], [1, 0], [0.5, 0], (0, 12), (-16, 44)), 22, WHITE)]))
        offer = image(name, dict(place), [0.86, 0.88, 0.92, 1], oid=key + "Offer", extra=[
            {"type": "Button", "fields": {"onClick": [call("shop", "ShopT", name)]}}], children=[
            image("Swatch", rect([0.5, 1], pivot=[0.5, 1], position=(0, -12), size=(150, 76)), colour, raycast=False),
            label("Label", "Take " + name.lower(), rect([0, 0], [1, 0], [0.5, 0], (0, 12), (-16, 44)), 24,
                  [0.08, 0.08, 0.1, 1])])
        tiles.append(offer)
    children = [title("Colour shop", 34),
                label("Hint", "Take a colour and the balls you throw wear it; with several taken they take turns.",
                      rect([0.5, 1], pivot=[0.5, 1], position=(0, -86), size=(640, 56)), 20, WHITE),
                scroll_list("Colours", 150, 24 + CONTROL + 16, 3 * tile_w + 2 * gap, tiles)]
    children += bottom_buttons([("Put back", "Put all back on offer", [call("shop", "ItemM", "ReseT")]),
                                ("Back", "Back", [call("shop", "loadvele", "ChangeScene", "Menu")])], 300, 20)
    shop = {"id": "shop", "name": "Shop", "components": [
        {"type": "ItemM", "fields": {n: k + "Offer" for n, k, _ in COLOURS}}, {"type": "ShopT"}, {"type": "loadvele"}]}
    return {"objects": [camera([0.16, 0.14, 0.2, 1])] + basics() + [shop, canvas("Canvas", children)]}


def quality_screen():
    items = [("Качество", "Dropdown", "qualityPreset"), ("Разрешение", "Dropdown", "resolutions"),
             ("Полный экран", "Toggle", "fullscreenToggle"), ("Вертикальная синхронизация", "Toggle", "vSyncToggle"),
             ("Сглаживание", "Dropdown", "antiAliasing"), ("Текстуры", "Dropdown", "textureRes"),
             ("Тени", "Dropdown", "shadowQuality"), ("Разрешение теней", "Dropdown", "shadowRes"),
             ("Анизотропная фильтрация", "Dropdown", "anisotropic")]
    rows = []
    for i, (caption, kind, field) in enumerate(items):
        width = 96 if kind == "Toggle" else 340
        rows += list_row(i, caption, control(caption, kind, None, {}, oid=field), 280, width, font=22)
        # The longest Russian captions need two lines on the narrow label column: the caption
        # wraps within the row's full height instead of running out of the list on the left.
        cap = rows[-2]["components"]
        cap[0]["fields"]["position"][1] = -6 - PITCH * i
        cap[0]["fields"]["size"][1] = CONTROL
        cap[1]["fields"]["wordWrap"] = True
        if kind == "Toggle":
            rows[-1]["components"][0]["fields"]["position"][0] = -10 - 340 + width
    children = [title("Настройки графики", 26), scroll_list("Settings list", 90, 24 + CONTROL + 12, 660, rows)]
    children += bottom_buttons([("Apply", "Применить", None, "applyButton"), ("Revert", "Отменить", None, "revertButton"),
                                ("Back", "Назад", [call("screen", "loadvele", "ChangeScene", "Menu")])], 200, 12)
    screen = {"id": "screen", "name": "Quality settings", "components": [
        {"type": "QualitySettingsMenu", "fields": {f: f for _, _, f in items} | {"applyButton": "applyButton",
                                                                                 "revertButton": "revertButton"}},
        {"type": "loadvele"}]}
    return {"objects": [camera([0.12, 0.15, 0.2, 1])] + basics() + [screen, canvas("Canvas", children)]}


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
    os.replace(tmp, path)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    write(os.path.join(content, "templates", "InGameMenu.json"), in_game_menu())
    write(os.path.join(content, "templates", "SceneButton.json"), scene_button())
    write(os.path.join(content, "scenes", "Menu.json"), main_menu())
    write(os.path.join(content, "scenes", "ColourShop.json"), colour_shop())
    write(os.path.join(content, "scenes", "Quality.json"), quality_screen())
    print("make_menu_scenes: Menu, ColourShop and Quality scenes, InGameMenu and SceneButton templates written")


if __name__ == "__main__":
    main()
