#!/usr/bin/env python3
"""Writes the builder catalogue's object templates, their materials, the ramp's wedge mesh, the
item files and the catalogue into content/. Ghost templates and button pictures are made from
these templates afterwards by the build_content tool (see make_build_content.sh)."""
import json
import math
import os
import sys

CONTENT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write(rel, value):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


# The hull of the engine's cylinder primitive (radius 0.5, from y -1 to 1), for its collider.
CYLINDER_HULL = [[round(0.5 * math.cos(a * math.pi / 8), 4), y, round(0.5 * math.sin(a * math.pi / 8), 4)]
                 for a in range(16) for y in (-1, 1)]


def collider_for(mesh):
    if mesh == "primitive:Cylinder":
        return {"type": "MeshCollider", "fields": {"points": CYLINDER_HULL}}
    return {"type": "BoxCollider"}


def mesh_part(name, mesh, material, pos, scale, collider=True):
    comps = [
        {"type": "MeshFilter", "fields": {"mesh": mesh}},
        {"type": "MeshRenderer", "fields": {"material": material}},
    ]
    if collider:
        comps.append(collider_for(mesh))
    return {"name": name, "layer": "Placed", "position": pos, "scale": scale, "components": comps}


def body(mass):
    return {"type": "RigidBody", "fields": {"mass": mass}}


MAT = {
    "stone": ("materials/BuildStone.json", [0.66, 0.64, 0.6, 1]),
    "wood": ("materials/BuildWood.json", [0.62, 0.42, 0.24, 1]),
    "metal": ("materials/BuildMetal.json", [0.35, 0.38, 0.42, 1]),
    "shade": ("materials/BuildShade.json", [1.0, 0.86, 0.45, 1]),
    "red": ("materials/BuildRed.json", [0.7, 0.2, 0.16, 1]),
}
for path, colour in MAT.values():
    write(path, {"shader": "Lit", "colour": colour})
# What every ghost is drawn with: see-through, so the scene shows through the preview.
write("materials/BuildGhost.json", {"shader": "Lit/Transparent", "colour": [0.45, 0.85, 1.0, 0.45]})

# The ramp: a wedge 2 wide, 1 high and 3 long whose origin is its low back corner.
wedge = [[0, 0, 0], [2, 0, 0], [0, 0, 3], [2, 0, 3], [0, 1, 3], [2, 1, 3]]
faces = [  # each face: corner indices (counter-clockwise seen from outside), outward normal
    ([0, 2, 3, 1], [0, -1, 0]),
    ([2, 4, 5, 3], [0, 0, 1]),
    ([0, 1, 5, 4], [0, 0.9487, -0.3162]),
    ([0, 4, 2], [-1, 0, 0]),
    ([1, 3, 5], [1, 0, 0]),
]
verts, normals, uv, tris = [], [], [], []
for corners, n in faces:
    base = len(verts) // 3
    for i, c in enumerate(corners):
        verts += wedge[c]
        normals += n
        uv += [[0, 0], [1, 0], [1, 1], [0, 1]][i % 4]
    for k in range(1, len(corners) - 1):
        # The engine's winding: clockwise seen from outside (left-handed, as its cube is).
        tris += [base, base + k + 1, base + k]
write("meshes/build_ramp.json", {"vertices": verts, "normals": normals, "uv": uv, "triangles": tris})

T = {}
T["BuildWall"] = {"name": "BuildWall", "layer": "Placed", "components": [body(8)],
                  "children": [mesh_part("Stones", "primitive:Cube", MAT["stone"][0], [0, 0.75, 0], [2, 1.5, 0.2])]}
T["BuildRamp"] = {"name": "BuildRamp", "layer": "Placed", "components": [
    {"type": "MeshFilter", "fields": {"mesh": "meshes/build_ramp.json"}},
    {"type": "MeshRenderer", "fields": {"material": MAT["wood"][0]}},
    {"type": "MeshCollider", "fields": {"points": wedge}}, body(10)]}
T["BuildPillar"] = {"name": "BuildPillar", "layer": "Placed", "components": [body(6)],
                    "children": [mesh_part("Column", "primitive:Cylinder", MAT["stone"][0], [0, 1.25, 0], [0.5, 1.25, 0.5])]}
T["BuildArch"] = {"name": "BuildArch", "layer": "Placed", "components": [body(10)], "children": [
    mesh_part("Left leg", "primitive:Cube", MAT["red"][0], [-0.8, 0.75, 0], [0.4, 1.5, 0.4]),
    mesh_part("Right leg", "primitive:Cube", MAT["red"][0], [0.8, 0.75, 0], [0.4, 1.5, 0.4]),
    mesh_part("Lintel", "primitive:Cube", MAT["red"][0], [0, 1.65, 0], [2.0, 0.3, 0.4])]}
T["BuildCrate"] = {"name": "BuildCrate", "layer": "Placed", "components": [
    {"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
    {"type": "MeshRenderer", "fields": {"material": MAT["wood"][0]}},
    {"type": "BoxCollider"}, body(3)]}
T["BuildBarrel"] = {"name": "BuildBarrel", "layer": "Placed", "scale": [0.7, 0.5, 0.7], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "primitive:Cylinder"}},
    {"type": "MeshRenderer", "fields": {"material": MAT["metal"][0]}},
    collider_for("primitive:Cylinder"), body(4)]}
legs = [mesh_part("Leg %d" % i, "primitive:Cube", MAT["wood"][0], [x, 0.37, z], [0.08, 0.74, 0.08])
        for i, (x, z) in enumerate([(-0.7, -0.35), (0.7, -0.35), (-0.7, 0.35), (0.7, 0.35)])]
T["BuildTable"] = {"name": "BuildTable", "layer": "Placed", "components": [body(5)], "children": [
    mesh_part("Top", "primitive:Cube", MAT["wood"][0], [0, 0.78, 0], [1.6, 0.08, 0.9])] + legs}
T["BuildLamp"] = {"name": "BuildLamp", "layer": "Placed", "components": [body(2)], "children": [
    mesh_part("Foot", "primitive:Cylinder", MAT["metal"][0], [0, 0.03, 0], [0.4, 0.03, 0.4]),
    mesh_part("Pole", "primitive:Cube", MAT["metal"][0], [0, 0.8, 0], [0.06, 1.6, 0.06]),
    mesh_part("Shade", "primitive:Cylinder", MAT["shade"][0], [0, 1.65, 0], [0.45, 0.12, 0.45])]}

NAMES = {"BuildWall": "Wall", "BuildRamp": "Ramp", "BuildPillar": "Pillar", "BuildArch": "Arch",
         "BuildCrate": "Crate", "BuildBarrel": "Barrel", "BuildTable": "Table", "BuildLamp": "Lamp"}
items = []
for name, template in T.items():
    write("templates/%s.json" % name, template)
    write("build/items/%s.json" % name, {"Name": NAMES[name], "UiPicture": "textures/build/%s.png" % name,
                                         "Prefab": name, "ghostCache": name + "Ghost"})
    items.append("build/items/%s.json" % name)
write("build/Catalogue.json", {"items": items})
