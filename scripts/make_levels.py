#!/usr/bin/env python3
"""Writes the level scenes, the boot scene and the build list under data/ (run from the repository root).

The levels share one layout: two lanes along +z, a road with markings, start and finish lines, side
barriers and scenery, cameras and the scene services. Only the length and the colours vary."""
import json
import os

LEVELS = 10
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

SKIES = ["#7EC8F0", "#F5B27A", "#8FA8D8", "#A8E0F0", "#F0C890", "#9CB8E8", "#B8D8F8", "#F0A890", "#88C0E8", "#C8E0F0"]
GROUNDS = ["#5E9E48", "#C8A868", "#6E8E58", "#58A050", "#B89860", "#688C50", "#60A858", "#C09060", "#5A9848", "#70A060"]


def box(name, pos, scale, color, lit=True, mesh="Box", rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": color, "receiveLighting": lit}}]}
    if rot:
        o["rotation"] = rot
    return o


def track(length, level):
    i = (level - 1) % len(SKIES)
    road_len = length + 300
    mid = length / 2 + 50
    objs = [
        box("Ground", [0, -0.06, mid], [400, 0.1, road_len + 400], GROUNDS[i]),
        box("Road", [0, 0, mid], [11, 0.1, road_len], "#3A3D42"),
        box("EdgeLeft", [-5.2, 0.06, mid], [0.25, 0.02, road_len], "#F2F2F2", False),
        box("EdgeRight", [5.2, 0.06, mid], [0.25, 0.02, road_len], "#F2F2F2", False),
        box("StartLine", [0, 0.07, 0], [10.4, 0.02, 0.8], "#FFFFFF", False),
    ]
    dashes = {"name": "LaneMarkings", "children": []}
    z = -40
    while z < length + 200:
        dashes["children"].append(box("Dash", [0, 0.06, z], [0.2, 0.02, 4], "#F5D442", False))
        z += 12
    objs.append(dashes)
    checker = {"name": "FinishLine", "children": []}
    for row in range(2):
        for col in range(13):
            colour = "#FFFFFF" if (row + col) % 2 == 0 else "#111111"
            checker["children"].append(box("Square", [-4.8 + col * 0.8, 0.07, length + row * 0.8], [0.8, 0.02, 0.8], colour, False))
    objs.append(checker)
    barriers = {"name": "Barriers", "children": []}
    for side in (-1, 1):
        barriers["children"].append(box("Barrier", [side * 6.4, 0.45, mid], [0.4, 0.9, road_len], "#D8D8D8"))
        z = -40
        k = 0
        while z < length + 200:
            barriers["children"].append(box("Stripe", [side * 6.15, 0.5, z], [0.05, 0.5, 2], "#D03030" if k % 2 else "#F0F0F0", False))
            z += 4
            k += 1
    objs.append(barriers)
    scenery = {"name": "Scenery", "children": []}
    z = -30
    k = 0
    while z < length + 250:
        for side in (-1, 1):
            h = 6 + ((k * 7 + (3 if side > 0 else 0)) % 5) * 3
            x = side * (16 + (k * 5 % 3) * 4)
            shade = ["#C8B8A0", "#A0A8B8", "#B8A8A8", "#D0C8B0", "#98A8A0"][(k + (side > 0)) % 5]
            scenery["children"].append(box("Building", [x, h / 2, z], [8, h, 10], shade))
            scenery["children"].append(box("Tree", [side * 9, 1.8, z + 9], [1.6, 3.6, 1.6], "#3C7A3A", mesh="Sphere"))
        z += 26
        k += 1
    objs.append(scenery)
    gantry = {"name": "FinishGantry", "children": [
        box("PostLeft", [-6.8, 3, length], [0.5, 6, 0.5], "#202020"),
        box("PostRight", [6.8, 3, length], [0.5, 6, 0.5], "#202020"),
        box("Banner", [0, 6, length], [14, 1.2, 0.3], "#E03030"),
    ]}
    objs.append(gantry)
    return objs


def ui():
    # The driving HUD (start tap, dashboard, turbo, shift button, message root) is one template.
    return {"template": "Hud"}


def screens():
    # Level number and money over the start screen; the win and lose windows over everything.
    return [{"template": "StartScreenLabels"}, {"template": "FinishWindows"}]


def level(n, length):
    i = (n - 1) % len(SKIES)
    objs = [
        {"name": "Systems", "components": [
            {"type": "ZellCacheEntry"}, {"type": "GameStartup"},
            {"type": "GameStateMachine", "fields": {"_startState": "Awaiting"}}, {"type": "GameStateEvents"},
            {"type": "GameProgressionDatabase"}, {"type": "Level", "fields": {"_sceneNumber": n}},
            {"type": "SceneLoader"}, {"type": "Analytics"}, {"type": "PlayTimeCounter"},
            {"type": "CarLeagues", "fields": {"all": ["Leagues/Rookie", "Leagues/Pro"]}}]},
        # Before the cars: it gives the player's car its configuration before the car's modules set up.
        {"name": "Garage", "components": [{"type": "PlayerCarConfigs", "fields": {"configsContainer": "CarsContainer"}},
                                          {"type": "EnemyCarInstaller"}]},
        {"name": "Light", "rotation": [50, -30, 0], "components": [{"type": "Light", "fields": {"intensity": 1.1}}]},
        {"name": "PlayerLane", "position": [-2.4, 0, 0], "components": [
            {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, length / 2], [0, 0, length + 250]]}},
            {"type": "PlayerCarSplineComputer"}]},
        {"name": "EnemyLane", "position": [2.4, 0, 0], "components": [
            {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, length / 2], [0, 0, length + 250]]}},
            {"type": "EnemyCarSplineComputer"}]},
        # The player's dial driver lives on the car; it shows the HUD's tachometer when the race starts.
        {"template": "Race/PlayerCar", "id": "player", "children": [
            {"name": "Speedometer", "components": [
                {"type": "PlayerCarSpeedometer"}, {"type": "EnableSpeedometerOnRunningState"},
                {"type": "ZellCacheInstallMachine"}]}]},
        {"template": "Race/EnemyCar", "id": "enemy"},
        # Deep beyond the line: a car covers up to 6 units per physics step at top speed.
        {"name": "FinishTrigger", "position": [0, 1, length], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0, 10], "size": [12, 3, 20]}},
            {"type": "CarFinishTrigger"}, {"type": "CarFinishTag"}]},
        {"name": "MainCamera", "id": "mainCamera", "position": [0, 4, -12], "components": [
            {"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 2000, "backgroundColor": SKIES[i]}},
            {"type": "CameraBrain", "id": "brain", "fields": {"defaultBlend": 1.0}},
            {"type": "MainCameraMark"}]},
        {"name": "Cameras", "components": [{"type": "VirtualCameras", "fields": {"brain": "brain", "main": "raceCam"}}],
         "children": [
             {"name": "GarageVCam", "position": [-8.5, 3, 10], "components": [
                 {"type": "VirtualCamera", "fields": {"priority": 12, "fieldOfView": 50, "lookAt": "player",
                                                      "lookAtOffset": [2.4, 0.6, 0]}}]},
             {"name": "RaceVCam", "components": [
                 {"type": "VirtualCamera", "id": "raceCam", "fields": {"priority": 10, "fieldOfView": 38, "follow": "player",
                                                                       "lookAt": "player", "lookAtOffset": [2.4, 0, 0]}},
                 {"type": "FramingBody", "fields": {"cameraDistance": 0, "followOffset": [2.4, 11, -44],
                                                    "damping": [0, 0, 0]}},
                 {"type": "SetCameraPriorityOnGameRun", "fields": {"_priority": 20}}]},
             # The rig stays active so the finish line finds it; its camera comes on at the finish.
             {"name": "FinishRig", "components": [{"type": "FinishVCam", "fields": {"virtualCamera": "finishCam"}}],
              "children": [{"name": "FinishVCam", "active": False, "position": [9, 4, length + 16], "components": [
                  {"type": "VirtualCamera", "id": "finishCam", "fields": {"priority": 30, "fieldOfView": 55,
                                                                          "lookAtOffset": [-2.4, 0, 0]}},
                  {"type": "FramingBody", "fields": {"cameraDistance": 0, "followOffset": [9, 3, 16],
                                                     "damping": [0, 0, 0]}}]}]}]},
        ui(),
        *screens(),
    ]
    objs[1:1] = track(length, n)
    return {"objects": objs}


def boot():
    return {"objects": [{"name": "Boot", "components": [
        {"type": "ZellCacheEntry"}, {"type": "GameStartup"}, {"type": "GameProgressionDatabase"},
        {"type": "SceneLoader"}, {"type": "LastLevelSceneLoader"}]},
        {"name": "Camera", "components": [{"type": "Camera", "fields": {"backgroundColor": "#202428"}}]}]}


def write(path, obj, header):
    with open(path, "w") as f:
        f.write("// " + header + "\n")
        f.write(json.dumps(obj, indent=1))
        f.write("\n")


def main():
    os.makedirs(os.path.join(DATA, "scenes"), exist_ok=True)
    write(os.path.join(DATA, "scenes", "Boot.json"), boot(), "Boot scene: resumes the level started last. Written by scripts/make_levels.py.")
    names = ["Boot"]
    for n in range(1, LEVELS + 1):
        length = 1100 + 50 * (n - 1)
        write(os.path.join(DATA, "scenes", "Level_%d.json" % n), level(n, length),
              "Level %d: a %d-unit drag strip. Written by scripts/make_levels.py." % (n, length))
        names.append("Level_%d" % n)
    with open(os.path.join(DATA, "build.json"), "w") as f:
        json.dump({"scenes": names}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
