"""Drawing helpers of the pictures' flat style: a small palette, rounded shapes, soft outlines.

Every shape is drawn at SCALE times the picture's size and the canvas is scaled down at the end,
which gives the edges their soft anti-aliased look. Nothing here reads the clock or a random
source, so the same picture always comes out pixel for pixel the same.
"""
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
