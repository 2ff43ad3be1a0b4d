#!/usr/bin/env python3
"""Finishes the Props templates that the fracture tool wrote (the intact ones learn how they
break, the broken ones scatter as they appear), writes the thrown ball and the Props and
PropsManual scenes into the content folder given."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_scenes import button, canvas, fill_light, keep_foreign_objects, sun, write  # noqa: E402

PLAYER_START = [0, 1.0, -8]
EYE = [0, 1.7, -8]


def load(content, name):
    with open(os.path.join(content, "templates", name + ".json")) as f:
        return json.load(f)


def add_component(template, component):
    """Replaces a component of the same type, so that running this again changes nothing."""
    template["components"] = [c for c in template.get("components", []) if c["type"] != component["type"]] + [component]


def held(template):
    """Intact props stand where they are put until they break: kinematic, so standing on the
    ground or a plinth is no touch of their own."""
    for c in template.get("components", []):
        if c["type"] == "RigidBody":
            c.setdefault("fields", {})["isKinematic"] = True
    return template


def loosen(at, radius, speed):
    return {"name": "Loosen", "position": at, "components": [
        {"type": "BreakApart", "fields": {"layers": ["Fragment"], "radius": radius, "speed": speed}}]}


def finish_templates(content):
    vase = held(load(content, "Vase"))
    add_component(vase, {"type": "ChatterOnCollision", "fields": {"replacement": {"template": "VaseBroken"}}})
    write(os.path.join(content, "templates", "Vase.json"), vase)

    statue = held(load(content, "PropStatue"))
    add_component(statue, {"type": "TestDestructor", "fields": {"destroy": {"template": "PropStatueBroken"}}})
    write(os.path.join(content, "templates", "PropStatue.json"), statue)

    broken = {}
    for name, at, radius, speed in (("VaseBroken", [0, 0.45, 0], 0.8, 1.5),
                                    ("PropCrateBroken", [0, 0.8, 0], 1.6, 2.5),
                                    ("PropStatueBroken", [0, 1.5, 0], 2.0, 2.0)):
        t = load(content, name)
        t["children"] = [c for c in t["children"] if c.get("name") != "Loosen"] + [loosen(at, radius, speed)]
        write(os.path.join(content, "templates", name + ".json"), t)
        broken[name] = t

    # The crate keeps its broken self with it, hidden, and swaps in place at the third hit.
    whole = held(load(content, "PropCrate"))
    if "children" in whole and whole.get("name") == "PropCrate" and any(c.get("id") == "intact" for c in whole["children"]):
        return  # already finished
    intact = {"id": "intact", "name": "PropCrate intact", "components": whole["components"] + [
        {"type": "DestroyGameO", "fields": {"ObjectNew": "broken", "ObjectOld": "intact", "Health": 3}}],
        "children": whole["children"]}
    pieces = {"id": "broken", "name": "PropCrate broken", "active": False, "children": broken["PropCrateBroken"]["children"]}
    write(os.path.join(content, "templates", "PropCrate.json"), {"name": "PropCrate", "children": [intact, pieces]})


def destroy_ball():
    return {
        "name": "DestroyBall", "tag": "Destroy", "scale": [0.5, 0.5, 0.5],
        "components": [
            {"type": "MeshFilter", "fields": {"mesh": "primitive:Sphere"}},
            {"type": "MeshRenderer", "fields": {"material": "materials/DemoRed.json"}},
            {"type": "SphereCollider", "fields": {"radius": 0.5}},
            {"type": "RigidBody"},
            # The burst of the other thrown balls: it frees and pushes what is tagged "Destructible".
            {"type": "DWGDestroyer"},
            # Dust where it strikes a brick or a pre-cut piece hard, as the other thrown balls do.
            {"type": "ImpactEffect", "fields": {"effect": {"template": "Dust"}, "minSpeed": 4, "layers": ["Fragment"]}},
        ],
    }


def ahead(yaw_degrees, distance, y):
    """A point `distance` from the player's eye along the heading `yaw_degrees` (0: +z)."""
    a = math.radians(yaw_degrees)
    return [round(EYE[0] + math.sin(a) * distance, 3), y, round(EYE[2] + math.cos(a) * distance, 3)]


def box(name, position, scale, material, body=None, tag=None, layer=None, extra=()):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                        {"type": "MeshRenderer", "fields": {"material": material}},
                        {"type": "BoxCollider"}]}
    if body is not None:
        o["components"].append({"type": "RigidBody", "fields": body})
    o["components"] += list(extra)
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    return o


def platform():
    # A raised level with nothing round it: walk off the edge and the kill zone below sends
    # the figure back to the start.
    return {"name": "Ground", "layer": "Ground", "position": [0, -2, 0], "scale": [40, 4, 40],
            "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                           {"type": "MeshRenderer", "fields": {"material": "materials/Grass.json", "castShadows": False}},
                           {"type": "BoxCollider"}]}


def player():
    # Tagged "player" (lower case): the tag the kill zone respawns.
    return {
        "id": "player", "name": "Player", "tag": "player", "layer": "Player", "position": PLAYER_START,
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
                {"type": "AudioListener"},
                {"type": "PropThrower", "fields": {"ball": {"template": "DestroyBall"}}},
            ],
        }],
    }


def kill_zone():
    return {"name": "Kill zone", "position": [0, -20, 0], "scale": [200, 2, 200],
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True}},
                           {"type": "deadzone", "fields": {"respawnPosition": PLAYER_START}}]}


def shortcut(key, target, component, operation):
    return {"type": "KeyShortcut", "fields": {"key": key, "onPress": [
        {"target": target, "component": component, "operation": operation}]}}


def controls(gravity_buttons):
    stick = {
        "id": "joystick", "name": "Move joystick",
        "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                              "position": [40, 40], "size": [320, 320]}},
            {"type": "Joystick", "fields": {"kind": 1, "deadZone": 0.05}},
        ],
    }
    # Bottom right, one above the other, clear of the stick and of the banner strip at the top.
    items = [stick, button("Throw", "Throw (F)", [1, 0], [-40, 40], "view", "PropThrower", "Fire")]
    if gravity_buttons:
        items += [button("Gravity up", "Gravity up (G)", [1, 0], [-40, 180], "gravity", "Gravity", "Example", size=(260, 110)),
                  button("Gravity down", "Gravity down (H)", [1, 0], [-40, 310], "gravity", "Gravity", "Exampleoff",
                         size=(260, 110))]
    return canvas(items)


def tower(base):
    """Blocks stacked leaning out over their base, held frozen until the switch frees them."""
    blocks = []
    for i in range(6):
        blocks.append(box("Tower block %d" % i, [round(base[0] + 0.28 * i, 3), round(0.4 + 0.8 * i, 3), base[2]],
                          [0.8, 0.8, 0.8], "materials/Wood.json", {"isKinematic": True, "mass": 2}))
    return {"name": "Tower", "children": blocks}


def chain(top, links):
    """Crates hanging from a beam, glued by a zone placed after them into a chain that ends at
    the beam (it has no body: the last joint holds to the world)."""
    objects = []
    pitch = 0.62
    # Bottom first: each crate is joined to the one above it and the top one to the beam.
    for i in reversed(range(links)):
        objects.append(box("Chain crate %d" % i, [top[0], round(top[1] - pitch * i, 3), top[2]], [0.6, 0.6, 0.6],
                           "materials/Wood.json", {"mass": 1}, tag="Destructible"))
    objects.append(box("Chain beam", [top[0], round(top[1] + 0.45, 3), top[2]], [3, 0.3, 0.6], "materials/Stone.json"))
    centre_y = round(top[1] - pitch * (links - 1) / 2.0, 3)
    objects.append({"name": "Chain glue", "position": [top[0], centre_y, top[2]], "scale": [4, 4, 4],
                    "components": [{"type": "RigidBodyLayer",
                                    "fields": {"rigidbodyLayer": ["Default"], "breakForce": 600, "breakTorque": 600}}]})
    return objects


def props():
    vases = []
    for n, yaw in enumerate((-30, -45, -60)):
        at = ahead(yaw, 6, 0.5)
        vases.append(box("Plinth %d" % n, at, [0.8, 1.0, 0.8], "materials/Stone.json"))
        vases.append({"template": "Vase", "name": "Vase %d" % n, "position": [at[0], 1.0, at[2]]})
    switch_at = ahead(60, 5, 0.7)
    tower_base = [9.0, 0, -3.0]
    objects = [
        platform(), sun(), fill_light(), player(),
        {"template": "PropCrate", "name": "PropCrate", "position": [0, 0, 0]},
        {"template": "PropStatue", "name": "PropStatue", "position": ahead(30, 7, 0)},
        *vases,
        box("Switch post", switch_at, [0.2, 1.4, 0.2], "materials/Stone.json"),
        box("Tower switch", [switch_at[0], 1.7, switch_at[2]], [0.6, 0.6, 0.2], "materials/DemoRed.json",
            extra=[{"type": "ObjectSwitch", "fields": {"target": "towerRelease"}}]),
        tower(tower_base),
        {"id": "towerRelease", "name": "Tower release", "active": False, "position": [tower_base[0] + 0.7, 2.4, tower_base[2]],
         "components": [{"type": "RadialRigidbodyActivation", "fields": {"activationLayer": ["Default"], "range": 3.5}}]},
        *chain([-9.0, 3.2, -5.0], 5),
        kill_zone(),
        {"id": "gravity", "name": "Gravity", "components": [{"type": "Gravity"}]},
        {"name": "Keys", "components": [
            shortcut("F", "view", "PropThrower", "Throw"),
            shortcut("G", "gravity", "Gravity", "Example"),
            shortcut("H", "gravity", "Gravity", "Exampleoff"),
            shortcut("T", "switch", "ObjectSwitch", "Press"),
        ]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        controls(gravity_buttons=True),
    ]
    # The key shortcut names the switch by id.
    for o in objects:
        if o.get("name") == "Tower switch":
            o["id"] = "switch"
    return {"objects": objects}


def props_manual():
    """A corner stepped by hand: the scene turns automatic stepping off and BasicSimulation
    advances the world in whole fixed steps of the frame time."""
    stack = [box("Stacked box %d" % i, [round(0.03 * i, 3), round(0.5 + 1.0 * i, 3), 2], [1, 1, 1], "materials/Wood.json",
                 {"mass": 1}) for i in range(5)]
    objects = [
        {"name": "Stepping", "components": [{"type": "PhysicsStepping", "fields": {"autoSimulation": False}},
                                             {"type": "BasicSimulation"}]},
        platform(), sun(), fill_light(), player(),
        {"name": "Stack", "children": stack},
        box("Plinth", [-2.5, 0.5, 0], [0.8, 1.0, 0.8], "materials/Stone.json"),
        {"template": "Vase", "name": "Vase", "position": [-2.5, 1.0, 0]},
        {"template": "PropStatue", "name": "PropStatue", "position": [3, 0, 1]},
        kill_zone(),
        {"name": "Keys", "components": [shortcut("F", "view", "PropThrower", "Throw")]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        controls(gravity_buttons=False),
    ]
    return {"objects": objects}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    finish_templates(content)
    write(os.path.join(content, "templates", "DestroyBall.json"), destroy_ball())
    for name, make in (("Props", props), ("PropsManual", props_manual)):
        path = os.path.join(content, "scenes", name + ".json")
        write(path, keep_foreign_objects(path, make()))
    print("make_props_scenes: Props templates finished, DestroyBall, Props and PropsManual scenes written")


if __name__ == "__main__":
    main()
