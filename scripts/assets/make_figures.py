#!/usr/bin/python3
"""Draws the actors' part pictures into assets/figures/: heads, faces by mood, hair, bodies,
arms and legs of every body type and of the stylist (figure_art.py says what each wears).

Usage: make_figures.py [--check]

The skeleton files (make_skeletons.py) hang these pictures on their bones. --check writes
nothing and fails when a picture on disk differs from what would be drawn, is missing, or is
left over.

Needs Debian's python3-pil, so it runs with the system interpreter.
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True

import figure_art  # noqa: E402
from make_pictures import same_pixels  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"


def main(argv):
    check = "--check" in argv
    folder = ASSETS / figure_art.FOLDER
    pictures = figure_art.pictures()
    stale = []
    if not check:
        folder.mkdir(exist_ok=True)
    for name, image in sorted(pictures.items()):
        path = ASSETS / name
        if check:
            if not same_pixels(path, image):
                stale.append(name)
        else:
            image.save(path, optimize=True)
    on_disk = {f"{figure_art.FOLDER}/{p.name}" for p in folder.glob("*.png")} if folder.is_dir() else set()
    stale += sorted(f"{name} (drawn no more)" for name in on_disk - set(pictures))
    if stale:
        sys.exit("make_figures: out of date (run make_figures.py): " + ", ".join(stale))
    print(f"make_figures: {'checked' if check else 'drew'} {len(pictures)} part pictures in {folder}")


if __name__ == "__main__":
    main(sys.argv[1:])
