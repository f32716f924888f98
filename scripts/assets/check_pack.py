#!/usr/bin/env python3
"""Checks the asset pack against the game's design text and the generators' tables.

Usage: check_pack.py [game-text]   (default: the game's design text in shared/ next to the repository)

With the text: every picture name it uses (patterns expanded) must have a row in images.tsv, and
every sound, particle, skeleton and font it names must be in the pack. Always: every row of images.tsv
has a picture of its size or is a placeholder the picture generator names, each generated
file must match what its generator writes now, and the pack must stay under 20 MB. Prints every
problem and exits non-zero when there is one.
"""
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True

import make_figures  # noqa: E402
import make_floor_map  # noqa: E402
import make_images_tsv  # noqa: E402
import make_language_pictures  # noqa: E402
import make_particles  # noqa: E402
import make_pictures  # noqa: E402
import make_skeletons  # noqa: E402
import make_translations  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"
SIZE_LIMIT = 20 * 1024 * 1024
SYSTEM_FONTS = ["Arial Rounded MT Bold"]

problems = []


def generators_up_to_date(text_path):
    runs = [(make_images_tsv, ([str(text_path)] if text_path else []) + ["--check"])]
    runs += [(m, ["--check"]) for m in (make_floor_map, make_skeletons, make_figures, make_particles, make_translations,
                                             make_language_pictures, make_pictures)]
    for module, args in runs:
        try:
            module.main(args)
        except SystemExit as stop:
            problems.append(str(stop))


def quoted(text, extensions):
    return sorted({m for m in re.findall(r'"([^"]*)"', text) if m.endswith(extensions)})


def manifest_names():
    rows = (ASSETS / "images.tsv").read_text(encoding="utf-8").splitlines()
    return {row.split("\t")[0] for row in rows if row and not row.startswith("#")}


def skeleton_names(text):
    """The view file names of the actor's table of body types (front, back, side, sitting)."""
    lines = text.splitlines()
    header = "| Body type | Front | Back | Side | Sitting front |"
    if header not in lines:
        problems.append("the table of skeleton views by body type was not found")
        return []
    names = []
    for line in lines[lines.index(header) + 2:]:
        if not line.startswith("|"):
            break
        names += re.findall(r'"([^"]*)"', line)
    return names


def check_against_text(text):
    listed = manifest_names()
    for name in sorted(make_images_tsv.names_from_text(text)):
        if f"{name}.png" not in listed:
            problems.append(f'picture "{name}.png" has no row in images.tsv')
    for name in quoted(text, (".mp3",)):
        if not (ASSETS / "sounds" / name).is_file():
            problems.append(f'sound "{name}" is missing from assets/sounds/')
    for name in quoted(text, (".plist",)):
        if not (ASSETS / name).is_file():
            problems.append(f'"{name}" is missing from assets/')
    for name in quoted(text, (".tmx",)):
        if not (ASSETS / name).is_file():
            problems.append(f'"{name}" is missing from assets/')
    views = skeleton_names(text)
    if len(views) != make_skeletons.EXPECTED_COUNT:
        problems.append(f"found {len(views)} skeleton views in the body table, expected {make_skeletons.EXPECTED_COUNT}")
    for name in views:
        if not (ASSETS / f"{name}.json").is_file():
            problems.append(f'skeleton "{name}.json" is missing from assets/')
    fonts = {}
    for row in (ASSETS / "fonts.tsv").read_text(encoding="utf-8").splitlines():
        name, _, path = row.partition("\t")
        fonts[name] = path
    for name in quoted(text, (".ttf", ".TTF", ".otf")) + SYSTEM_FONTS:
        if name not in fonts:
            problems.append(f'font "{name}" has no row in fonts.tsv')
        elif not Path(fonts[name]).is_file():
            problems.append(f'font "{name}" maps to {fonts[name]}, which is not installed')
    literals = {m.replace("\\n", "\n") for m in re.findall(r'"([^"]*)"', text)}
    for key in make_translations.KEYS + make_translations.OPTIONAL_KEYS:
        if key not in literals:
            problems.append(f"translation key {key!r} is not a text the game writes")


def pictures_sized():
    """Every manifest row has a PNG of the row's size, or is one of the generator's placeholders."""
    sizes = make_pictures.manifest()
    waiting = set(make_pictures.placeholders(sizes))
    for name, size in sorted(sizes.items()):
        path = ASSETS / name
        if not path.is_file():
            if name not in waiting:
                problems.append(f'"{name}" has no picture and is not listed as a placeholder')
            continue
        with path.open("rb") as png:
            header = png.read(24)
        if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
            problems.append(f'"{name}" is not a PNG')
        elif (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")) != size:
            problems.append(f'"{name}" is not {size[0]} x {size[1]}, the size in images.tsv')


def pack_size():
    total = sum(p.stat().st_size for p in ASSETS.rglob("*") if p.is_file())
    if total > SIZE_LIMIT:
        problems.append(f"the pack holds {total} bytes, over the limit of {SIZE_LIMIT}")
    return total


def main(argv):
    text_path = Path(argv[0]) if argv else make_images_tsv.DEFAULT_TEXT
    generators_up_to_date(text_path)
    if text_path and text_path.is_file():
        check_against_text(text_path.read_text(encoding="utf-8"))
    else:
        print(f"check_pack: no game text {'given' if text_path is None else 'at ' + str(text_path)}; checking the pack against the generators only")
    pictures_sized()
    total = pack_size()
    if problems:
        sys.exit("check_pack: " + "\n  ".join([f"{len(problems)} problem(s):"] + problems))
    print(f"asset pack complete: {total / 1024:.0f} KB")


if __name__ == "__main__":
    main(sys.argv[1:])
