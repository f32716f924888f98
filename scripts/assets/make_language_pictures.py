#!/usr/bin/env python3
"""Draws the language picker's flags and language names, and the desktop's more-apps picture.

Usage: make_language_pictures.py [--check]

The picker shows flag k (1..8) and its name picture at position k - 1; the language each
position sets is the picker's table (0 English, 1 Spanish, 2 French, 3 German, 4 Portuguese,
5 Russian, 6 Italian, 7 Turkish), so position order is English, German, French, Russian,
Spanish, Portuguese, Turkish, Italian. Flags are 110 x 80 and names 150 x 40, the sizes the
picture manifest gives. Names are drawn in a small pixel font of their own capitals, so the
pictures need nothing but Python. --check writes nothing and fails when a file differs.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

sys.dont_write_bytecode = True
from packfiles import write_or_check  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"

FLAG_SIZE = (110, 80)
NAME_SIZE = (150, 40)
MORE_APPS_SIZE = (100, 100)

# Flag drawers and names by picker position.
POSITIONS = ["english", "german", "french", "russian", "spanish", "portuguese", "turkish", "italian"]
NAMES = {
    "english": "ENGLISH", "german": "DEUTSCH", "french": "FRANÇAIS", "russian": "РУССКИЙ",
    "spanish": "ESPAÑOL", "portuguese": "PORTUGUÊS", "turkish": "TÜRKÇE", "italian": "ITALIANO",
}

# 5 x 7 capitals; '#' is ink.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".####", "#....", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "У": ["#...#", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "И": ["#...#", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#...#"],
}
# Letters drawn as another one with a mark: (base, two rows above, two rows below).
MARKED = {
    "Ç": ("C", [".....", "....."], ["..#..", ".##.."]),
    "Ñ": ("N", [".#..#", "#.##."], [".....", "....."]),
    "Ê": ("E", ["..#..", ".#.#."], [".....", "....."]),
    "Ü": ("U", [".....", ".#.#."], [".....", "....."]),
    "Й": ("И", ["#...#", ".###."], [".....", "....."]),
    "Р": ("P", [".....", "....."], [".....", "....."]),
    "С": ("C", [".....", "....."], [".....", "....."]),
    "К": ("K", [".....", "....."], [".....", "....."]),
}


def glyph(letter):
    """The letter as 11 rows: two for marks above, seven for the letter, two below."""
    if letter in MARKED:
        base, above, below = MARKED[letter]
        return above + GLYPHS[base] + below
    return ["....."] * 2 + GLYPHS[letter] + ["....."] * 2


class Canvas:
    def __init__(self, size, colour=(0, 0, 0, 0)):
        self.width, self.height = size
        self.pixels = [[colour] * self.width for _ in range(self.height)]

    def fill(self, inside, colour):
        """Paints every pixel whose centre (x, y from the top left) satisfies inside(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def border(self, colour, width=2):
        w, h = self.width, self.height
        self.fill(lambda x, y: x < width or y < width or x > w - width or y > h - width, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in self.pixels)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def stripes(canvas, colours, vertical):
    n = len(colours)
    for i, colour in enumerate(colours):
        if vertical:
            canvas.rect(canvas.width * i / n, 0, canvas.width * (i + 1) / n, canvas.height, colour)
        else:
            canvas.rect(0, canvas.height * i / n, canvas.width, canvas.height * (i + 1) / n, colour)


def english(c):
    w, h = c.width, c.height
    c.rect(0, 0, w, h, (1, 33, 105, 255))

    def near_diagonal(x, y, half):
        # Distance to either diagonal of the flag, in pixels.
        d1 = abs(h * x - w * y) / math.hypot(w, h)
        d2 = abs(h * x + w * y - w * h) / math.hypot(w, h)
        return min(d1, d2) < half

    c.fill(lambda x, y: near_diagonal(x, y, 8), (255, 255, 255, 255))
    c.fill(lambda x, y: near_diagonal(x, y, 3), (200, 16, 46, 255))
    c.fill(lambda x, y: abs(x - w / 2) < 11 or abs(y - h / 2) < 11, (255, 255, 255, 255))
    c.fill(lambda x, y: abs(x - w / 2) < 6 or abs(y - h / 2) < 6, (200, 16, 46, 255))


def german(c):
    stripes(c, [(0, 0, 0, 255), (221, 0, 0, 255), (255, 206, 0, 255)], vertical=False)


def french(c):
    stripes(c, [(0, 85, 164, 255), (255, 255, 255, 255), (239, 65, 53, 255)], vertical=True)


def russian(c):
    stripes(c, [(255, 255, 255, 255), (0, 57, 166, 255), (213, 43, 30, 255)], vertical=False)


def spanish(c):
    stripes(c, [(170, 21, 27, 255), (241, 191, 0, 255), (241, 191, 0, 255), (170, 21, 27, 255)], vertical=False)


def portuguese(c):
    w, h = c.width, c.height
    c.rect(0, 0, w * 0.4, h, (0, 102, 0, 255))
    c.rect(w * 0.4, 0, w, h, (255, 0, 0, 255))
    centre = (w * 0.4, h / 2)
    c.fill(lambda x, y: math.hypot(x - centre[0], y - centre[1]) < h * 0.22, (255, 221, 0, 255))
    c.fill(lambda x, y: math.hypot(x - centre[0], y - centre[1]) < h * 0.13, (255, 255, 255, 255))
    c.fill(lambda x, y: abs(x - centre[0]) < h * 0.08 and abs(y - centre[1] - 1) < h * 0.1, (0, 0, 153, 255))


def star(cx, cy, outer, inner):
    """A five-pointed star pointing right, as a point test."""
    points = []
    for i in range(10):
        angle = math.pi * i / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))

    def inside(x, y):
        crossings = 0
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings += 1
        return crossings % 2 == 1

    return inside


def turkish(c):
    w, h = c.width, c.height
    red, white = (227, 10, 23, 255), (255, 255, 255, 255)
    c.rect(0, 0, w, h, red)
    c.fill(lambda x, y: math.hypot(x - w * 0.36, y - h / 2) < h * 0.25, white)
    c.fill(lambda x, y: math.hypot(x - w * 0.40, y - h / 2) < h * 0.20, red)
    c.fill(star(w * 0.58, h / 2, h * 0.125, h * 0.05), white)


def italian(c):
    stripes(c, [(0, 146, 70, 255), (255, 255, 255, 255), (206, 43, 55, 255)], vertical=True)


def text(canvas, word, ink, edge):
    """The word centred in the canvas, as large as fits, with a one-unit edge around the ink."""
    rows = [glyph(letter) for letter in word]
    columns = 6 * len(word) - 1
    scale = max(1, min(4, (canvas.width - 6) // (columns + 2), (canvas.height - 2) // (11 + 2)))
    left = (canvas.width - columns * scale) // 2
    top = (canvas.height - 11 * scale) // 2
    inked = set()
    for i, letter_rows in enumerate(rows):
        for gy, row in enumerate(letter_rows):
            for gx, cell in enumerate(row):
                if cell == "#":
                    inked.add((i * 6 + gx, gy))
    for colour, grow in ((edge, 1), (ink, 0)):
        for gx, gy in inked:
            x0, y0 = left + (gx - grow) * scale, top + (gy - grow) * scale
            size = (1 + 2 * grow) * scale
            for y in range(max(0, y0), min(canvas.height, y0 + size)):
                for x in range(max(0, x0), min(canvas.width, x0 + size)):
                    canvas.pixels[y][x] = colour


def flag_picture(language):
    canvas = Canvas(FLAG_SIZE)
    globals()[language](canvas)
    canvas.border((60, 30, 10, 255))
    return canvas.png()


def name_picture(language):
    canvas = Canvas(NAME_SIZE)
    text(canvas, NAMES[language], (255, 255, 255, 255), (90, 40, 10, 255))
    return canvas.png()


def more_apps_picture():
    canvas = Canvas(MORE_APPS_SIZE)
    w, h = MORE_APPS_SIZE
    canvas.fill(lambda x, y: max(abs(x - w / 2) - 34, 0) ** 2 + max(abs(y - h / 2) - 34, 0) ** 2 < 14 ** 2,
                (255, 170, 40, 255))
    for word, top in (("MORE", 12), ("APPS", 52)):
        band = Canvas((w, 36))
        text(band, word, (255, 255, 255, 255), (150, 60, 0, 255))
        for y, row in enumerate(band.pixels):
            for x, pixel in enumerate(row):
                if pixel[3]:
                    canvas.pixels[top + y][x] = pixel
    return canvas.png()


def outputs():
    files = {}
    for position, language in enumerate(POSITIONS, start=1):
        files[ASSETS / f"LS_Flag_{position}.png"] = flag_picture(language)
        files[ASSETS / f"LS_FlagText_{position}.png"] = name_picture(language)
    files[ASSETS / "DesktopMoreApps.png"] = more_apps_picture()
    return files


def main(argv):
    files = outputs()
    write_or_check(files, "--check" in argv, "make_language_pictures")
    print(f"language pictures: {'up to date' if '--check' in argv else 'written'}, {len(files)} files")


if __name__ == "__main__":
    main(sys.argv[1:])
