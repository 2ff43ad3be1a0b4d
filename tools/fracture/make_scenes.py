#!/usr/bin/env python3
"""Writes the Brick template and the Sandbox and Walk scenes into the content folder given."""
import json
import os
import sys

BRICK = [1.0, 0.5, 0.5]   # the brick box: x length, y width (up in a wall), z height (depth)
GAP = 0.002               # bricks start a hair apart so none begins inside another


def brick_template():
    return {
        "name": "Brick",
        "tag": "Destructible",
        "components": [
            {"type": "MeshFilter", "fields": {"mesh": "meshes/brick.json"}},
            {"type": "MeshRenderer", "fields": {"material": "materials/Brick.json"}},
            # Off in the file: the wall kit's enabler switches it on as the brick is made.
            {"type": "BoxCollider", "enabled": False, "fields": {"size": BRICK}},
            {"type": "RigidBody", "fields": {"mass": 1}},
            {"type": "DWGPhysicsCheck"},
            {"type": "DWGColliderEnabler"},
        ],
    }


def wall(name, centre_x, z, columns, rows):
    bricks = []
    for r in range(rows):
        shift = 0.5 if r % 2 else 0.0
        for c in range(columns):
            x = centre_x + (c - (columns - 1) / 2.0 + shift - 0.25) * (BRICK[0] + GAP)
            y = BRICK[1] / 2 + r * (BRICK[1] + GAP) + GAP
            bricks.append({"template": "Brick", "name": "%s brick %d-%d" % (name, r, c), "position": [round(x, 4), round(y, 4), z]})
    return {"name": name, "children": bricks}


def ground(size):
    return {
        "id": "ground", "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [size, 1, size],
        "components": [
            {"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
            {"type": "MeshRenderer", "fields": {"material": "materials/Grass.json", "castShadows": False}},
            {"type": "BoxCollider"},
        ],
    }


def sun():
    return {
        "name": "Sun", "rotation": [50, -30, 0],
        "components": [{"type": "Light", "fields": {"lightType": "Directional", "intensity": 1.0, "shadows": "Soft"}}],
    }


def fill_light():
    return {
        "name": "Fill light", "position": [-6, 6, -6],
        "components": [{"type": "Light", "fields": {"lightType": "Point", "intensity": 0.5, "range": 30}}],
    }


def button(name, label, anchor, position, target, component, operation):
    return {
        "name": name,
        "components": [
            {"type": "RectLayout", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": anchor,
                                              "position": position, "size": [220, 120]}},
            {"type": "Button", "fields": {"onPress": [{"target": target, "component": component, "operation": operation}]}},
        ],
        "children": [{"name": "Label", "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
            {"type": "Text", "fields": {"text": label, "fontSize": 30, "raycastTarget": False}}]}],
    }


def canvas(children):
    return {"name": "Canvas", "layer": "UI",
            "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
            "children": children}


def sandbox():
    camera = {
        "id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -12], "rotation": [3, 0, 0],
        "components": [
            {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 6, "farClipPlane": 200}},
            {"type": "TouchCamera"},
            {"type": "ThrowObject"},
            {"type": "ThrowObjectBallbig"},
            # A tap or click anywhere in the view (not on a control) throws a small ball.
            {"type": "FireOnPress", "fields": {"onPress": [
                {"target": "camera", "component": "ThrowObject", "operation": "FireBall"}]}},
        ],
    }
    objects = [
        ground(80), sun(), fill_light(), camera,
        wall("First wall", 0.0, 4.0, 8, 8),
        wall("Second wall", -9.0, 7.0, 8, 6),
        {"template": "Pillar", "name": "Pillar", "position": [6, 0, 2]},
        {"template": "Crate", "name": "Crate", "position": [-5, 0, 0]},
        {"template": "Statue", "name": "Statue", "position": [3.5, 0, -2]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas([button("Big ball", "Big ball", [1, 0], [-40, 40], "camera", "ThrowObjectBallbig", "FireBallBIg")]),
    ]
    return {"objects": objects}


def walk():
    player = {
        "id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.0, -8],
        "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}},
            {"type": "RigidBody", "fields": {"mass": 70, "angularDrag": 0}},
            {"type": "FirstPersonWalker", "fields": {"view": "view"}},
            {"type": "MyScript", "fields": {"MoveJoystick": "joystick"}},
        ],
        "children": [{
            "id": "view", "name": "View", "tag": "MainCamera", "position": [0, 0.7, 0],
            "components": [
                {"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.1}},
                {"type": "ThrowObjectBallbig"},
            ],
        }],
    }
    stick = {
        "id": "joystick", "name": "Move joystick",
        "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                              "position": [40, 40], "size": [320, 320]}},
            {"type": "Joystick", "fields": {"kind": 1, "deadZone": 0.05}},
        ],
    }
    objects = [
        ground(80), sun(), fill_light(), player,
        wall("Wall", 0.0, 4.0, 10, 8),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas([stick, button("Big ball", "Big ball", [1, 0], [-40, 40], "view", "ThrowObjectBallbig", "FireBallBIg")]),
    ]
    return {"objects": objects}


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    write(os.path.join(content, "templates", "Brick.json"), brick_template())
    write(os.path.join(content, "scenes", "Sandbox.json"), sandbox())
    write(os.path.join(content, "scenes", "Walk.json"), walk())
    print("make_scenes: Brick template, Sandbox and Walk scenes written")


if __name__ == "__main__":
    main()
