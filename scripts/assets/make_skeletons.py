#!/usr/bin/python3
"""Writes the 43 skeleton files of the customers and the stylist ("assets/<view>.json").

Usage: make_skeletons.py [--check]

Each file is our skeleton schema: the bounds box around the feet (x = -width/2, y = 0), the
bones of the view's rig, the slots with their setup colour (RRGGBBAA) and the part picture each
shows (drawn by make_figures.py), and the animations with their durations and bone keys
(figure_rig.py). A file holds exactly the animations of its view, so an animation played on the
wrong view is reported. Every customer view has the "Glow" slot, invisible at setup; the
stylist has none. No atlas is written: the engine draws the slots' own pictures. --check
writes nothing and fails when a file on disk differs.

The rig shares its tables with the part pictures, which need Debian's python3-pil, so it runs
with the system interpreter.
"""
import json
import sys
from pathlib import Path

sys.dont_write_bytecode = True

import figure_rig  # noqa: E402
from packfiles import write_or_check  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"
EXPECTED_COUNT = 43

CUSTOMER_FRONT = ["Idle", "Sad", "Angry", "Walk", "Happy", "Idle_EB", "Random1", "Random2", "Think", "Measurement"]
CUSTOMER_BACK = ["Idle", "Walk", "Cloth Selection"]
CUSTOMER_SIDE = ["Idle", "Sad", "Angry", "Walk"]
CUSTOMER_SITTING = ["Idle", "Sad", "Angry", "Happy", "Idle_EB", "Hi", "Think"]
STYLIST_FRONT = ["Idle", "Walk", "Random1", "Random2", "Happy", "Work", "No-No"]
STYLIST_BACK = ["Idle", "Walk", "Work1", "Work-3", "Work-4", "Measurement"]
STYLIST_SIDE = ["Idle", "Walk", "Work1", "C1_Ring", "C1_Earing", "C1_Neckless", "C1_Bangals", "C1_Bracelet",
                "C2_Lipstick", "C2_Powder", "C2_Eyeliner", "C2_ColorMakeup", "C3_NailBuffer",
                "C3_PoliseRemover", "C3_Perfume", "C3_NailCutter", "C3_Plucker"]

# Queued work (billing press: "Work1" three times, then idle) relies on these lengths.
DURATIONS = {"Walk": 0.6, "Work1": 0.5}
DEFAULT_DURATION = 1.0

# (file names of one view, width, height, animations, rig view, whether it has the glow)
VIEWS = []
CUSTOMER_NAMES = {
    "front": ["Front Girl%d" % i for i in range(1, 5)] + ["Front Women%d" % i for i in (1, 2)]
             + ["FrontBoy%d" % i for i in (1, 2)] + ["FrontMan%d" % i for i in (1, 2)],
    "back": ["Back Girl%d" % i for i in range(1, 5)] + ["Back Women%d" % i for i in (1, 2)]
            + ["BackBoy%d" % i for i in (1, 2)] + ["BackMan%d" % i for i in (1, 2)],
    "side": ["SideGirl_%d" % i for i in range(1, 5)] + ["Side Women%d" % i for i in (1, 2)]
            + ["SideBoy%d" % i for i in (1, 2)] + ["SideMan%d" % i for i in (1, 2)],
    "sitting": ["Front Sit Girl%d" % i for i in range(1, 5)] + ["Front Sit Women%d" % i for i in (1, 2)]
               + ["FrontSitBoy%d" % i for i in (1, 2)] + ["FrontSitMan%d" % i for i in (1, 2)],
}
# Heights: the head bubble sits 145 (standing) or 125 (seated) above the feet, and the width
# stays below the 95 px between waiting chairs.
VIEWS += [
    (CUSTOMER_NAMES["front"], 80, 145, CUSTOMER_FRONT, "front", True),
    (CUSTOMER_NAMES["back"], 80, 145, CUSTOMER_BACK, "back", True),
    (CUSTOMER_NAMES["side"], 80, 145, CUSTOMER_SIDE, "side", True),
    (CUSTOMER_NAMES["sitting"], 80, 125, CUSTOMER_SITTING, "sit", True),
    (["MainCharacter_Front"], 80, 150, STYLIST_FRONT, "front", False),
    (["MainCharacter_Back"], 80, 150, STYLIST_BACK, "back", False),
    (["MainCharacter_Side"], 80, 150, STYLIST_SIDE, "side", False),
]


def body_of(name):
    """The body type a view file draws: "Front Sit Girl3" and "SideGirl_3" are Girl3."""
    if name.startswith("MainCharacter"):
        return "Stylist"
    for body in ("Girl", "Women", "Boy", "Man"):
        if body in name:
            return body + name[-1]
    fail(f'"{name}" names no body type')


def fail(message):
    sys.exit(f"make_skeletons: {message}")


def skeleton(name, width, height, animations, view, glow):
    if len(set(animations)) != len(animations):
        fail(f'"{name}" lists an animation twice')
    body = body_of(name)
    return {
        "skeleton": {"name": name, "x": -width // 2, "y": 0, "width": width, "height": height},
        "bones": figure_rig.bones(view),
        "slots": figure_rig.parts_of(view, body, glow),
        "animations": {a: figure_rig.animation(view, body, a, DURATIONS.get(a, DEFAULT_DURATION)) for a in animations},
    }


def files():
    out = {}
    for names, width, height, animations, view, glow in VIEWS:
        for name in names:
            if name in out:
                fail(f'"{name}" is listed twice')
            out[name] = json.dumps(skeleton(name, width, height, animations, view, glow), indent=1) + "\n"
    if len(out) != EXPECTED_COUNT:
        fail(f"{len(out)} skeleton files, expected {EXPECTED_COUNT}")
    return out


def main(argv):
    check = "--check" in argv
    write_or_check({ASSETS / f"{name}.json": content for name, content in files().items()}, check, "make_skeletons")
    print(f"{'checked' if check else 'wrote'} {EXPECTED_COUNT} skeleton files in {ASSETS}")


if __name__ == "__main__":
    main(sys.argv[1:])
