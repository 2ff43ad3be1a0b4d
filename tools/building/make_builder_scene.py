#!/usr/bin/env python3
"""Writes the Builder scene and the builder menu's templates into content/.

The builder walks (stick or W/A/S/D), looks (mouse or a finger dragged in the view), opens the
menu with E or "Menu", places with the primary button or "Place", turns with the secondary one
or "Turn", removes with R or "Remove", hides the panel with H or "Hide" and throws balls with
"Ball". Undo and Redo (Ctrl+Z, Ctrl+Y) take steps back and forth, and "Builds" (B) opens the
list of saved builds. The on-screen buttons sit at the bottom left, right of the stick, and the menu
at the top left below the banner strip."""
import json
import os
import sys

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(rel, value):
    with open(os.path.join(CONTENT, rel), "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


def rect(anchor, pivot, pos, size):
    return {"type": "RectLayout", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
                                             "position": pos, "size": size}}


def stretch(left=0, bottom=0, right=0, top=0):
    return {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                             "position": [(left - right) / 2, (bottom - top) / 2],
                                             "size": [-(left + right), -(bottom + top)]}}


def label(text, size=26, colour=None, oid=None):
    fields = {"text": text, "fontSize": size, "raycastTarget": False}
    if colour:
        fields["colour"] = colour
    o = {"name": "Label", "components": [stretch(), {"type": "Text", "fields": fields}]}
    if oid:
        o["id"] = oid
    return o


# The buttons keep a finger's size (72 reference pixels, 7 mm on a dense phone) and the whole
# layout fits the smallest canvas, about 670 x 500 reference pixels on a small dense phone.
def button(name, pos, binding, event="onClick", text=None):
    return {"name": name, "components": [rect([0, 0], [0, 0], pos, [80, 80]),
                                         {"type": "Button", "fields": {event: [binding]}}],
            "children": [label(text or name, 20)]}


# One item button: the cell's own image is the border (green when selected, clear otherwise),
# the picture sits inside it and the name along its bottom.
write("templates/BuilderItemButton.json", {
    "id": "cell", "name": "Item button", "layer": "UI",
    "components": [{"type": "RectLayout"}, {"type": "Image", "fields": {"colour": [0, 0, 0, 0]}},
                   {"type": "Button"},
                   {"type": "BuilderObjectUI", "fields": {"borderImg": "cell", "itemImage": "picture", "itemName": "name"}}],
    "children": [
        {"id": "picture", "name": "Picture", "components": [stretch(5, 5, 5, 5),
                                                            {"type": "Image", "fields": {"raycastTarget": False}}]},
        {"id": "name", "name": "Name", "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                              "position": [0, 6], "size": [-10, 22]}},
            {"type": "Text", "fields": {"text": "", "fontSize": 17, "colour": [1, 1, 1, 1], "raycastTarget": False}}]}]})

# The menu's own canvas fills the screen and takes no pointer; its one panel is the menu.
write("templates/BuilderMenu.json", {
    "name": "Builder menu", "layer": "UI",
    "components": [
        {"type": "Canvas", "fields": {"sortOrder": 2, "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}}],
    "children": [{
        "id": "menu", "name": "Menu panel", "layer": "UI",
        "components": [
            # A column down the left, from under the in-game menu's corner to just above the
            # stick; its items scroll where the screen is too low for all of them.
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 1],
                                              "position": [24, -110], "size": [168, -(110 + 182)]}},
            {"type": "Image", "fields": {"colour": [0.08, 0.1, 0.13, 0.82]}},
            {"type": "CanvasGroup"},
            {"type": "Animator", "fields": {"controller": "anim/BuilderMenu.json"}},
            {"type": "BuilderUI", "fields": {"ButtonsParent": "buttons", "objPrefab": {"template": "BuilderItemButton"},
                                             "CollapseMenuButtonText": "collapseText", "columns": 2}}],
        "children": [
            {"name": "Title", "components": [
                {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1],
                                                  "position": [10, -20], "size": [-90, 40]}},
                {"type": "Text", "fields": {"text": "Build", "fontSize": 26, "colour": [1, 1, 1, 1], "alignment": 3,
                                            "raycastTarget": False}}]},
            {"id": "buttons", "name": "Items", "components": [
                {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                  "position": [0, -84], "size": [0, -84]}},
                {"type": "GridLayout", "fields": {"spacing": [6, 6], "paddingLeft": 6, "paddingRight": 6,
                                                  "paddingTop": 4, "paddingBottom": 4}},
                {"type": "ScrollView"}]},
            {"name": "Collapse", "components": [
                rect([1, 1], [1, 1], [-4, -4], [72, 72]),
                {"type": "Button", "fields": {"onClick": [{"target": "menu", "component": "BuilderUI",
                                                            "operation": "CollapseMenu"}]}}],
             "children": [label("<<", 24, oid="collapseText")]}]}]})


def box(name, pos, size, material, layer="Ground", tag="Ground"):
    return {"name": name, "tag": tag, "layer": layer, "position": pos, "scale": size, "components": [
        {"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
        {"type": "MeshRenderer", "fields": {"material": material}},
        {"type": "BoxCollider"}]}


objects = [
    box("Ground", [0, -0.5, 0], [80, 1, 80], "materials/Grass.json"),
    # A low platform and a slope to build on: placing follows any surface.
    box("Platform", [6, 0.25, 6], [6, 0.5, 6], "materials/Stone.json"),
    dict(box("Slope", [-6, 0.6, 6], [6, 0.3, 6], "materials/Stone.json"), rotation=[-20, 0, 0]),
    {"name": "Sun", "rotation": [50, 30, 0], "components": [
        {"type": "Light", "fields": {"lightType": "Directional", "intensity": 1.0, "shadows": "Soft"}}]},
    {"name": "Fill light", "position": [-6, 6, -6], "components": [
        {"type": "Light", "fields": {"lightType": "Point", "intensity": 0.5, "range": 30}}]},
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"id": "builder", "name": "Builder", "tag": "Player", "layer": "Player", "position": [0, 1.0, -6],
     "components": [
         {"type": "CharacterMover", "fields": {"height": 1.8, "radius": 0.4}},
         {"type": "ObjectPlacer", "fields": {"groundLayer": ["Ground", "Placed"], "maxPlaceDistance": 14}},
         {"type": "ObjectSelector", "fields": {"buildObjectList": "build/Catalogue.json",
                                               "BuilderMenuPrefab": {"template": "BuilderMenu"},
                                               "CollapseMenuKey": "Q"}},
         {"type": "ObjectRemover", "fields": {"hitLayers": ["Ground", "Placed"], "ignoredTags": ["Ground"],
                                              "maxHitDistance": 14, "ignorePressOverUi": True}},
         {"type": "PlayerController", "fields": {"moveStick": "joystick", "RotSpeed": 1.5}},
         {"type": "BuildHistory"},
         {"type": "BuildSlots"}],
     "children": [{"id": "view", "name": "View", "tag": "MainCamera", "position": [0, 0.7, 0],
                   "rotation": [12, 0, 0],
                   "components": [{"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.1}},
                                  {"type": "AudioListener"}, {"type": "ThrowObject"}]}]},
    {"name": "Control panel", "components": [{"type": "ExternalCalls", "fields": {
        "op": "builder", "os": "builder", "style": {"fontSize": 17, "labelBackground": [0, 0, 0, 0.45]}}}]},
    {"name": "Canvas", "layer": "UI", "components": [
        {"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "matchWidthOrHeight": 1}}],
     "children": [
         {"id": "joystick", "name": "Move joystick", "components": [
             rect([0, 0], [0, 0], [24, 24], [150, 150]),
             # Its ring as wide as its corner, clear of the buttons on the narrowest canvas.
             {"type": "Joystick", "fields": {"kind": 1, "deadZone": 0.05, "baseSize": 150}}]},
         # Right of the stick and of the builder menu (which reaches 192 reference pixels in),
         # three rows of three. The control panel's column takes the right edge, up to 288
         # reference pixels of it on a dense phone, and on the narrowest canvas (a 4:3 dense
         # phone, 672 wide) it begins at 448: anchored to the left, the grid ends at 446.
         button("Menu", [198, 24], {"target": "builder", "component": "ObjectSelector", "operation": "Toggle"}),
         button("Place", [282, 24], {"target": "builder", "component": "ObjectPlacer", "operation": "PlaceNow"},
                event="onPress"),
         button("Turn", [366, 24], {"target": "builder", "component": "ObjectPlacer", "operation": "TurnNow"}),
         button("Remove", [198, 110], {"target": "builder", "component": "ObjectRemover", "operation": "ToggleRemover"}),
         button("Hide", [282, 110], {"target": "panel", "component": "ExternalCalls", "operation": "ToggleHide"}),
         button("Ball", [366, 110], {"target": "view", "component": "ThrowObject", "operation": "FireBall"},
                event="onPress"),
         button("Undo", [198, 196], {"target": "builder", "component": "BuildHistory", "operation": "Undo"}),
         button("Redo", [282, 196], {"target": "builder", "component": "BuildHistory", "operation": "Redo"}),
         button("Builds", [366, 196], {"target": "slots", "component": "BuildSlotsScreen",
                                         "operation": "ToggleScreen"})]},
    {"id": "slots", "name": "Saved builds", "components": [{"type": "BuildSlotsScreen", "fields": {"store": "builder"}}]},
]
objects[7]["id"] = "panel"
# Escape, the back key or its top-left button opens the game's own menu.
objects.append({"template": "InGameMenu", "name": "In-game menu"})
write("scenes/Builder.json", {"objects": objects})
