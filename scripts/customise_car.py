#!/usr/bin/env python3
"""Gives car templates the customisation parts, the same way for every car.

    python3 scripts/customise_car.py content/cars/*.json

For each car (idempotent: running it again changes nothing):
  - the "Body" gets a KX_VehicleUpgrade_Paint painting its MeshRenderer;
  - the "Modifications" child becomes @customisation/modifications (the
    wheel, siren, paint and upgrade managers, the five upgrades and two
    spoilers), placed on the rear of the body's roof line;
  - a "Plates" child, @customisation/plates (a front and a rear display for
    each of the six plate formats), stretched to the body's length;
  - a "Flag" child, @customisation/flag, hidden, on the cabin's rear corner;
  - the root gets AdditionalTuning naming format 0's pair, the flag and a
    default plate number;
  - an "EngineSmoke" child over the front of the body: grey smoke that the
    car's damage switches on (KX_EngineSmoke).
Positions come from the "Body" (and "Cabin", if any) box sizes.
"""
import json
import sys

PLATE_LETTERS = "авекмнорстух"


def renderer(obj):
    for c in obj.get("components", []):
        if c["type"] == "MeshRenderer":
            return c
    return None


def child(obj, name):
    for c in obj.get("children", []):
        if c["name"] == name:
            return c
    return None


def put_child(obj, placed):
    kids = obj.setdefault("children", [])
    for i, c in enumerate(kids):
        if c["name"] == placed["name"]:
            kids[i] = placed
            return
    kids.append(placed)


def customise(path, number):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    car = doc["object"]
    name = car["name"]
    body = child(car, "Body")
    bx, by, bz = body.get("position", [0, 0, 0])
    sx, sy, sz = renderer(body)["size"]
    top, rear = by + sy / 2, bz - sz / 2

    if not any(c["type"] == "KX_VehicleUpgrade_Paint" for c in body["components"]):
        body["components"].append({"type": "KX_VehicleUpgrade_Paint", "bodyRenderer": name + "/Body", "index": 0})

    put_child(car, {"name": "Modifications", "template": "@customisation/modifications",
                    "position": [0, round(top, 3), round(rear + 0.3, 3)]})
    put_child(car, {"name": "Plates", "template": "@customisation/plates",
                    "position": [0, round(by - sy / 2 + 0.14, 3), round(bz, 3)], "scale": [1, 1, round(sz / 4.5, 4)]})
    cabin = child(car, "Cabin")
    if cabin:
        cx, cy, cz = cabin.get("position", [0, 0, 0])
        csx, csy, csz = renderer(cabin)["size"]
        flag_at = [round(cx + csx / 2 - 0.1, 3), round(cy + csy / 2, 3), round(cz - csz / 2 + 0.15, 3)]
    else:
        flag_at = [round(sx / 2 - 0.1, 3), round(top, 3), round(rear + 0.3, 3)]
    put_child(car, {"name": "Flag", "template": "@customisation/flag", "active": False, "position": flag_at})
    put_child(car, {"name": "EngineSmoke", "position": [0, round(top, 3), round(bz + sz / 2 - 0.6, 3)], "components": [
        {"type": "ParticleSystem", "emissionEnabled": False, "emissionRate": 18, "lifetime": 1.6, "startSpeed": 1.4,
         "spread": 25, "gravity": 0.6, "startSize": 0.35, "endSize": 1.6,
         "startColor": [0.32, 0.32, 0.34, 0.75], "endColor": [0.55, 0.55, 0.58, 0]},
        {"type": "KX_EngineSmoke"}]})

    letters = PLATE_LETTERS[number % len(PLATE_LETTERS)] + PLATE_LETTERS[(number * 5 + 3) % len(PLATE_LETTERS)] * 2
    tuning = {"type": "AdditionalTuning", "Plates": [name + "/Plates/F0Front", name + "/Plates/F0Rear"],
              "_Flag": name + "/Flag", "DefaultPlate": letters[0] + "%03d" % (100 + number * 37 % 900) + letters[1:] + "77"}
    comps = car["components"]
    for i, c in enumerate(comps):
        if c["type"] == "AdditionalTuning":
            tuning["DefaultPlate"] = c.get("DefaultPlate", tuning["DefaultPlate"])
            comps[i] = tuning
            break
    else:
        comps.append(tuning)

    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    for i, p in enumerate(sorted(sys.argv[1:])):
        customise(p, i + 1)
