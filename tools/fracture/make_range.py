#!/usr/bin/env python3
"""Writes the weapons range's content into the content folder given: the weapon models (crossbow,
cannon, gun, barrel, bomb) as mesh files, their materials and textures, the weapon and effect
templates, the intact barrel, and the "Range" scene. The broken barrel comes from the fracture
tool (make_range_content.sh runs both)."""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_scenes as ms  # noqa: E402  the shared pieces: walls, ground, lights, buttons, canvas


# --- meshes -------------------------------------------------------------------------------

class MeshBuilder:
    """Triangles face along the normals of their corners, as the engine's own primitives do."""

    def __init__(self):
        self.v, self.n, self.uv, self.t = [], [], [], []

    def vertex(self, p, nrm, uv):
        self.v.append(p)
        self.n.append(nrm)
        self.uv.append(uv)
        return len(self.v) - 1

    def tri(self, a, b, c):
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        u = [pb[k] - pa[k] for k in range(3)]
        w = [pc[k] - pa[k] for k in range(3)]
        cr = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]]
        nrm = [self.n[a][k] + self.n[b][k] + self.n[c][k] for k in range(3)]
        if sum(cr[k] * nrm[k] for k in range(3)) < 0:
            b, c = c, b
        self.t += [a, b, c]

    def quad(self, a, b, c, d):
        self.tri(a, b, c)
        self.tri(a, c, d)

    def box(self, size, at=(0, 0, 0)):
        hx, hy, hz = (s / 2.0 for s in size)
        for axis in range(3):
            for sign in (-1, 1):
                nrm = [0, 0, 0]
                nrm[axis] = sign
                u_axis, v_axis = [(1, 2), (0, 2), (0, 1)][axis]
                corners = []
                for cu, cv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [0, 0, 0]
                    p[axis] = sign
                    p[u_axis] = cu
                    p[v_axis] = cv
                    pos = [at[0] + p[0] * hx, at[1] + p[1] * hy, at[2] + p[2] * hz]
                    corners.append(self.vertex(pos, nrm, [(cu + 1) / 2.0, (cv + 1) / 2.0]))
                self.quad(*corners)

    def cylinder(self, radius, length, axis, at=(0, 0, 0), segments=16):
        """Along axis 0 (x), 1 (y) or 2 (z), centred on `at`, with flat caps."""
        def place(r_u, r_v, h):
            p = [0.0, 0.0, 0.0]
            others = [i for i in range(3) if i != axis]
            p[others[0]] = r_u
            p[others[1]] = r_v
            p[axis] = h
            return [at[0] + p[0], at[1] + p[1], at[2] + p[2]]

        def direction(r_u, r_v, h):
            d = place(r_u, r_v, h)
            return [d[k] - at[k] for k in range(3)]
        half = length / 2.0
        ring = []
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            cu, cv = math.cos(a), math.sin(a)
            nrm = direction(cu, cv, 0)
            lo = self.vertex(place(cu * radius, cv * radius, -half), nrm, [i / segments, 0])
            hi = self.vertex(place(cu * radius, cv * radius, half), nrm, [i / segments, 1])
            ring.append((lo, hi))
        for i in range(segments):
            self.quad(ring[i][0], ring[i + 1][0], ring[i + 1][1], ring[i][1])
        for sign in (-1, 1):
            nrm = direction(0, 0, sign)
            centre = self.vertex(place(0, 0, sign * half), nrm, [0.5, 0.5])
            edge = []
            for i in range(segments + 1):
                a = 2 * math.pi * i / segments
                edge.append(self.vertex(place(math.cos(a) * radius, math.sin(a) * radius, sign * half), nrm,
                                        [0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)]))
            for i in range(segments):
                self.tri(centre, edge[i], edge[i + 1])

    def json(self):
        r = lambda x: round(x, 5)  # noqa: E731
        return {"vertices": [r(c) for p in self.v for c in p], "normals": [r(c) for p in self.n for c in p],
                "uv": [r(c) for p in self.uv for c in p], "triangles": self.t}


def crossbow_mesh():
    m = MeshBuilder()
    m.box((0.07, 0.07, 0.55), (0, 0, 0.05))        # stock
    m.box((0.09, 0.14, 0.12), (0, -0.08, -0.12))   # grip
    m.box((0.78, 0.045, 0.06), (0, 0.01, 0.3))     # limbs
    m.box((0.7, 0.012, 0.012), (0, 0.02, 0.24))    # string
    m.box((0.02, 0.02, 0.4), (0, 0.055, 0.18))     # bolt
    return m.json()


def cannon_mesh():
    m = MeshBuilder()
    m.box((1.0, 0.45, 1.5), (0, 0.55, -0.1))                   # carriage
    m.cylinder(0.34, 2.3, 2, (0, 1.05, 0.35), 20)             # barrel
    m.cylinder(0.42, 0.3, 2, (0, 1.05, -0.75), 20)            # breech
    for x in (-0.62, 0.62):
        m.cylinder(0.5, 0.14, 0, (x, 0.5, 0.0), 20)           # wheels
    return m.json()


def gun_mesh():
    m = MeshBuilder()
    m.box((0.08, 0.12, 0.5), (0, 0, 0))             # body
    m.cylinder(0.028, 0.4, 2, (0, 0.02, 0.44), 10)  # barrel
    m.box((0.06, 0.2, 0.09), (0, -0.14, -0.12))     # grip
    m.cylinder(0.04, 0.28, 2, (0, 0.11, 0.02), 10)  # scope
    m.box((0.07, 0.1, 0.2), (0, -0.02, -0.32))      # butt
    return m.json()


def barrel_mesh():
    m = MeshBuilder()
    m.cylinder(0.5, 1.2, 1, (0, 0.6, 0), 18)
    for y in (0.22, 0.98):
        m.cylinder(0.515, 0.08, 1, (0, y, 0), 18)  # hoops
    return m.json()


def barrel_hull(segments=12):
    return [[round(0.5 * math.cos(2 * math.pi * i / segments), 4), y, round(0.5 * math.sin(2 * math.pi * i / segments), 4)]
            for y in (0.0, 1.2) for i in range(segments)]


def bomb_mesh():
    m = MeshBuilder()
    # A faceted ball from two crossed cylinders would read badly; a stack of discs does.
    for i in range(7):
        y = -0.3 + i * 0.1
        r = math.sqrt(max(0.0, 0.35 ** 2 - y ** 2)) + 0.02
        m.cylinder(r, 0.1, 1, (0, y, 0), 16)
    m.cylinder(0.05, 0.15, 1, (0, 0.38, 0), 8)  # fuse
    return m.json()


# --- textures -------------------------------------------------------------------------------

def png(path, width, height, pixel, alpha=False):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    colour_type = 6 if alpha else 2
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def ramp_pixel(x, _y):
    """Cold smoke to white heat along the ramp."""
    t = x / 63.0
    # The fireball's surface stands about 2 units past the shader's radius, which puts it near
    # 0.3 on the ramp: the hot colours sit low.
    stops = [(0.0, (50, 40, 35)), (0.12, (150, 40, 10)), (0.28, (245, 120, 20)), (0.42, (255, 210, 80)),
             (0.6, (255, 250, 220)), (1.0, (255, 255, 240))]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0)
            return tuple(int(c0[k] + (c1[k] - c0[k]) * f) for k in range(3))
    return stops[-1][1]


def hole_pixel(x, y):
    """A dark round hole with a torn lighter rim, clear outside."""
    d = math.hypot(x - 15.5, y - 15.5) / 16.0
    if d < 0.45:
        return (20, 18, 16, 255)
    if d < 0.8:
        return (70, 64, 58, int(255 * (0.8 - d) / 0.35))
    return (0, 0, 0, 0)


# --- templates ------------------------------------------------------------------------------

def mesh_object(name, mesh, material, position=(0, 0, 0), rotation=None, shadows=True):
    o = {"name": name, "position": list(position),
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                        {"type": "MeshRenderer", "fields": {"material": material, "castShadows": shadows}}]}
    if rotation:
        o["rotation"] = list(rotation)
    return o


def sound(clip, volume=1.0, spatial=1, loop=False):
    return {"type": "AudioSource", "fields": {"clip": clip, "volume": volume, "playOnAwake": False, "loop": loop,
                                              "spatialBlend": spatial, "minDistance": 4, "maxDistance": 120}}


def blast(name, size, life, push_radius, push_force, clip, zone_radius=0.0, light=6.0, ids=""):
    """An explosion effect: a growing fireball drawn by the explosion shader, a fading flash,
    a sound, optionally a blast zone that swaps barrels for their broken versions."""
    components = [
        {"type": "BlastEffect", "fields": {"lifetime": life, "pushRadius": push_radius, "pushForce": push_force,
                                           "fireball": ids + "fireball", "startSize": size * 0.3, "endSize": size,
                                           "flash": ids + "flash", "releaseLayers": ["Fragment"]}},
        sound(clip),
    ]
    if zone_radius > 0:
        components.append({"type": "Explosion123", "fields": {"Radius": zone_radius}})
    return {
        "name": name,
        "components": components,
        "children": [
            {"id": ids + "fireball", "name": "Fireball",
             "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Sphere"}},
                            {"type": "MeshRenderer", "fields": {"material": "materials/Explosion.json",
                                                                "castShadows": False}},
                            {"type": "ExplosionMat", "fields": {"ramp": "textures/explosion_ramp.png"}}]},
            {"name": "Spark particles", "components": [{"type": "ParticleEffect", "fields": {
                "material": "materials/ParticleFire.json", "burst": int(20 + size * 8), "rate": 0, "duration": 0,
                "lifetime": min(0.9, life), "speed": 2.0 + size * 1.5, "speedSpread": 0.7, "gravity": 1.0,
                "startSize": 0.08 + size * 0.04, "endSize": 0.02, "startColour": [1, 0.8, 0.3, 1],
                "endColour": [1, 0.2, 0.05, 0], "removeWhenDone": False}}]},
            {"name": "Smoke particles", "components": [{"type": "ParticleEffect", "fields": {
                "material": "materials/ParticleSmoke.json", "burst": int(6 + size * 3), "rate": 0, "duration": 0,
                "lifetime": life, "speed": 0.3 + size * 0.25, "speedSpread": 0.8, "gravity": -0.06, "drag": 1.0,
                "startSize": size * 0.3, "endSize": size * 0.8, "startColour": [0.35, 0.33, 0.3, 0.7],
                "endColour": [0.5, 0.5, 0.5, 0], "removeWhenDone": False}}]},
            {"id": ids + "flash", "name": "Flash", "position": [0, 0.5, 0],
             "components": [{"type": "Light", "fields": {"lightType": "Point", "colour": [1, 0.7, 0.35, 1],
                                                         "intensity": light, "range": size * 3}}]},
        ],
    }


def ball(name, radius, mass, material, extra=()):
    return {
        "name": name,
        "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Sphere"}},
                       {"type": "MeshRenderer", "fields": {"material": material}},
                       {"type": "SphereCollider", "fields": {"radius": 0.5}},
                       {"type": "RigidBody", "fields": {"mass": mass}}] + list(extra),
        "scale": [radius * 2] * 3,
    }


# Dust where a ball or an arrow strikes a brick ("Destructible") or a pre-cut piece ("Fragment") hard.
DUST = {"type": "ImpactEffect", "fields": {"effect": {"template": "Dust"}, "minSpeed": 4, "layers": ["Fragment"]}}


def templates():
    out = {}
    out["Dust"] = {"name": "Dust", "components": [{"type": "ParticleEffect", "fields": {
        "material": "materials/ParticleSmoke.json", "burst": 24, "rate": 0, "duration": 0, "lifetime": 1.5,
        "speed": 2.2, "speedSpread": 0.8, "gravity": 0.15, "drag": 2.0, "startSize": 0.35, "endSize": 1.3,
        "startColour": [0.62, 0.55, 0.48, 0.85], "endColour": [0.7, 0.66, 0.6, 0], "removeWhenDone": True}}]}
    # Balls and arrows carry a burst so that they free the bricks a wall has frozen.
    out["CannonBall"] = ball("CannonBall", 0.3, 5, "materials/Metal.json", [
        {"type": "MyBall"}, {"type": "DWGDestroyer", "fields": {"radius": 1.5, "force": 120}}, DUST])
    out["Arrow"] = {
        "name": "Arrow",
        "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                       {"type": "MeshRenderer", "fields": {"material": "materials/Wood.json"}},
                       {"type": "BoxCollider"},
                       {"type": "RigidBody", "fields": {"mass": 0.5}},
                       {"type": "Arrow"},
                       {"type": "DWGDestroyer", "fields": {"radius": 0.8, "force": 25}}, DUST],
        "scale": [0.05, 0.05, 0.8],
    }
    out["Grenade"] = ball("Grenade", 0.18, 1, "materials/Metal.json", [
        {"type": "GrenadeScript", "fields": {"ExplosionEffect": {"template": "GrenadeBlast"}}},
        {"type": "ScriptGrenade"}])
    out["GrenadeBlast"] = blast("GrenadeBlast", 5, 1.4, 5, 150, "sounds/explosion.wav", zone_radius=3.0)
    out["GunBlast"] = blast("GunBlast", 4, 1.2, 4, 400, "sounds/explosion.wav", zone_radius=3.0)
    out["BombBlast"] = blast("BombBlast", 6, 2.5, 6, 600, "sounds/explosion.wav", zone_radius=4.0, light=8)
    out["MuzzleFlash"] = blast("MuzzleFlash", 1.2, 0.35, 0, 0, "sounds/cannon.wav", light=4)
    out["Sparks"] = blast("Sparks", 0.6, 0.25, 1.0, 20, "sounds/gunburst.wav", light=2)
    out["Barrel"] = {
        "name": "Barrel", "tag": "Destructible",
        "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/barrel.json"}},
                       {"type": "MeshRenderer", "fields": {"material": "materials/BarrelWood.json"}},
                       {"type": "MeshCollider", "fields": {"convex": True, "points": barrel_hull(),
                                                           "material": "physicmaterials/Wood.json"}},
                       {"type": "RigidBody", "fields": {"mass": 8}},
                       {"type": "CanBeDestroyer", "fields": {"destroyed": {"template": "BarrelBroken"}}}],
    }
    out["SpawnCrate"] = {
        "name": "SpawnCrate", "tag": "Destructible", "scale": [0.9, 0.9, 0.9],
        "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                       {"type": "MeshRenderer", "fields": {"material": "materials/Wood.json"}},
                       {"type": "BoxCollider", "fields": {"material": "physicmaterials/Wood.json"}},
                       {"type": "RigidBody", "fields": {"mass": 3}}],
    }
    return out


# --- the scene ------------------------------------------------------------------------------

WEAPONS = ["Crossbow", "Cannon", "Grenade", "Blaster", "Scope"]


def stand(name, position, size, material="materials/Stone.json", extra=(), tag=None, physic=None):
    collider = {"type": "BoxCollider"}
    if physic:
        collider["fields"] = {"material": physic}
    o = {"name": name, "position": list(position), "scale": list(size),
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
                        {"type": "MeshRenderer", "fields": {"material": material}}, collider] + list(extra)}
    if tag:
        o["tag"] = tag
    return o


def pool(pid, name, material, size):
    return {"id": pid, "name": name, "components": [
        {"type": "BulletHolePool", "fields": {"material": material, "size": size, "capacity": 80}}]}


def player():
    view_children = [
        {"id": "crossbow", "name": "Crossbow", "position": [0.24, -0.24, 0.6], "scale": [0.55, 0.55, 0.55],
         "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/crossbow.json"}},
                        {"type": "MeshRenderer", "fields": {"material": "materials/Wood.json", "castShadows": False}},
                        {"type": "Animator", "fields": {"controller": "anim/Crossbow.json"}},
                        {"type": "Crossbow", "fields": {"ArrowPrefab": {"template": "Arrow"}, "ArrowLaunch": "launch",
                                                        "ArrowSpeed": 70, "FireRate": 0.4}}],
         "children": [{"id": "launch", "name": "Arrow launch", "position": [0, 0.06, 0.7]}]},
        {"id": "cannonSlot", "name": "Cannon control", "active": False,
         "components": [{"type": "MyCanon", "fields": {"_muzzle": "freeMuzzle", "_ballPrefab": {"template": "CannonBall"},
                                                       "LaunchForce": 38}}]},
        {"id": "grenade", "name": "Grenade hand", "position": [0.22, -0.18, 0.5], "active": False,
         "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Sphere"}},
                        {"type": "MeshRenderer", "fields": {"material": "materials/Metal.json", "castShadows": False}},
                        {"type": "GrenadeThrow", "fields": {"throwForce": 22, "grenadePrefab": {"template": "Grenade"}}},
                        {"type": "FireOnPress", "fields": {"onPress": [
                            {"target": "grenade", "component": "GrenadeThrow", "operation": "FIre"}]}}],
         "scale": [0.13, 0.13, 0.13]},
        {"id": "blaster", "name": "Blaster", "position": [0.2, -0.18, 0.5], "scale": [0.45, 0.45, 0.45], "active": False,
         "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/gun.json"}},
                        {"type": "MeshRenderer", "fields": {"material": "materials/Metal.json", "castShadows": False}},
                        {"type": "ExplosionGun", "fields": {"explosion": {"template": "GunBlast"}, "cam": "view",
                                                            "timeManager": "timeManager"}},
                        {"type": "FireOnPress", "fields": {"onPress": [
                            {"target": "blaster", "component": "ExplosionGun", "operation": "Fire"}]}}]},
        {"id": "scope", "name": "Scope gun", "position": [0.2, -0.18, 0.5], "scale": [0.45, 0.45, 0.45], "active": False,
         "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/gun.json"}},
                        {"type": "MeshRenderer", "fields": {"material": "materials/DemoBlue.json", "castShadows": False}},
                        {"type": "PricelGun", "fields": {"explosion": {"template": "Sparks"}, "cam": "view"}},
                        {"type": "HitscanWeapon", "fields": {
                            "cam": "view", "impactForce": 8,
                            "bulletHoleGroups": [
                                {"tag": "Everything", "bulletHole": "holes"},
                                {"material": "materials/Wood.json", "bulletHole": "woodHoles"},
                                {"material": "materials/BarrelWood.json", "bulletHole": "woodHoles"},
                                {"physicMaterial": "physicmaterials/Metal.json", "bulletHole": "metalHoles"}],
                            "bulletHoleExceptions": [{"tag": "Glass"}]}}]},
    ]
    return {
        "id": "player", "name": "Player", "tag": "Player", "layer": "Player", "position": [0, 1.0, -12],
        "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8}},
            {"type": "RigidBody", "fields": {"mass": 70, "angularDrag": 0}},
            {"type": "FirstPersonWalker", "fields": {"view": "view"}},
            {"type": "MyScript", "fields": {"MoveJoystick": "joystick"}},
        ],
        "children": [{
            "id": "view", "name": "View", "tag": "MainCamera", "position": [0, 0.7, 0],
            "components": [{"type": "Camera", "fields": {"fieldOfView": 65, "nearClipPlane": 0.1, "farClipPlane": 300}},
                           {"type": "AudioListener"}],
            "children": view_children,
        }],
    }


def bombs():
    out = []
    # A contact bomb on a pillar: held still (kinematic) so that it rests without a contact; the
    # first thing to strike it sets it off.
    out.append(stand("Bomb pillar", (10, 1, 1), (0.8, 2, 0.8)))
    out.append({"name": "Contact bomb", "position": [10, 2.36, 1],
                "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/bomb.json"}},
                               {"type": "MeshRenderer", "fields": {"material": "materials/Bomb.json"}},
                               {"type": "SphereCollider", "fields": {"radius": 0.36}},
                               {"type": "RigidBody", "fields": {"isKinematic": True, "mass": 2}},
                               {"type": "Bomb", "fields": {"explosion": {"template": "BombBlast"}}}]})
    # Trigger bombs: anything that flies into the volume round the bomb sets off the prepared
    # blast and takes the bomb away.
    for i, (x, z) in enumerate(((12.5, 4), (8.5, 5.5))):
        fx, bomb = "bombFx%d" % i, "bombBody%d" % i
        out.append(stand("Trigger pillar %d" % i, (x, 1, z), (0.8, 2, 0.8)))
        out.append({"id": bomb, "name": "Trigger bomb %d" % i, "position": [x, 2.36, z],
                    "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/bomb.json"}},
                                   {"type": "MeshRenderer", "fields": {"material": "materials/Bomb.json"}}]})
        prepared = blast("Trigger blast %d" % i, 6, 2.5, 6, 600, "sounds/explosion.wav", zone_radius=4.0, light=8,
                         ids="bomb%d_" % i)
        prepared.update({"id": fx, "active": False, "position": [x, 2.4, z]})
        out.append(prepared)
        out.append({"name": "Bomb trigger %d" % i, "position": [x, 2.4, z],
                    "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.4, 1.2, 1.4]}},
                                   {"type": "BombTrigger", "fields": {"BombFx": fx, "BombObject": bomb}}]})
    return out


def scene():
    objects = [ms.ground(120), ms.sun(), ms.fill_light()]
    objects.append({"name": "EventSystem", "components": [{"type": "EventSystem"}]})
    objects.append({"id": "timeManager", "name": "TimeManager", "tag": "TimeManager",
                    "components": [{"type": "TimeManager1"}]})
    objects.append({"name": "Orientation", "components": [{"type": "Example"}]})
    # The bar is made before the weapons so that it runs first in every frame.
    objects.append({"id": "bar", "name": "Weapon bar", "components": [
        {"type": "WeaponBar", "fields": {"weapons": ["crossbow", "cannonSlot", "grenade", "blaster", "scope"],
                                         "names": WEAPONS, "label": "weaponLabel"}}]})
    objects.append(pool("holes", "Bullet holes", "materials/BulletHole.json", 0.4))
    objects.append(pool("woodHoles", "Wood bullet holes", "materials/BulletHoleWood.json", 0.36))
    objects.append(pool("metalHoles", "Metal bullet holes", "materials/BulletHoleMetal.json", 0.3))
    objects.append(player())

    # What to shoot at.
    objects.append(ms.wall("Front wall", 0.0, 6.0, 10, 8))
    objects.append(ms.wall("Side wall", 11.0, 13.0, 6, 6))
    objects.append({"template": "Pillar", "name": "Pillar", "position": [-6.5, 0, 7]})
    objects.append({"template": "Crate", "name": "Crate", "position": [0, 0, 3]})
    objects.append({"template": "Statue", "name": "Statue", "position": [6.5, 0, 8]})
    for i, (x, z) in enumerate(((2.6, 4.5), (3.7, 4.5), (3.15, 5.5), (-3.2, 4.6), (-2.1, 4.3), (6.5, 3))):
        objects.append({"template": "Barrel", "name": "Barrel %d" % i, "position": [x, 0, z]})
    # Surfaces of several kinds for the scope gun's holes: metal, wood, stone, glass (no holes).
    objects.append(stand("Metal plate", (-9, 1.5, 0), (2, 3, 0.2), "materials/Metal.json", physic="physicmaterials/Metal.json"))
    objects.append(stand("Wood board", (-6.6, 1.5, 0.4), (2, 3, 0.2), "materials/Wood.json"))
    objects.append(stand("Stone block", (-11.4, 1.5, 0.6), (2, 3, 0.5), "materials/Stone.json"))
    objects.append(stand("Glass pane", (-13.8, 1.5, 1.2), (2, 3, 0.1), "materials/DemoGlass.json", tag="Glass"))

    # The free cannon: fires at every press while chosen on the bar.
    objects.append(mesh_object("Free cannon", "meshes/cannon.json", "materials/Metal.json", (-6, 0, -6), (0, 25, 0)))
    objects[-1]["children"] = [{"id": "freeMuzzle", "name": "Muzzle", "position": [0, 1.05, 1.6]}]
    # The walk-up cannon: stand in its volume and press Fire1.
    objects.append({"name": "Walk-up cannon", "position": [7, 0, -7], "rotation": [0, -20, 0],
                    "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [4, 3, 3],
                                                                      "center": [0, 1.5, -3]}},
                                   {"type": "CanonShoot", "fields": {"ballPos": "walkMuzzle",
                                                                     "Ball": {"template": "CannonBall"},
                                                                     "effect": {"template": "MuzzleFlash"}}}],
                    "children": [mesh_object("Cannon body", "meshes/cannon.json", "materials/Metal.json"),
                                 {"id": "walkMuzzle", "name": "Muzzle", "position": [0, 1.05, 1.6]}]})
    objects += bombs()
    # The flickering gun: bursts of gunfire at random with two muzzle lights taking turns.
    objects.append({"name": "Flicker gun", "position": [6, 1.4, -2], "rotation": [0, -40, 0], "scale": [2, 2, 2],
                    "components": [{"type": "MeshFilter", "fields": {"mesh": "meshes/gun.json"}},
                                   {"type": "MeshRenderer", "fields": {"material": "materials/Metal.json"}},
                                   sound("sounds/gunburst.wav", 0.5), {"type": "Fire"}],
                    "children": [
                        {"name": "Fire1", "position": [0.06, 0.02, 0.7],
                         "components": [{"type": "Light", "fields": {"lightType": "Point", "colour": [1, 0.8, 0.4, 1],
                                                                     "intensity": 3, "range": 5}}]},
                        {"name": "Fire2", "position": [-0.06, 0.02, 0.7],
                         "components": [{"type": "Light", "fields": {"lightType": "Point", "colour": [1, 0.6, 0.3, 1],
                                                                     "intensity": 3, "range": 5}}]}]})
    objects.append(stand("Flicker gun stand", (6, 0.6, -2), (0.3, 1.2, 0.3)))
    # The spawner drives round a circle of about 9.5 units and drops a crate every 6 seconds.
    objects.append({"name": "Spawner", "position": [0, 5, 22],
                    "components": [{"type": "Spawner", "fields": {"prefabToSpawn": {"template": "SpawnCrate"},
                                                                  "spawnOnStart": True, "moveAmount": 0.25,
                                                                  "turnAmount": 1.5}}]})
    objects.append(ms.scene_loader())
    objects.append(canvas())
    # Escape, the back key or its top-left button opens the game's own menu.
    objects.append({"template": "InGameMenu", "name": "In-game menu"})
    return {"objects": objects}


def canvas():
    stick = {
        "id": "joystick", "name": "Move joystick",
        "components": [{"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                         "position": [24, 24], "size": [220, 220]}},
                       {"type": "Joystick", "fields": {"kind": 1, "deadZone": 0.05}}],
    }
    controls = [stick]
    # The bar sits at the bottom right, right of the joystick, one button per weapon; the number
    # keys choose the same weapons on a keyboard. On the narrowest canvas (about 670 reference
    # pixels on a small dense phone) it starts just right of the joystick, which ends at 244.
    width, gap = 74, 8
    for i, name in enumerate(WEAPONS):
        x = -24 - (len(WEAPONS) - 1 - i) * (width + gap)
        b = ms.button("Weapon %d" % (i + 1), "%d %s" % (i + 1, name), [1, 0], [x, 24],
                      "bar", "WeaponBar", "Select", i, (width, 80))
        b["children"][0]["components"][1]["fields"]["fontSize"] = 16
        controls.append(b)
    controls.append({"name": "Weapon label", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                          "position": [-24, 112], "size": [(width + gap) * len(WEAPONS) - gap, 40]}},
        {"type": "Text", "fields": {"text": "Crossbow", "fontSize": 28, "colour": [1, 1, 1, 1], "raycastTarget": False}}],
        "id": "weaponLabel"})
    controls.append(ms.button("Slow motion", "Slow", [1, 0.5], [-30, 0], "timeManager", "TimeManager1", "Slowmotion",
                              size=(150, 90)))
    # The crosshair: where every view-aimed shot goes. Its centre is open, so that the hole or
    # the point struck shows.
    for name, at, size in (("Crosshair left", [-12, 0], [14, 3]), ("Crosshair right", [12, 0], [14, 3]),
                           ("Crosshair down", [0, -12], [3, 14]), ("Crosshair up", [0, 12], [3, 14])):
        controls.append({"name": name, "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                              "position": at, "size": size}},
            {"type": "Image", "fields": {"colour": [1, 1, 1, 0.85], "raycastTarget": False}}]})
    return ms.canvas(controls)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    j = lambda *p: os.path.join(content, *p)  # noqa: E731
    for name, make in (("crossbow", crossbow_mesh), ("cannon", cannon_mesh), ("gun", gun_mesh),
                       ("barrel", barrel_mesh), ("bomb", bomb_mesh)):
        ms.write(j("meshes", name + ".json"), make())
    png(j("textures", "explosion_ramp.png"), 64, 4, ramp_pixel)
    png(j("textures", "bullet_hole.png"), 32, 32, hole_pixel, alpha=True)
    materials = {
        "Metal": {"shader": "Lit", "colour": [0.32, 0.33, 0.36, 1]},
        "ParticleFire": {"shader": "shaders/ParticleAdditive.shader", "colour": [1, 1, 1, 1]},
        "ParticleSmoke": {"shader": "shaders/Particle.shader", "colour": [1, 1, 1, 1]},
        "BarrelWood": {"shader": "Lit", "colour": [0.55, 0.36, 0.2, 1]},
        "Bomb": {"shader": "Lit", "colour": [0.08, 0.08, 0.1, 1]},
        "Explosion": {"shader": "Explosion", "colour": [1, 1, 1, 1], "textures": {"_RampTex": "textures/explosion_ramp.png"}},
        "BulletHole": {"shader": "Lit/Transparent", "colour": [1, 1, 1, 1], "mainTexture": "textures/bullet_hole.png"},
        "BulletHoleWood": {"shader": "Lit/Transparent", "colour": [0.55, 0.4, 0.3, 1],
                           "mainTexture": "textures/bullet_hole.png"},
        "BulletHoleMetal": {"shader": "Lit/Transparent", "colour": [2.2, 2.2, 2.4, 1],
                            "mainTexture": "textures/bullet_hole.png"},
    }
    for name, m in materials.items():
        ms.write(j("materials", name + ".json"), m)
    for name, t in templates().items():
        ms.write(j("templates", name + ".json"), t)
    ms.write(j("scenes", "Range.json"), scene())
    print("make_range: weapon models, materials, templates and the Range scene written")


if __name__ == "__main__":
    main()
