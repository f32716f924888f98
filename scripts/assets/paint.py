"""Drawing helpers of the pictures' flat style: a small palette, rounded shapes, soft outlines.

Every shape is drawn at SCALE times the picture's size and the canvas is scaled down at the end,
which gives the edges their soft anti-aliased look. Nothing here reads the clock or a random
source, so the same picture always comes out pixel for pixel the same.
"""
import math

from PIL import Image, ImageDraw, ImageFont

SCALE = 3
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# The palette: (fill, outline) pairs; the outline is a darker shade of its fill.
CREAM = ((255, 244, 230), (196, 160, 140))
BLUSH = ((247, 170, 190), (186, 92, 124))
ROSE = ((226, 96, 128), (140, 44, 80))
PLUM = ((122, 59, 105), (70, 30, 62))
MINT = ((150, 218, 196), (62, 146, 132))
TEAL = ((64, 156, 150), (30, 96, 96))
GOLD = ((246, 196, 67), (190, 132, 28))
SKY = ((150, 200, 236), (70, 120, 180))
BLUE = ((80, 128, 196), (40, 72, 130))
WOOD = ((206, 146, 98), (132, 86, 54))
GREY = ((196, 190, 206), (120, 112, 134))
WHITE = ((255, 255, 255), (170, 160, 176))
RED = ((232, 78, 82), (150, 36, 44))
GREEN = ((98, 190, 104), (44, 120, 56))
DARK = ((64, 48, 72), (36, 24, 44))

# Colours by number, for pictures that come in numbered variants.
VARIANTS = [ROSE, SKY, GOLD, MINT, PLUM, BLUSH, BLUE, GREEN, RED, TEAL]


def variant(n):
    return VARIANTS[(n - 1) % len(VARIANTS)]


class Canvas:
    """A picture of w x h pixels; coordinates are in the picture's own pixels, y down."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.image = Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)
        self.line_width = max(1.5, min(w, h) / 28)

    def _box(self, x0, y0, x1, y1):
        return [round(x0 * SCALE), round(y0 * SCALE), round(x1 * SCALE), round(y1 * SCALE)]

    def _width(self, width):
        return max(1, round((self.line_width if width is None else width) * SCALE))

    def _fill(self, colour):
        return colour if len(colour) == 4 else tuple(colour) + (255,)

    def rounded(self, x0, y0, x1, y1, colours, radius=None, width=None):
        r = min(x1 - x0, y1 - y0) / 4 if radius is None else radius
        fill, outline = colours
        self.draw.rounded_rectangle(self._box(x0, y0, x1, y1), radius=round(r * SCALE), fill=self._fill(fill),
                                    outline=self._fill(outline) if outline else None,
                                    width=self._width(width) if outline else 0)

    def ellipse(self, x0, y0, x1, y1, colours, width=None):
        fill, outline = colours
        self.draw.ellipse(self._box(x0, y0, x1, y1), fill=self._fill(fill) if fill else None,
                          outline=self._fill(outline) if outline else None,
                          width=self._width(width) if outline else 0)

    def circle(self, cx, cy, r, colours, width=None):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, colours, width)

    def polygon(self, points, colours, width=None):
        fill, outline = colours
        scaled = [(round(x * SCALE), round(y * SCALE)) for x, y in points]
        self.draw.polygon(scaled, fill=self._fill(fill) if fill else None)
        if outline:
            self.draw.line(scaled + [scaled[0]], fill=self._fill(outline), width=self._width(width), joint="curve")

    def line(self, points, colour, width=None):
        scaled = [(round(x * SCALE), round(y * SCALE)) for x, y in points]
        self.draw.line(scaled, fill=self._fill(colour), width=self._width(width), joint="curve")

    def rect(self, x0, y0, x1, y1, colour):
        self.draw.rectangle(self._box(x0, y0, x1, y1), fill=self._fill(colour))

    def text(self, cx, cy, words, size, colours):
        fill, outline = colours
        font = ImageFont.truetype(FONT, max(1, round(size * SCALE)))
        self.draw.text((cx * SCALE, cy * SCALE), words, font=font, fill=self._fill(fill), anchor="mm",
                       stroke_width=max(1, round(size * SCALE / 10)), stroke_fill=self._fill(outline))

    def finish(self):
        return self.image.resize((self.w, self.h), Image.LANCZOS)


def shade(colours, amount):
    fill, outline = colours
    return tuple(min(255, max(0, c + amount)) for c in fill), outline


def translucent(colour, alpha):
    return tuple(colour[:3]) + (alpha,)


# ---- glyphs, drawn into a square box (cx, cy, r) of an existing canvas

def coin(c, cx, cy, r):
    c.circle(cx, cy, r, GOLD)
    c.circle(cx, cy, r * 0.68, (shade(GOLD, -18)[0], None))
    c.text(cx, cy + r * 0.04, "$", r * 1.0, ((255, 236, 160), GOLD[1]))


def diamond(c, cx, cy, r, colours=SKY):
    top = cy - r * 0.55
    c.polygon([(cx - r * 0.6, top), (cx + r * 0.6, top), (cx + r, cy - r * 0.15), (cx, cy + r * 0.85),
               (cx - r, cy - r * 0.15)], colours)
    c.line([(cx - r, cy - r * 0.15), (cx + r, cy - r * 0.15)], colours[1], c.line_width * 0.6)
    c.polygon([(cx - r * 0.25, top + r * 0.1), (cx + r * 0.1, top + r * 0.1), (cx - r * 0.05, cy - r * 0.22)],
              ((255, 255, 255, 170), None))


def star(c, cx, cy, r, colours=GOLD):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = r if i % 2 == 0 else r * 0.45
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    c.polygon(points, colours)


def heart(c, cx, cy, r, colours=RED):
    points = []
    for i in range(48):
        t = 2 * math.pi * i / 48
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((cx + x * r / 17, cy - y * r / 17 - r * 0.1))
    c.polygon(points, colours)


def lock(c, cx, cy, r):
    c.ellipse(cx - r * 0.5, cy - r * 0.95, cx + r * 0.5, cy + r * 0.1, (None, GREY[1]), r * 0.22)
    c.rounded(cx - r * 0.75, cy - r * 0.25, cx + r * 0.75, cy + r * 0.85, GOLD, r * 0.2)
    c.circle(cx, cy + r * 0.25, r * 0.15, (GOLD[1], None))


def tick(c, cx, cy, r, colour=GREEN[1]):
    c.line([(cx - r * 0.6, cy), (cx - r * 0.15, cy + r * 0.45), (cx + r * 0.65, cy - r * 0.5)], colour, r * 0.3)


def cross(c, cx, cy, r, colour=(255, 255, 255)):
    c.line([(cx - r * 0.5, cy - r * 0.5), (cx + r * 0.5, cy + r * 0.5)], colour, r * 0.28)
    c.line([(cx + r * 0.5, cy - r * 0.5), (cx - r * 0.5, cy + r * 0.5)], colour, r * 0.28)


def clock(c, cx, cy, r):
    c.circle(cx, cy, r, WHITE)
    c.line([(cx, cy), (cx, cy - r * 0.6)], DARK[0], r * 0.14)
    c.line([(cx, cy), (cx + r * 0.45, cy + r * 0.1)], DARK[0], r * 0.14)


def bag(c, cx, cy, r, colours=ROSE):
    c.ellipse(cx - r * 0.4, cy - r * 0.95, cx + r * 0.4, cy - r * 0.1, (None, colours[1]), r * 0.14)
    c.rounded(cx - r * 0.8, cy - r * 0.45, cx + r * 0.8, cy + r * 0.9, colours, r * 0.25)


def person(c, cx, cy, r, colours=ROSE):
    c.circle(cx, cy - r * 0.4, r * 0.4, ((248, 214, 186), (176, 126, 100)))
    c.rounded(cx - r * 0.7, cy + r * 0.1, cx + r * 0.7, cy + r, colours, r * 0.4)


def play(c, cx, cy, r, colour=(255, 255, 255)):
    c.polygon([(cx - r * 0.4, cy - r * 0.55), (cx + r * 0.6, cy), (cx - r * 0.4, cy + r * 0.55)], (colour, None))


def camera(c, cx, cy, r):
    c.rounded(cx - r, cy - r * 0.6, cx + r * 0.4, cy + r * 0.6, RED, r * 0.2)
    c.polygon([(cx + r * 0.4, cy), (cx + r, cy - r * 0.5), (cx + r, cy + r * 0.5)], RED)


def trophy(c, cx, cy, r):
    c.ellipse(cx - r * 0.95, cy - r * 0.7, cx - r * 0.2, cy + r * 0.1, (None, GOLD[1]), r * 0.14)
    c.ellipse(cx + r * 0.2, cy - r * 0.7, cx + r * 0.95, cy + r * 0.1, (None, GOLD[1]), r * 0.14)
    c.polygon([(cx - r * 0.6, cy - r * 0.85), (cx + r * 0.6, cy - r * 0.85), (cx + r * 0.3, cy + r * 0.25),
               (cx - r * 0.3, cy + r * 0.25)], GOLD)
    c.rounded(cx - r * 0.45, cy + r * 0.55, cx + r * 0.45, cy + r * 0.9, WOOD, r * 0.1)
    c.rect(cx - r * 0.1, cy + r * 0.25, cx + r * 0.1, cy + r * 0.55, GOLD[1])


def house(c, cx, cy, r):
    c.polygon([(cx - r * 0.85, cy - r * 0.05), (cx, cy - r * 0.8), (cx + r * 0.85, cy - r * 0.05)], (WHITE[0], None))
    c.rect(cx - r * 0.55, cy - r * 0.1, cx + r * 0.55, cy + r * 0.7, WHITE[0])
    c.rect(cx - r * 0.15, cy + r * 0.25, cx + r * 0.15, cy + r * 0.7, PLUM[0])


def arrow(c, cx, cy, r, direction=1, colour=(255, 255, 255)):
    d = direction
    c.polygon([(cx - d * r * 0.7, cy - r * 0.25), (cx, cy - r * 0.25), (cx, cy - r * 0.7), (cx + d * r * 0.8, cy),
               (cx, cy + r * 0.7), (cx, cy + r * 0.25), (cx - d * r * 0.7, cy + r * 0.25)], (colour, None))


def retry(c, cx, cy, r):
    c.draw.arc(c._box(cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6), 40, 330, fill=(255, 255, 255, 255),
               width=c._width(r * 0.25))
    c.polygon([(cx + r * 0.35, cy - r * 0.75), (cx + r * 0.85, cy - r * 0.3), (cx + r * 0.2, cy - r * 0.15)],
              ((255, 255, 255), None))


def gear(c, cx, cy, r):
    points = []
    for i in range(16):
        angle = i * math.pi / 8
        radius = r if (i // 1) % 2 == 0 else r * 0.75
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    c.polygon(points, (WHITE[0], None))
    c.circle(cx, cy, r * 0.32, (PLUM[0], None))


def pause(c, cx, cy, r):
    c.rounded(cx - r * 0.5, cy - r * 0.6, cx - r * 0.15, cy + r * 0.6, (WHITE[0], None), r * 0.1)
    c.rounded(cx + r * 0.15, cy - r * 0.6, cx + r * 0.5, cy + r * 0.6, (WHITE[0], None), r * 0.1)


def note(c, cx, cy, r):
    c.circle(cx - r * 0.35, cy + r * 0.45, r * 0.28, (WHITE[0], None))
    c.rect(cx - r * 0.15, cy - r * 0.7, cx + r * 0.05, cy + r * 0.45, WHITE[0])
    c.polygon([(cx - r * 0.1, cy - r * 0.7), (cx + r * 0.6, cy - r * 0.45), (cx + r * 0.6, cy - r * 0.2),
               (cx - r * 0.1, cy - r * 0.4)], (WHITE[0], None))


def speaker(c, cx, cy, r):
    c.polygon([(cx - r * 0.7, cy - r * 0.25), (cx - r * 0.3, cy - r * 0.25), (cx + r * 0.2, cy - r * 0.7),
               (cx + r * 0.2, cy + r * 0.7), (cx - r * 0.3, cy + r * 0.25), (cx - r * 0.7, cy + r * 0.25)],
              (WHITE[0], None))
    c.draw.arc(c._box(cx - r * 0.1, cy - r * 0.5, cx + r * 0.7, cy + r * 0.5), -50, 50, fill=(255, 255, 255, 255),
               width=c._width(r * 0.14))
