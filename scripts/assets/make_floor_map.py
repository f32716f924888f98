#!/usr/bin/env python3
"""Writes assets/ShopTile.tmx, the salon floor's walk map.

Usage: make_floor_map.py [--check]

142 x 80 tiles of 8 px cover the 1136 x 640 floor, so map pixels are floor coordinates and an
actor's tile row equals the z order the furniture uses. A tile is a wall when its centre lies in
one of the rectangles below (left and bottom edges inside, right and top edges outside). The
script fails unless every point the floor sends an actor to lies on a free tile and all of them
can be reached from the entrance over four-neighbour steps: a walk to a wall or into a closed-off
pocket leaves a customer or the stylist stuck without a word. --check writes nothing and fails
when the file on disk differs.
"""
import sys
from collections import deque
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
OUTPUT = REPO / "assets" / "ShopTile.tmx"

COLUMNS, ROWS, TILE = 142, 80, 8
FLOOR_GID, WALL_GID = 1, 2
EXPECTED_FREE = 6088

# (x0, y0, x1, y1) in floor pixels, origin at the bottom left.
WALLS = [
    ("back wall: changing rooms, machines, rails, chair backs", (0, 440, 1136, 640)),
    ("waiting chairs and waiting desk", (0, 30, 290, 140)),
    ("jewellery desk and sets", (16, 300, 200, 380)),
    ("cloth rails, lower end", (296, 400, 384, 440)),
    ("showcase desk", (440, 304, 600, 360)),
    ("cloth-pair desk", (616, 288, 704, 336)),
    ("hat station", (760, 280, 860, 344)),
    ("cloth cupboard", (464, 88, 592, 200)),
    ("tool table", (656, 80, 792, 184)),
    ("billing desk", (808, 88, 1104, 140)),
]


def points(label, xs, y):
    return [(f"{label} {i}", (x, y)) for i, x in enumerate(xs)]


# Every place the floor walks an actor to (or starts one from), in floor pixels.
ENTRANCE = ("entrance", (1, 3))
FIXED_POINTS = [
    ENTRANCE,
    ("exit", (1135, 155)),
    ("stylist start, billing computer, tool 0", (1053, 75)),
    ("stylist at tool 1", (1053, 67)),
    ("stylist at tool 2", (1053, 65)),
    *points("stylist at tools 3-14, spot", [1026, 971, 907, 851, 792, 734, 668, 725, 776], 59),
    ("stylist at tools 15-17", (397, 409)),
    ("stylist at tools 18-21", (653, 408)),
    ("stylist at jewellery chairs", (109, 215)),
    ("stylist at make-up chairs", (839, 414)),
    ("stylist at nail chairs", (1053, 412)),
    ("stylist at changing room 0", (102, 397)),
    ("stylist at changing room 1", (245, 397)),
    ("stylist at sewing machine 0", (445, 428)),
    ("stylist at sewing machine 1", (550, 428)),
    ("stylist at showcase 0", (486, 245)),
    ("stylist at showcase 1", (566, 245)),
    ("stylist at hat station", (798, 240)),
    ("stylist at cupboard", (578, 59)),
    ("stylist at cloth-pair desk", (661, 242)),
    *points("waiting chair target", [237, 141, 51], 16),
    *points("waiting chair seat", [237, 141, 51], 23),
    *points("cash counter place", [1058, 998, 938, 878, 818, 1033, 1008, 983, 958, 1020, 982, 944, 906], 154),
    *points("customer to jewellery chair", [60, 160], 210),
    *points("customer at jewellery chair", [60, 160], 215),
    *points("customer to make-up chair", [783, 886], 408),
    *points("customer at make-up chair", [783, 886], 415),
    *points("customer to nail chair", [1005, 1108], 409),
    *points("customer at nail chair", [1005, 1108], 416),
    *points("customer at changing room", [69, 214], 410),
    *points("customer at showcase", [486, 566], 280),
    ("customer at hat station", (798, 258)),
    ("customer at cupboard", (533, 59)),
    ("customer at cloth-pair desk", (661, 257)),
]


def fail(message):
    sys.exit(f"make_floor_map: {message}")


def tile_of(point):
    """Column and row (counted from the top) of the tile under a floor point."""
    x, y = point
    return int(x // TILE), int((ROWS * TILE - y) // TILE)


def is_wall_centre(column, row):
    cx = column * TILE + TILE / 2
    cy = ROWS * TILE - row * TILE - TILE / 2
    return any(x0 <= cx < x1 and y0 <= cy < y1 for _, (x0, y0, x1, y1) in WALLS)


def build_grid():
    return [[is_wall_centre(c, r) for c in range(COLUMNS)] for r in range(ROWS)]


def reachable(grid, start):
    seen = {start}
    queue = deque([start])
    while queue:
        c, r = queue.popleft()
        for nc, nr in ((c + 1, r), (c, r + 1), (c - 1, r), (c, r - 1)):
            if 0 <= nc < COLUMNS and 0 <= nr < ROWS and not grid[nr][nc] and (nc, nr) not in seen:
                seen.add((nc, nr))
                queue.append((nc, nr))
    return seen


def check(grid):
    problems = []
    for label, point in FIXED_POINTS:
        c, r = tile_of(point)
        if not (0 <= c < COLUMNS and 0 <= r < ROWS):
            problems.append(f"{label} {point} lies off the map")
        elif grid[r][c]:
            problems.append(f"{label} {point} lies on wall tile ({c}, {r})")
    if problems:
        fail("\n  ".join(["the floor points are not all walkable:"] + problems))
    connected = reachable(grid, tile_of(ENTRANCE[1]))
    cut_off = [f"{label} {point} at tile {tile_of(point)}" for label, point in FIXED_POINTS
               if tile_of(point) not in connected]
    if cut_off:
        fail("\n  ".join(["cannot be reached from the entrance:"] + cut_off))
    free = sum(not wall for row in grid for wall in row)
    if free != EXPECTED_FREE:
        fail(f"{free} free tiles, expected {EXPECTED_FREE}: the wall table and the count disagree")
    return free


def render(grid):
    rows = [",".join(str(WALL_GID if wall else FLOOR_GID) for wall in row) for row in grid]
    data = ",\n".join(rows)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{COLUMNS}" height="{ROWS}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" name="ShopTileSet" tilewidth="{TILE}" tileheight="{TILE}" tilecount="2" columns="2">
  <image source="ShopTileSet.png" width="{2 * TILE}" height="{TILE}"/>
  <tile id="{WALL_GID - 1}">
   <properties>
    <property name="Wall" value="1"/>
   </properties>
  </tile>
 </tileset>
 <layer id="1" name="Background" width="{COLUMNS}" height="{ROWS}">
  <data encoding="csv">
{data}
</data>
 </layer>
</map>
"""


def main(argv):
    grid = build_grid()
    free = check(grid)
    content = render(grid)
    if "--check" in argv:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="utf-8") != content:
            fail(f"{OUTPUT} is out of date; run make_floor_map.py")
        print(f"{OUTPUT.name}: up to date, {free} free tiles, {len(FIXED_POINTS)} floor points reachable")
        return
    OUTPUT.write_text(content, encoding="utf-8")
    print(f"wrote {OUTPUT}: {free} free tiles, {len(FIXED_POINTS)} floor points reachable from the entrance")


if __name__ == "__main__":
    main(sys.argv[1:])
