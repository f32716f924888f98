#!/usr/bin/python3
"""Draws the game's pictures into assets/, one PNG per row of images.tsv, at the row's size.

Usage: make_pictures.py [--check]

Each picture is drawn by what it is, chosen by its name (RULES below, first match wins). A name
no rule matches gets no PNG and stays the engine's named placeholder box; PLACEHOLDERS lists
them. --check writes nothing and fails when a PNG on disk differs from what would be drawn, is
missing, or is left over for a name that is now a placeholder.

Needs Debian's python3-pil, so it runs with the system interpreter.
"""
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True

import shapes  # noqa: E402
from PIL import Image  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"
# The language picker's flags and names are drawn by make_language_pictures.py.
DRAWN_ELSEWHERE = re.compile(r"LS_Flag(Text)?_\d\.png")


def manifest():
    rows = (ASSETS / "images.tsv").read_text(encoding="utf-8").splitlines()
    sizes = {}
    for row in rows:
        if row and not row.startswith("#"):
            name, w, h = row.split("\t")
            if not DRAWN_ELSEWHERE.fullmatch(name):
                sizes[name] = (int(w), int(h))
    return sizes


def drawer(name):
    stem = name[:-4]
    for pattern, draw in shapes.RULES:
        match = re.fullmatch(pattern, stem)
        if match:
            return draw, match
    return None, None


def picture(name, size):
    """The picture drawn for name at size, or None when it stays a placeholder."""
    draw, match = drawer(name)
    if draw is None:
        return None
    return draw(size[0], size[1], match)


def placeholders(sizes):
    return sorted(name for name in sizes if drawer(name)[0] is None)


def same_pixels(path, image):
    try:
        with Image.open(path) as on_disk:
            return on_disk.size == image.size and on_disk.convert("RGBA").tobytes() == image.tobytes()
    except OSError:
        return False


def main(argv):
    check = "--check" in argv
    sizes = manifest()
    stale = []
    for name, size in sorted(sizes.items()):
        path = ASSETS / name
        image = picture(name, size)
        if image is None:
            if path.exists():
                stale.append(f"{name} (a placeholder, but a PNG is on disk)")
            continue
        if check:
            if not same_pixels(path, image):
                stale.append(name)
        else:
            image.save(path, optimize=True)
    if stale:
        sys.exit("make_pictures: out of date (run make_pictures.py): " + ", ".join(stale))
    if not check:
        drawn = len(sizes) - len(placeholders(sizes))
        print(f"make_pictures: {drawn} pictures drawn, {len(sizes) - drawn} placeholders")


if __name__ == "__main__":
    main(sys.argv[1:])
