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
    rows += row(-110, "Volume", control("Volume", "Slider", None, {
        "minValue": -80, "maxValue": 0, "value": 0,
        "onValueChanged": [call("menu", "Menu", "ChangeVolume")]}), 260, 290)
    rows += row(-170, "Quality", control("Quality", "Dropdown", None, {
        "options": quality_levels, "onValueChanged": [call("menu", "Menu", "ChangeQuality")]}), 260, 320)
    rows += row(-230, "Full screen", control("Full screen", "Toggle", None, {
        "onValueChanged": [call("menu", "Menu", "ChangeFullscreenMode")]}), 260, 320)
    rows += row(-290, "Resolution", control("Resolution", "Dropdown", None, {
        "onValueChanged": [call("menu", "Menu", "ChangeResolution")]}, oid="menuResolution"), 260, 320)
    # The toggle keeps its square shape.
    for o in rows:
        if o["name"] == "Full screen":
            o["components"][0]["fields"]["size"] = [70, 50]
    buttons = [
        button("Resume", "Resume", rect([0.5, 0], pivot=[0.5, 0], position=(-255, 30), size=(160, 64)),
               [call("menu", "Menu", "ShowHideMenu")]),
        button("Apply", "Apply", rect([0.5, 0], pivot=[0.5, 0], position=(-85, 30), size=(160, 64)),
               [call("menu", "Menu", "SaveSettings")]),
        button("Main menu", "Main menu", rect([0.5, 0], pivot=[0.5, 0], position=(85, 30), size=(160, 64)),
               [call("menu", "Menu", "GoToMain")]),
        button("Quit", "Quit", rect([0.5, 0], pivot=[0.5, 0], position=(255, 30), size=(160, 64)),
               [call("menu", "Menu", "QuitGame")]),
    ]
    panel = image("Panel", rect([0.5, 0.5], pivot=[0.5, 0.5], size=(720, 460)), PANEL, children=[
        label("Title", "Menu", rect([0.5, 1], pivot=[0.5, 1], position=(0, -14), size=(600, 60)), 40)] + rows + buttons)
    menu = canvas("Menu panel", [image("Backdrop", fill(), DIM), panel], sort=20, enabled=False, oid="menu",
                  components=[{"type": "Menu", "fields": {"audioMixer": "sounds/Master.mixer",
                                                           "resolutionDropdown": "menuResolution"}}])
    # The corner button: the touch way in. Top left, clear of the advert banner at the top centre.
    opener = canvas("Menu button", [button("Menu", "Menu", rect([0, 1], position=(30, -30), size=(160, 70)),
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
    children = [label("Title", "Sandbox", rect([0, 1], position=(30, -18), size=(280, 70)), 46, WHITE, 3, False)]
    for i, (name, calls) in enumerate(left):
        children.append(button(name, name, rect([0, 1], position=(30, -110 - 78 * i), size=(200, 66)), calls))
    for i, (name, calls, oid) in enumerate(right):
        children.append(button(name, name, rect([1, 1], position=(-30, -110 - 78 * i), size=(200, 66)), calls, oid))
    # The play buttons fill the middle, below the advert banner's strip at the top centre.
    grid = {"id": "grid", "name": "Scenes", "components": [
        rect([0, 0], [1, 1], [0.5, 0.5], (0, 0), (-520, -200)),
        {"type": "GridLayout", "fields": {"spacing": [16, 16]}}]}
    grid["components"][0]["fields"]["position"] = [0, 10]
    children.append(grid)
    # Narrow enough to stay between the two button columns on a 4:3 tablet.
    tip = image("Tip", rect([0.5, 0], pivot=[0.5, 0], position=(0, 20), size=(430, 64)), [0.1, 0.12, 0.16, 0.85],
                oid="tip", extra=[{"type": "HideBautton"}], children=[
                    label("Text", "Escape or the Menu button opens the in-game menu in every scene.",
                          rect([0, 0], [1, 1], [0, 0.5], (12, 0), (-120, 0)), 18, WHITE, 3),
                    button("Hide", "Hide", rect([1, 0.5], pivot=[1, 0.5], position=(-8, 0), size=(92, 48)),
                           [call("tip", "HideBautton", "whenclickbutton2")], size=22)])
    children.append(tip)

    display_panel = image("Panel", rect([0.5, 0.5], pivot=[0.5, 0.5], size=(640, 420)), PANEL,
                          extra=[{"type": "GraphicSettings", "fields": {"dropDown": "displayQuality"}}], children=[
        label("Title", "Display", rect([0.5, 1], pivot=[0.5, 1], position=(0, -14), size=(500, 60)), 40)]
        + row(-120, "Full screen", control("Full screen", "Toggle", None, {
            "onValueChanged": [call("display", "Settings", "SetFullScreen")]}), 240, 70)
        + row(-190, "Quality level", control("Quality level", "Dropdown", None, {
            "onValueChanged": [call("displayPanel", "GraphicSettings", "SetQulity")]}, oid="displayQuality"), 240, 280)
        + row(-260, "Tips", button("Show tips", "Show", None, [call("tip", "HideBautton", "whenclickbutton1")]), 240, 160)
        + [button("Save", "Save", rect([0.5, 0], pivot=[0.5, 0], position=(-110, 30), size=(190, 64)), oid="displaySave"),
           button("Cancel", "Cancel", rect([0.5, 0], pivot=[0.5, 0], position=(110, 30), size=(190, 64)),
                  oid="displayCancel")])
    display_panel["id"] = "displayPanel"
    display = canvas("Display", [image("Backdrop", fill(), DIM), display_panel], sort=10, enabled=False, oid="display",
                     components=[{"type": "Settings", "fields": {"saveButton": "displaySave",
                                                                  "cancelButton": "displayCancel"}}])

    ads = canvas("Advert settings", [image("Backdrop", fill(), DIM), image(
        "Panel", rect([0.5, 0.5], pivot=[0.5, 0.5], size=(700, 360)), PANEL, children=[
            label("Title", "Personalised adverts", rect([0.5, 1], pivot=[0.5, 1], position=(0, -14), size=(600, 60)), 36),
            label("Text", "The loading screen asks again whether our advert partners may personalise the adverts "
                  "you see.", rect([0, 0], [1, 1], [0.5, 0.5], (0, 20), (-80, -200)), 24, WHITE),
            button("Ask again", "Ask again", rect([0.5, 0], pivot=[0.5, 0], position=(-130, 30), size=(230, 64)),
                   [call("menu", "UIManager", "OnUserClickAdsSettings")]),
            button("Close", "Close", rect([0.5, 0], pivot=[0.5, 0], position=(130, 30), size=(230, 64)),
                   [call("menu", "UIManager", "HideMenu")])])], sort=10, oid="adsPanel")

    menu = {"id": "menu", "name": "Menu", "components": [
        {"type": "SceneButtons", "fields": {"screens": SCREENS, "buttonTemplate": {"template": "SceneButton"},
                                            "grid": "grid"}},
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
    children = [label("Title", "Colour shop", rect([0, 1], position=(30, -18), size=(280, 70)), 40, WHITE, 3, False),
                label("Hint", "Take a colour and the balls you throw wear it; with several taken they take turns.",
                      rect([0.5, 1], pivot=[0.5, 1], position=(0, -96), size=(900, 40)), 24, WHITE)]
    # Three tiles a row fit the 960 reference pixels a 4:3 screen is wide.
    for i, (name, key, colour) in enumerate(COLOURS):
        x = -320 + (i % 3) * 320
        y = 90 - (i // 3) * 230
        place = rect([0.5, 0.5], pivot=[0.5, 0.5], position=(x, y), size=(280, 200))
        # What stays once the colour is taken: the offer tile above it hides.
        children.append(image(name + " taken", place, [0.2, 0.22, 0.27, 1], raycast=False, children=[
            image("Swatch", rect([0.5, 1], pivot=[0.5, 1], position=(0, -16), size=(120, 90)), colour, raycast=False),
            label("Label", name + ": taken", rect([0, 0], [1, 0], [0.5, 0], (0, 20), (-20, 50)), 26, WHITE)]))
        offer = image(name, dict(place), [0.86, 0.88, 0.92, 1], oid=key + "Offer", extra=[
            {"type": "Button", "fields": {"onClick": [call("shop", "ShopT", name)]}}], children=[
            image("Swatch", rect([0.5, 1], pivot=[0.5, 1], position=(0, -16), size=(200, 100)), colour, raycast=False),
            label("Label", "Take " + name.lower(), rect([0, 0], [1, 0], [0.5, 0], (0, 20), (-20, 50)), 28,
                  [0.08, 0.08, 0.1, 1])])
        children.append(offer)
    children.append(button("Put back", "Put all back on offer", rect([0.5, 0], pivot=[0.5, 0], position=(-170, 30),
                                                                      size=(320, 70)),
                           [call("shop", "ItemM", "ReseT")]))
    children.append(button("Back", "Back", rect([0.5, 0], pivot=[0.5, 0], position=(170, 30), size=(320, 70)),
                           [call("shop", "loadvele", "ChangeScene", "Menu")]))
    shop = {"id": "shop", "name": "Shop", "components": [
        {"type": "ItemM", "fields": {n: k + "Offer" for n, k, _ in COLOURS}}, {"type": "ShopT"}, {"type": "loadvele"}]}
    return {"objects": [camera([0.16, 0.14, 0.2, 1])] + basics() + [shop, canvas("Canvas", children)]}


# --- the graphics quality screen -----------------------------------------------------------


def quality_screen():
    items = [("Качество", "Dropdown", "qualityPreset"), ("Разрешение", "Dropdown", "resolutions"),
             ("Полный экран", "Toggle", "fullscreenToggle"), ("Вертикальная синхронизация", "Toggle", "vSyncToggle"),
             ("Сглаживание", "Dropdown", "antiAliasing"), ("Текстуры", "Dropdown", "textureRes"),
             ("Тени", "Dropdown", "shadowQuality"), ("Разрешение теней", "Dropdown", "shadowRes"),
             ("Анизотропная фильтрация", "Dropdown", "anisotropic")]
    children = [label("Title", "Настройки графики", rect([0, 1], position=(30, -14), size=(280, 64)), 28, WHITE, 3,
                      False)]
    for i, (caption, kind, field) in enumerate(items):
        width = 70 if kind == "Toggle" else 380
        children += row(-108 - 58 * i, caption, control(caption, kind, None, {}, oid=field), 420, width)
    children.append(button("Apply", "Применить", rect([0.5, 0], pivot=[0.5, 0], position=(-230, 24), size=(210, 64)),
                           oid="applyButton"))
    children.append(button("Revert", "Отменить", rect([0.5, 0], pivot=[0.5, 0], position=(0, 24), size=(210, 64)),
                           oid="revertButton"))
    children.append(button("Back", "Назад", rect([0.5, 0], pivot=[0.5, 0], position=(230, 24), size=(210, 64)),
                           [call("screen", "loadvele", "ChangeScene", "Menu")]))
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
