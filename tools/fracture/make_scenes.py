#!/usr/bin/env python3
"""Writes the brick texture, material and templates and the Sandbox and Walk scenes into the content
folder given."""
import json
import os
import random
import struct
import sys
import zlib

BRICK = [1.0, 0.5, 0.5]   # the brick box: x length, y width (up in a wall), z height (depth)
HALF_BRICK = [0.5, 0.5, 0.5]  # closes the ends of every other course
GAP = 0.002               # bricks of a course start a hair apart so none begins inside another
# Courses sit exactly on one another and the first on the ground: a brick laid touching what
# holds it starts asleep, so the wall stands as built instead of settling when the scene starts.
# Light bricks: a ball's burst (strength 50 for one step) sends a brick near it off at several
# units per second; a brick of mass 1 would only shuffle.


def brick_template(name, mesh, size, mass):
    return {
        "name": name,
        "tag": "Destructible",
        "components": [
            {"type": "MeshFilter", "fields": {"mesh": mesh}},
            {"type": "MeshRenderer", "fields": {"material": "materials/Brick.json"}},
            # Off in the file: the wall kit's enabler switches it on as the brick is made.
            {"type": "BoxCollider", "enabled": False, "fields": {"size": size}},
            {"type": "RigidBody", "fields": {"mass": mass}},
            {"type": "DWGPhysicsCheck"},
            {"type": "DWGColliderEnabler"},
            # Impact sounds, dulled by whatever stands between the brick and the listener.
            {"type": "AudioSource", "fields": {"playOnAwake": False, "spatialBlend": 1, "minDistance": 5,
                                               "maxDistance": 80}},
            {"type": "AudioLowPassFilter"},
            {"type": "SoundCollision", "fields": {"impact": "sounds/impact.wav"}},
            {"type": "DistanceEqualizer", "fields": {"Debugging": False}},
        ],
    }


def wall(name, centre_x, z, columns, rows):
    """Running bond: every other course starts and ends with a half brick, so that no brick
    sticks out half its length past the course below (such end bricks tip over on their own)."""
    pitch = BRICK[0] + GAP
    left = centre_x - (columns * pitch - GAP) / 2.0
    bricks = []
    for r in range(rows):
        y = round(BRICK[1] / 2 + r * BRICK[1], 4)

        def put(template, label, c, x):
            bricks.append({"template": template, "name": "%s %s %d-%d" % (name, label, r, c),
                           "position": [round(x, 4), y, z]})

        if r % 2 == 0:
            for c in range(columns):
                put("Brick", "brick", c, left + c * pitch + BRICK[0] / 2)
        else:
            put("HalfBrick", "half brick", 0, left + HALF_BRICK[0] / 2)
            start = left + HALF_BRICK[0] + GAP
            for c in range(columns - 1):
                put("Brick", "brick", c, start + c * pitch + BRICK[0] / 2)
            put("HalfBrick", "half brick", 1, start + (columns - 1) * pitch + HALF_BRICK[0] / 2)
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
        "name": "Sun", "rotation": [45, 60, 0],
        "components": [{"type": "Light", "fields": {"lightType": "Directional", "intensity": 1.0, "shadows": "Soft"}}],
    }


def fill_light():
    return {
        "name": "Fill light", "position": [-6, 6, -6],
        "components": [{"type": "Light", "fields": {"lightType": "Point", "intensity": 0.5, "range": 30}}],
    }


def button(name, label, anchor, position, target, component, operation, argument=None, size=(220, 120),
           event="onPress"):
    call = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        call["argument"] = argument
    return {
        "name": name,
        "components": [
            {"type": "RectLayout", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": anchor,
                                              "position": position, "size": list(size)}},
            {"type": "Button", "fields": {event: [call]}},
        ],
        "children": [{"name": "Label", "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
            {"type": "Text", "fields": {"text": label, "fontSize": 30, "raycastTarget": False}}]}],
    }


def scene_loader():
    return {"id": "loader", "name": "Scene loader", "components": [{"type": "loadvele"}]}


def in_game_menu():
    """Escape, the back key or its top-left corner button (clear of the advert banner at the top
    centre) opens it; it leads back to the main menu, where the other scenes are."""
    return {"template": "InGameMenu", "name": "In-game menu"}


def crosshair():
    """A small cross at the screen centre, where the small ball goes; it takes no presses."""
    return {"name": "Crosshair", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [48, 48]}},
        {"type": "Text", "fields": {"text": "+", "fontSize": 40, "colour": [1, 1, 1, 0.8], "raycastTarget": False}}]}


def canvas(children):
    return {"name": "Canvas", "layer": "UI",
            "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
            "children": children}


def sandbox():
    camera = {
        "id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 6.5, -12], "rotation": [10, 0, 0],
        "components": [
            {"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 6, "farClipPlane": 200,
                                          "sky": True}},
            {"type": "AudioListener"},
            {"type": "TouchCamera"},
            # A drag that lowers the view slides the camera back, so the ground reaches the bottom.
            {"type": "ViewAboveGround"},
            # "Reset view" and R put the view back where the scene starts it.
            {"type": "CameraReset"},
            {"type": "ThrowObject"},
            {"type": "ThrowObjectBallbig"},
            # A tap or click anywhere in the view (not on a control) throws a small ball.
            {"type": "FireOnPress", "fields": {"onPress": [
                {"target": "camera", "component": "ThrowObject", "operation": "FireBall"}]}},
        ],
    }
    objects = [
        ground(400), sun(), fill_light(), camera,
        wall("First wall", 0.0, 4.0, 8, 8),
        wall("Second wall", -9.0, 7.0, 8, 6),
        {"template": "Pillar", "name": "Pillar", "position": [6, 0, 2]},
        {"template": "Crate", "name": "Crate", "position": [-5, 0, 0]},
        {"template": "Statue", "name": "Statue", "position": [3.5, 0, -2]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        scene_loader(),
        # The top row starts below the advert banner's strip at the top centre.
        canvas([crosshair(),
                # Bottom centre and low: on a 4:3 screen the right corner shows the statue and the
                # pillar, on a 20:9 one the wall comes down to a button's height above the edge.
                button("Big ball", "Big ball", [0.5, 0], [0, 20], "camera", "ThrowObjectBallbig", "FireBallBIg",
                       size=(240, 80)),
                # Left of "Big ball" even on the narrowest canvas of a small dense phone.
                button("Reset view", "Reset view", [0, 0], [24, 24], "camera", "CameraReset", "ResetView",
                       size=(180, 80), event="onClick")]),
        in_game_menu(),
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
                {"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.1, "farClipPlane": 300,
                                              "sky": True}},
                {"type": "AudioListener"},
                # A tap or click in the view (not on a control) throws a small ball at the
                # crosshair; it starts a unit ahead of the eye, clear of the player's capsule.
                {"type": "ThrowObject"},
                {"type": "FireOnPress", "fields": {"onPress": [
                    {"target": "view", "component": "ThrowObject", "operation": "FireBall"}]}},
            ],
            # The big ball (5 across) starts a unit ahead of this point: far enough ahead and
            # above the eye to clear the capsule and the ground, so its burst waits for a target.
            "children": [{"id": "bigthrow", "name": "Big ball throw point", "position": [0, 1.2, 3.2],
                          "components": [{"type": "ThrowObjectBallbig"}]}],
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
    # Walking onto the blue pad behind the start leads back to the main menu.
    exit_pad = {
        "name": "Exit pad", "position": [0, 0.05, -14], "scale": [3, 0.1, 3],
        "components": [
            {"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
            {"type": "MeshRenderer", "fields": {"material": "materials/DemoBlue.json", "castShadows": False}},
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 30, 1]}},
            {"type": "LoadScenes", "fields": {"loadLevel": "Menu"}},
        ],
    }
    objects = [
        ground(400), sun(), fill_light(), player, exit_pad,
        wall("Wall", 0.0, 4.0, 10, 8),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        scene_loader(),
        canvas([crosshair(), stick,
                button("Big ball", "Big ball", [1, 0], [-40, 40], "bigthrow", "ThrowObjectBallbig", "FireBallBIg")]),
        in_game_menu(),
    ]
    return {"objects": objects}


def keep_foreign_objects(path, scene):
    """Objects and canvas controls that others added to a scene by hand (adverts, a settings
    button) stay, after the ones made here."""
    try:
        with open(path) as f:
            old = json.load(f)
    except (OSError, ValueError):
        return scene
    ours = {o.get("name") for o in scene["objects"]}
    scene["objects"] += [o for o in old.get("objects", []) if o.get("name") not in ours]

    def canvas_of(s):
        return next((o for o in s.get("objects", []) if o.get("name") == "Canvas"), None)
    old_canvas, new_canvas = canvas_of(old), canvas_of(scene)
    if old_canvas and new_canvas:
        controls = {c.get("name") for c in new_canvas["children"]}
        new_canvas["children"] += [c for c in old_canvas.get("children", []) if c.get("name") not in controls]
    return scene


def brick_texture(path, width=128, height=64, mortar=3, seed=5):
    """A brick face for the brick material: a slightly mottled face inside a darker mortar edge,
    so each brick of a wall reads on its own. The colour comes from the material; this is grey."""
    rng = random.Random(seed)
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter: none
        for x in range(width):
            edge = min(x, y, width - 1 - x, height - 1 - y)
            v = 120 if edge < mortar else rng.randint(228, 255)
            row += bytes((v, v, v))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    brick_texture(os.path.join(content, "textures", "brick.png"))
    write(os.path.join(content, "materials", "Brick.json"),
          {"shader": "Lit", "colour": [0.72, 0.28, 0.2, 1], "mainTexture": "textures/brick.png"})
    write(os.path.join(content, "templates", "Brick.json"), brick_template("Brick", "meshes/brick.json", BRICK, 0.1))
    write(os.path.join(content, "templates", "HalfBrick.json"),
          brick_template("HalfBrick", "meshes/halfbrick.json", HALF_BRICK, 0.05))
    for name, make in (("Sandbox", sandbox), ("Walk", walk)):
        path = os.path.join(content, "scenes", name + ".json")
        write(path, keep_foreign_objects(path, make()))
    print("make_scenes: brick texture, material and templates, Sandbox and Walk scenes written")


if __name__ == "__main__":
    main()
